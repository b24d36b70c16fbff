/*
 * These tests check the updater from its smallest rules up to a whole transaction: version order
 * and directory names, JSON records, installation paths, the active runtime, then the plan,
 * recovery helper and health confirmation. They work on real files in temporary directories and
 * compare error codes, so a refusal for the wrong reason also fails. The later tests share a
 * fixture that gives them a transaction directory and an updater root record.
 */
#include <gtest/gtest.h>

#include "base/json/value.hpp"
#include "platform/process.hpp"
#include "support/temp_dir.hpp"
#include "updater/client.hpp"
#include "updater/platform_files.hpp"
#include "updater/records.hpp"
#include "updater/semantic_version.hpp"

namespace talvine::updater {
namespace {

// Turns a result into one comparable string, so success and failure go through the same assertion
// and a mismatch prints the actual code.
template <class T>
std::string codeOf(const UpdaterResult<T>& result) {
    return result ? "ok" : result.error().code;
}

TEST(Versions, AreOrderedSemantically) {
    // Neighbours differ by one rule: 2 sorts before 10 as a number, numbers before letters, a
    // shorter prerelease before its extension, and prereleases before the release, whose v prefix
    // and build suffix are accepted.
    const std::vector<std::string> ascending{"1.2.3-2",  "1.2.3-10", "1.2.3-a", "1.2.3-a.1",
                                             "v1.2.3+9", "1.9.0",    "1.10.0"};
    // Each pair is compared both ways and with itself, so equal versions must not count as newer.
    for (std::size_t left = 0; left < ascending.size(); ++left) {
        for (std::size_t right = 0; right < ascending.size(); ++right) {
            EXPECT_EQ(isNewerVersion(ascending[left], ascending[right]), left > right)
                << ascending[left] << " against " << ascending[right];
        }
    }
    for (const char* text : {"", "1.2", "vv1.2.3", "1.2.3\n", "1.2.3-", "1.+2.3", "1.2.3+a/b"}) {
        EXPECT_FALSE(parseAppVersion(text)) << text;
    }
}

TEST(Versions, OnlyPlainOnesMayNameADirectory) {
    EXPECT_TRUE(validVersion("0.10.0-beta.1"));
    // Stricter than the comparison above: a v prefix or build suffix is accepted there but refused
    // in a directory name.
    for (const char* text : {"01.2.3", "1.2", "1.2.3+7", "v1.2.3", "1.2.3\n", "1.2.3-a/.."}) {
        EXPECT_FALSE(validVersion(text)) << text;
    }
}

TEST(Records, AreSmallObjectsInRealFiles) {
    const test::TempDir dir;
    // Two bytes of object plus padding make exactly kMaxRecordBytes, the largest size accepted;
    // one more space below goes over it.
    const std::string largest = "{}" + std::string(kMaxRecordBytes - 2, ' ');
    // The link points to a valid record, so it can be refused only for being a link.
    fs::create_symlink(dir.write("largest", largest), dir / "link");
    dir.write("larger", largest + ' ');
    dir.write("array", "[]");
    EXPECT_EQ(codeOf(readJson(dir / "largest")), "ok");
    for (const char* name : {"larger", "link", "array", "missing"}) {
        EXPECT_EQ(codeOf(readJson(dir / name)), "invalid_metadata") << name;
    }
}

TEST(Installations, MustLieInAPlaceOfTheUsersOwn) {
    const test::TempDir dir;
    fs::create_directory(dir / "app");
    fs::create_symlink(dir / "app", dir / "link");
    EXPECT_EQ(codeOf(verifyWritableInstallation(dir / "app")), "ok");
    EXPECT_EQ(codeOf(verifyWritableInstallation(dir / "link")), "invalid_target");
    EXPECT_EQ(codeOf(verifyWritableInstallation("/")), "invalid_target");
    EXPECT_EQ(codeOf(verifyWritableInstallation("/usr/share")), "managed_installation");
    // Only app and link may remain, so the check must leave nothing beside them.
    EXPECT_EQ(platform::list_directory(dir.path())->size(), 2U) << "the probe is gone";
}

TEST(Installations, OnlyTheActiveRunnerCanUpdate) {
    const test::TempDir root;
    const InstallInfo older{"1.0.0", 1};
    const InstallInfo newer{"1.1.0", 2};
    // Both runtimes get a marker and a runner, so activation alone decides which one is accepted.
    for (const InstallInfo& info : {older, newer}) {
        root.write(fs::path(info.runtime()) / markerFor(), json::dump(info.toJson()));
        root.write(fs::path(info.runtime()) / kRunner, "");
    }
    ASSERT_TRUE(activate(root.path(), newer));
    EXPECT_EQ(RunningInstallation::of(root / newer.runtime() / kRunner).value().root, root.path());
    EXPECT_EQ(codeOf(RunningInstallation::of(root / older.runtime() / kRunner)), "invalid_target");

    // The files stay reachable under the old name, yet a runtime directory replaced by a symlink
    // is no longer a valid active version.
    fs::rename(root / newer.runtime(), root / "elsewhere");
    fs::create_symlink(root / "elsewhere", root / newer.runtime());
    EXPECT_EQ(codeOf(activeVersion(root.path())), "invalid_active_version");
}

struct Transactions : testing::Test {
    Transactions() {
        fs::create_directories(transaction.directory);
        home.write("support/updates/updater-root.json", json::dump(newRecord()));
    }

