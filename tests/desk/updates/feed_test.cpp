/*
 * Runs the real update controller over TLS against a local server that plays the code host. The
 * fixture publishes a release and a manifest that agree with each other, and each test then spoils
 * one detail and looks at the problem reported. Checking reads the release feed; downloading
 * follows with the manifest and the package, and refused files must not stay on disk. The server
 * must exist before the controller makes a request, since it redirects the process's HTTPS proxy
 * and trusted certificates to itself.
 */
#include <gtest/gtest.h>

#include "base/code_host.hpp"
#include "base/json/value.hpp"
#include "base/sha256.hpp"
#include "desk/models/convert.hpp"
#include "desk/updates/local_code_host.hpp"
#include "desk/updates/update_controller.hpp"
#include "desk/updates/update_host_native.hpp"
#include "desk/updates/update_http.hpp"
#include "desk/updates/update_notes.hpp"
#include "support/desk/fake_host.hpp"
#include "support/desk/waiting.hpp"
#include "support/temp_dir.hpp"

namespace talvine::desk {
namespace {

using enum UpdateProblem;
using test::finish;
using Reply = test::LocalCodeHost::Reply;

/// The real controller, repository and host, with version 1.0.0 installed and 1.1.0 published.
struct Feed : testing::Test {
    // The body runs after all members are built, so the controller already exists when the
    // installed version is written.
    Feed() {
        home.write("data/version.json", R"({"version": "1.0.0", "build_number": 1})");
        publish(feed, manifest);
        server.replies[packageUrl] = {package};
    }

    // Replaces both documents, so a fault published by an earlier case does not linger.
    void publish(const json::Value& release, const json::Value& description) {
        server.replies[feedUrl] = {toQByteArray(json::dump(release))};
        server.replies[packageUrl + ".json"] = {toQByteArray(json::dump(description))};
    }

    json::Value asset(const std::string& suffix, qint64 size) const {
        return {{"name", name + suffix},
                {"browser_download_url", packageUrl.toStdString() + suffix},
                {"size", size}};
    }

    /// Serves `reply` for `url` at the end of so many redirects.
    void redirect(QString url, int times, const QString& host, const Reply& reply) {
        // The counter is never reset, so chains laid in one test get distinct addresses: five hops
        // use /1 to /5 and the next five /6 to /10. With zero hops the reply is served at the
        // given address itself.
        for (int hop = 0; hop < times; ++hop) {
            const QString next = QString("https://%1/%2").arg(host).arg(++hops);
            server.replies[std::exchange(url, next)] = {.status = 302, .location = next};
        }
        server.replies[url] = reply;
    }

    std::optional<UpdateProblem> check() {
        finish(updates.check());
        return updates.state().problem;
    }

    std::optional<UpdateProblem> download() {
        // This can't be a fatal assertion, because those need a function that returns nothing.
        EXPECT_EQ(check(), std::nullopt);
        finish(updates.download());
        return updates.state().problem;
    }

    bool nothingIsLeft() const {
        return !std::filesystem::exists(home / "updates") || is_empty(home / "updates");
    }

    test::FakeHost host;
    test::TempDir home;
    test::LocalCodeHost server;
    const QString support = toQString(home.path().string());
    UpdateController updates{createUpdateHost(support, support + "/data"), nullptr};
    int hops = 0;

