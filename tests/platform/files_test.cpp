/*
 * Checks the file helpers against a real file system: bounded reads, replacing and moving files,
 * locks and private directories. Tests work in temporary directories and look at what is left on
 * disk as well as at the returned result, since a failed call must not leave traces.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/file.hpp"
#include "platform/paths.hpp"
#include "support/temp_dir.hpp"

namespace talvine::platform {
namespace {

namespace fs = std::filesystem;
using test::slurp;
using test::TempDir;

template <typename T>
bool failed_with(const OsResult<T>& result, std::errc condition) {
    return !result && result.error().is(condition);
}

TEST(ReadFile, KeepsToItsLimit) {
    const TempDir dir;
    const std::string content(200'000, 'x');
    const auto path = dir.write("a", content);
    EXPECT_EQ(read_text_file(path, content.size()).value(), content);
    // The limit is inclusive: exactly 200,000 bytes pass, and one less refuses the file instead of
    // cutting it short.
    EXPECT_TRUE(failed_with(read_file(path, content.size() - 1), std::errc::file_too_large));
}

TEST(ReadFile, RefusesWhatIsNoRegularFileWithoutBlocking) {
    const TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    const auto file = dir.write("a", "a");
    fs::create_symlink(file, dir / "link");
    // Passed on as a C string, this path would end at the NUL and name the existing file "a". The
    // explicit length 2 keeps the NUL in the literal.
    const fs::path with_nul = file.string() + std::string("\0b", 2);
    // Opening a FIFO to read normally waits for a writer, and /dev/zero never ends, so a plain
    // open and read would hang here.
    for (const fs::path& path : {dir / "fifo", dir.path(), fs::path("/dev/zero"), with_nul}) {
        EXPECT_FALSE(read_file(path)) << path;
    }
    EXPECT_TRUE(File::open(dir / "link"));
    EXPECT_FALSE(File::open(dir / "link", Links::Refuse));
}

TEST(OsErrors, BecomeStorageFailures) {
    // TRY returns from the function around it on failure, so the call sits in a lambda whose
    // return type turns the system error into a CoreError.
    const auto read = []() -> Result<Bytes> { return TRY(read_file("/no/such/file")); }();
    EXPECT_EQ(read.error(),
              (CoreError{"No such file or directory (os error 2)", "storage_failed"}));
}

TEST(ReplaceFile, LeavesNoTemporaryFileEitherWay) {
    const TempDir dir;
    const auto path = dir.write("a", "old");
    ASSERT_TRUE(replace_file(path, "new"));
    EXPECT_EQ(slurp(path), "new");
    // A directory with a child cannot be replaced by renaming a file onto it, which forces the
    // failure at that late step.
    dir.write("folder/child", "");
    EXPECT_FALSE(replace_file(dir / "folder", "new"));
    EXPECT_EQ(list_directory(dir.path()).value(), (std::vector{path, dir / "folder"}));
}

TEST(MoveWithoutReplacing, KeepsAnExistingTargetAndTheFilesIdentity) {
    const TempDir dir;
    const auto from = dir.write("from", "1");
    const auto taken = dir.write("taken", "2");
    const FileIdentity identity = metadata(from)->identity;
    EXPECT_TRUE(failed_with(move_without_replacing(from, taken), std::errc::file_exists));
    EXPECT_EQ(slurp(taken), "2");
    ASSERT_TRUE(move_without_replacing(from, dir / "free"));
    // The same identity under the new name shows that the file was moved, not copied.
    EXPECT_EQ(metadata(dir / "free")->identity, identity);
    EXPECT_NE(metadata(taken)->identity, identity);
    // A missing file is a successful, empty answer here, not an error.
    EXPECT_FALSE(metadata_if_exists(from).value());
}

TEST(FileLock, ExcludesASecondHandleOfTheSameProcessUntilClosed) {
    const TempDir dir;
    File first = File::open_or_create(dir / "lock").value();
    // Opening the path again matters: process-wide record locks would let the same process lock
    // twice, whereas these belong to the handle.
    File second = File::open_or_create(dir / "lock").value();
    EXPECT_TRUE(first.try_lock().value());
    EXPECT_FALSE(second.try_lock().value());
    first.close();
    EXPECT_TRUE(second.try_lock().value());
}

TEST(PrivateDir, IsRefusedWhenOthersCouldReachIt) {
    const TempDir dir;
    ASSERT_TRUE(ensure_private_dir(dir / "own"));
    EXPECT_TRUE(ensure_private_dir(dir / "own"));
    fs::create_directory_symlink(dir / "own", dir / "link");
    // The link is refused although it leads to a directory that was just accepted.
    EXPECT_FALSE(ensure_private_dir(dir / "link"));
    fs::permissions(dir / "own", fs::perms::all);
    EXPECT_FALSE(ensure_private_dir(dir / "own"));
}

}  // namespace
}  // namespace talvine::platform