    // Must stay declared before transaction, whose initializer uses its path.
    test::TempDir home;
    Transaction transaction = Transaction::in(home / "support", secureToken());
};

TEST_F(Transactions, APlanIsRefusedForAnyOneFault) {
    const fs::path updates = home / "support/updates";
    const std::string package = "desktop-Talvine-1.1.0-linux-x64.tar.gz";
    const UpdatePlan plan{.token = transaction.token,
                          .target = home / "app",
                          .archive = updates / "download-x" / package,
                          .sha256 = std::string(64, 'a'),
                          .platform = kPlatform,
                          .release = {"1.1.0", 2},
                          .currentVersion = "1.0.0",
                          .currentSha256 = std::string(64, 'b'),
                          .parent = **ProcessIdentity::capture(platform::current_pid())};
    // Each row holds a JSON pointer, its replacement value and the expected code. The first row
    // proves the unmodified plan is acceptable. The updates2 row shares a text prefix with
    // updates, so a plain string prefix test would let it through; 2'147'483'648 is one above the
    // signed 32-bit maximum.
    const std::tuple<const char*, json::Ordered, const char*> cases[] = {
        {"/sidecar_pid", nullptr, "ok"},
        {"/sidecar_pid", 0, "invalid_plan"},
        {"/token", secureToken(), "invalid_plan"},
        {"/sha256", std::string(64, 'A'), "invalid_plan"},
        {"/build_number", 2.0, "invalid_plan"},
        {"/target", "app", "invalid_plan"},
        {"/version", "", "invalid_metadata"},
        {"/archive", updates / "download-x/../../download-y" / package, "invalid_native_path"},
        {"/archive", updates / "other" / package, "invalid_source"},
        {"/archive", home / "support/updates2/download-x" / package, "invalid_source"},
        {"/version", "1.2.0", "invalid_source"},
        {"/target", home / "support", "invalid_source"},
        {"/parent/extra", 1, "invalid_process_identity"},
        {"/parent/pid", 2'147'483'648, "invalid_process_identity"},
        {"/parent/started", "linux:1", "invalid_process_identity"},
    };
    for (const auto& [pointer, value, code] : cases) {
        // Starting from a fresh copy keeps faults from adding up across rows.
        json::Ordered request = plan.toJson();
        request[json::Ordered::json_pointer(pointer)] = value;
        ASSERT_TRUE(atomicFile(transaction.directory / kRequestFile, request));
        EXPECT_EQ(codeOf(UpdatePlan::read(transaction)), code) << pointer << " = " << value;
    }
    // The last faulty request is still on disk, so the token mismatch has to be reported ahead of
    // its contents.
    EXPECT_EQ(codeOf(UpdatePlan::read({transaction.directory, secureToken()})),
              "invalid_transaction");
}

TEST_F(Transactions, ARecoveryRunsOnlyTheUpdaterThatWasCopied) {
    EXPECT_EQ(codeOf(provideHelper(transaction, std::nullopt)), "missing_recovery_helper");
    EXPECT_EQ(codeOf(provideHelper(transaction, home.write("updater", "program"))), "ok");
    // With no source given, the copy made by the previous call is accepted; changing its bytes
    // afterwards must be noticed.
    EXPECT_EQ(codeOf(provideHelper(transaction, std::nullopt)), "ok");
    home.write(transaction.directory / kUpdaterProgram, "another program");
    EXPECT_EQ(codeOf(provideHelper(transaction, std::nullopt)), "helper_changed");
}

TEST_F(Transactions, OnlyAnEngineOfThePlannedVersionConfirmsHealth) {
    const DesktopUpdateStartup startup{transaction,
                                       {.token = transaction.token, .release = {"1.1.0", 2}}};
    // The refusal comes first, while the transaction is still unconfirmed, to show that a mismatch
    // leaves it so. The v prefix does not count as a difference.
    EXPECT_EQ(codeOf(startup.acknowledge("1.0.0")), "backend_version_mismatch");
    EXPECT_FALSE(transaction.isHealthy());
    EXPECT_EQ(codeOf(startup.acknowledge("v1.1.0")), "ok");
    EXPECT_TRUE(transaction.isHealthy());
}

}  // namespace
}  // namespace talvine::updater