    // Member order matters from here on: the addresses are built from the name, and the feed and
    // manifest from the addresses and the package.
    const std::string name = "desktop-Talvine-1.1.0-linux-x64.tar.gz";
    const QString area = releasesPage().toString() + "/download/";
    const QString packageUrl = area + "v1.1.0/" + toQString(name);
    const QString feedUrl =
        QString("https://%1/repos/%2/releases/latest").arg(kCodeHost.api, kCodeHost.repository);
    const QByteArray package = QByteArray(3'000'000, 'p');
    const json::Value feed{{"tag_name", "v1.1.0"},
                           {"draft", false},
                           {"prerelease", false},
                           {"assets", {asset("", package.size()), asset(".json", 1)}}};
    const json::Value manifest{{"schema_version", 1},
                               {"repository", kCodeHost.repository},
                               {"release_tag", "v1.1.0"},
                               {"version", "1.1.0"},
                               {"platform", "linux-x64"},
                               {"file", name},
                               {"build_number", 7},
                               {"toolkit_revision", std::string(40, 'a')},
                               {"sha256", sha256_hex(byteSpan(package))}};
};

// Works on a copy, so the fixture's documents stay intact. A pointer to an absent member adds it,
// and an index one past the end of an array appends.
json::Value with(json::Value document, const char* pointer, const json::Value& value) {
    document[json::Value::json_pointer(pointer)] = value;
    return document;
}

TEST_F(Feed, ADownloadIsVerifiedAndOpensOnlyUnchanged) {
    // Five redirects are still accepted, for the package as well as for its manifest.
    redirect(packageUrl, 5, kCodeHost.web, {package});
    redirect(packageUrl + ".json", 5, kCodeHost.assets[1], {toQByteArray(json::dump(manifest))});
    const auto stale = home.write("updates/download-old/file", "").parent_path();
    const auto recent = home.write("updates/download-new/file", "");
    // Set after the file was written, because creating a file renews the time of its directory.
    // Eight days is old enough to be cleared away; the recent directory stays.
    last_write_time(stale, last_write_time(stale) - std::chrono::days(8));

    ASSERT_EQ(download(), std::nullopt);
    EXPECT_EQ(updates.state().phase, UpdatePhase::ready);
    const QString path = *updates.state().downloadedPath;
    // Compared inside a boolean so that a mismatch doesn't print three million bytes.
    EXPECT_TRUE(test::slurp(toPath(path)) == textView(package));
    EXPECT_FALSE(exists(stale));
    EXPECT_TRUE(exists(recent));

    finish(updates.open());
    // The file is checked again on each opening. The changed one is refused, so the host has seen
    // just the first request.
    home.write(toPath(path), "changed");
    finish(updates.open());
    EXPECT_EQ(updates.state().problem, verification);
    EXPECT_EQ(host.openedUrls, QList{QUrl::fromLocalFile(path)});
}

TEST_F(Feed, OnlyAFinalReleaseWithAssetsOfOursIsAccepted) {
    const char* address = "/assets/0/browser_download_url";
    const std::string tail = "v1.1.0/" + name;
    const std::string ours = area.toStdString();
    const std::pair<const char*, json::Value> faults[] = {
        {"/tag_name", "v1.1.0-rc.1"},
        {"/draft", nullptr},
        {"/prerelease", true},
        {"/assets/0/size", -1},
        {"/assets/0/name", "other"},
        {address, ours + "v1.0.0/" + name},
        {address, ours + "../../../../other/repo/" + tail},
        {address, ours + "%2e%2e/%2E%2E/" + tail},
        {address, "http" + ours.substr(5) + tail},
        {address, "https://user@" + ours.substr(8) + tail},
    };
    for (const auto& [pointer, value] : faults) {
        publish(with(feed, pointer, value), manifest);
        EXPECT_EQ(check(), invalidResponse) << pointer << " = " << value;
    }
    // Index 2 is one past the two listed assets, so this appends a second entry for the package.
    publish(with(feed, "/assets/2", asset("", 1)), manifest);
    EXPECT_EQ(check(), missingAsset) << "the package is listed twice";
}

TEST_F(Feed, EachKindOfBadAnswerHasItsProblem) {
    // Trailing spaces leave the JSON valid, so this is a good answer of exactly 2 MiB (2,097,152
    // bytes), and one more space is too much.
    const QByteArray largest = server.replies[feedUrl].body.leftJustified(2 << 20);
    const std::pair<Reply, std::optional<UpdateProblem>> cases[] = {
        {{largest}, std::nullopt},
        {{largest + ' '}, invalidResponse},
        {{"[]"}, invalidResponse},
        {{.status = 403}, rateLimited},
        {{.status = 429}, rateLimited},
        {{.status = 500}, network},
        {{.body = "{", .delivery = Reply::Cut}, network},
        {{.status = 302}, invalidResponse},
        {{.status = 302, .location = packageUrl + ".json"}, invalidResponse},
    };
    for (const auto& [reply, problem] : cases) {
        server.replies[feedUrl] = reply;
        EXPECT_EQ(check(), problem) << reply.status << ", " << reply.body.size() << " bytes";
    }
}

TEST_F(Feed, ASilentConnectionTimesOutAndIsNotUsedAgain) {
    server.silent = true;
    EXPECT_EQ(check(), network);
    // The flag affects new connections alone. The silent one would stay silent, so the second
    // check succeeds only over a fresh connection.
    server.silent = false;
    EXPECT_EQ(check(), std::nullopt);
}

TEST_F(Feed, AServerThatIsNotTrustedIsNotHeard) {
    // The server trusted its own certificate on construction; an empty list undoes that. Its
    // destructor puts the former default back, so later tests are not affected.
    QSslConfiguration distrust = QSslConfiguration::defaultConfiguration();
    distrust.setCaCertificates({});
    QSslConfiguration::setDefaultConfiguration(distrust);
    EXPECT_EQ(check(), network);
}

TEST_F(Feed, AManifestMustDescribeThisVeryPackage) {
    // One member is wrong at a time. The revision has forty valid characters followed by a line
    // break, which a loose pattern match could let through, and the version code is a member the
    // good manifest doesn't have.
    const std::pair<const char*, json::Value> faults[] = {
        {"/schema_version", 2},       {"/repository", "other/repo"},
        {"/version", "1.0.0"},        {"/platform", "windows-x64"},
        {"/build_number", 0},         {"/toolkit_revision", std::string(40, 'a') + "\n"},
        {"/android_version_code", 8}, {"/sha256", std::string(64, '0')},
    };
    for (const auto& [pointer, value] : faults) {
        publish(feed, with(manifest, pointer, value));
        EXPECT_EQ(download(), verification) << pointer;
        EXPECT_TRUE(nothingIsLeft()) << pointer;
    }
}

TEST_F(Feed, ABadDownloadLeavesNoFile) {
    const QString assets = kCodeHost.assets[0];
    // "excess" never closes the connection, so the client must give up by itself. "short" is a
    // complete answer with one byte too few, a wrong package; "broken" has the same bytes but
    // announces one more and hangs up, a network failure. The API host is not a place for
    // downloads, an explicit port is refused even if it is the default, and six redirects are one
    // too many.
    const std::tuple<const char*, int, QString, Reply, UpdateProblem> cases[] = {
        {"excess", 0, {}, {.body = package + 'x', .delivery = Reply::Stalled}, verification},
        {"short", 0, {}, {package.chopped(1)}, verification},
        {"broken", 0, {}, {.body = package.chopped(1), .delivery = Reply::Cut}, network},
        {"gone", 0, {}, {.status = 404}, network},
        {"foreign host", 1, kCodeHost.api, {package}, verification},
        {"port", 1, assets + ":443", {package}, verification},
        {"sixth redirect", 6, assets, {package}, verification},
    };
    for (const auto& [what, redirects, target, reply, problem] : cases) {
        redirect(packageUrl, redirects, target, reply);
        EXPECT_EQ(download(), problem) << what;
        EXPECT_TRUE(nothingIsLeft()) << what;
    }
}

TEST_F(Feed, CancellingEndsAStalledDownloadAtOnce) {
    server.replies[packageUrl] = {.body = "pp", .delivery = Reply::Stalled};
    check();
    Task<> downloading = updates.download();
    // Both bytes must have arrived first, so that the cancellation meets a transfer under way.
    test::waitUntil([&] { return updates.state().received == 2; });
    updates.cancel();
    finish(std::move(downloading));
    EXPECT_EQ(updates.state().phase, UpdatePhase::available);
    EXPECT_EQ(updates.state().problem, cancelled);
    EXPECT_TRUE(nothingIsLeft());
}

TEST_F(Feed, NoProxyExemptsWholeDomainsOnly) {
    // The entry with a leading dot covers a.example.org but not anexample.org, which merely ends
    // in the same letters and still goes through the local server.
    qputenv("no_proxy", "localhost, .example.org");
    EXPECT_EQ(configureUpdateProxy(QUrl("https://a.example.org")).type(), QNetworkProxy::NoProxy);
    EXPECT_EQ(configureUpdateProxy(QUrl("https://anexample.org")).port(), server.serverPort());
}

TEST(ReleaseNotes, AreTheFirstPlainBullets) {
    // Each of these characters takes two UTF-16 units, so 140 of them are 280 units. The limit
    // counts characters: the line fits, and with one more it is cut to 140 and gets an ellipsis.
    const QString wide = QString("𠀀").repeated(140);
    // The first row loses the bold label, the scope, the link targets and the commit reference. In
    // the second, the repeated bullet, the one with a bare address, the one without a space and
    // the empty one are dropped, and the download heading ends the list before b. The third stops
    // at five notes.
    const std::pair<QString, QStringList> cases[] = {
        {"intro\r\n- **Fix**: ui/ink: see [the `guide`](https://a.b) ([abc1234](https://c.d))\r\n",
         {"see the guide"}},
        {"- a\n * a\n+ at https://a.b\n-no\n- **\n## download links\n- b", {"a"}},
        {"- 1\n- 2\n- 3\n- 4\n- 5\n- 6", {"1", "2", "3", "4", "5"}},
        {"- " + wide + "\n- " + wide + "x", {wide, wide + "…"}},
    };
    for (const auto& [body, notes] : cases) {
        EXPECT_EQ(summarizeReleaseNotes(body), notes);
    }
}

}  // namespace
}  // namespace talvine::desk
