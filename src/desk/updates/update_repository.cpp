/*
 * Reads the latest release and a package's manifest from the code host, and accepts them only when
 * their fields agree with each other. Both public calls fetch a JSON object through fetchObject
 * and hand it to a plain reading function. The release from latest is what the caller passes back
 * to verifiedPackage, whose manifest is compared with it field by field. The requests of one
 * repository share one HTTP client, which close shuts.
 */
#include "desk/updates/update_repository.hpp"

#include "base/code_host.hpp"
#include "desk/models/json_reading.hpp"
#include "desk/updates/update_http.hpp"
#include "updater/records.hpp"
#include "updater/semantic_version.hpp"

namespace talvine::desk {
namespace {

using updater::hasText;
using updater::positiveInteger;

constexpr qsizetype kMaxDocumentBytes = 2 * 1024 * 1024;
constexpr std::size_t kRevisionDigits = 40;

std::string_view textOf(const json::Ordered& object, std::string_view key) {
    return json::as_string(json::member(object, key)).value_or("");
}

bool isFalse(const json::Ordered& object, std::string_view key) {
    return json::as_bool(json::member(object, key)) == false;
}

// Holds its own reference to the client, so a request under way does not depend on the repository
// staying alive. Any status but 200 is a failure, and 403 and 429 are told apart as rate limiting.
Task<UpdateResult<json::Ordered>> fetchObject(std::shared_ptr<UpdateHttpClient> client, QUrl url) {
    const RedirectRule rule{.hosts = releaseAssetHosts(),
                            .withoutLocation = UpdateProblem::invalidResponse,
                            .refused = UpdateProblem::invalidResponse};
    CO_TRY(const auto response, co_await client->get(url, "application/json", rule));
    const int status = response->status();
    if (status == 403 || status == 429) co_return fail(UpdateProblem::rateLimited);
    if (status != 200) co_return fail(UpdateProblem::network);

    QByteArray body;
    for (;;) {
        CO_TRY(const QByteArray piece, co_await response->next());
        // An empty piece marks the end of the body.
        if (piece.isEmpty()) break;
        body += piece;
        // Tested after each piece, so an oversized body is given up early instead of being read to
        // its end. Exactly 2 MiB still passes.
        if (body.size() > kMaxDocumentBytes) co_return fail(UpdateProblem::invalidResponse);
    }
    auto object = parseJsonObject(textView(body));
    if (!object) co_return fail(UpdateProblem::invalidResponse);
    co_return *std::move(object);
}

UpdateResult<ReleaseAsset> readAsset(const json::Ordered& entry, const QString& version) {
    const auto name = asText(json::member(entry, "name"));
    const auto size = json::as_i64(json::member(entry, "size"));
    const QUrl url(toQString(textOf(entry, "browser_download_url")));
    // The last two path segments must be the tag and the asset's own name: for version 1.4.0 and a
    // file app.zip, the URL has to end in v1.4.0/app.zip. The host check comes first, so only an
    // accepted URL has its path taken apart.
    if (!name || !size || *size < 0 || !isReleaseAssetUrl(url) ||
        pathSegments(url).last(2) != QStringList{'v' + version, *name}) {
        return fail(UpdateProblem::invalidResponse);
    }
    return ReleaseAsset{*name, url, *size};
}

// Refuses drafts and pre-releases, whether the feed flags them or the tag's version says so. An
// empty list of assets passes here; verifiedPackage asks problemFor before it relies on any asset.
UpdateResult<AppRelease> readRelease(const json::Ordered& feed) {
    const std::string_view tag = textOf(feed, "tag_name");
    const auto version = updater::parseAppVersion(tag);
    const json::Ordered& assets = json::member(feed, "assets");
    if (!version || !version->preRelease.empty() || !isFalse(feed, "draft") ||
        !isFalse(feed, "prerelease") || !assets.is_array()) {
        return fail(UpdateProblem::invalidResponse);
    }
    AppRelease release{.version = toQString(updater::withoutVersionPrefix(tag)),
                       .body = toQString(textOf(feed, "body"))};
    for (const json::Ordered& entry : assets) {
        release.assets.append(TRY(readAsset(entry, release.version)));
    }
    return release;
}

// The release must have a package for the target, since the result of packageFor is dereferenced
// unchecked; verifiedPackage makes sure of it through problemFor. Each mismatch is reported as a
// verification problem, unlike a manifest that could not be fetched or parsed.
UpdateResult<VerifiedPackage> readManifest(const json::Ordered& manifest, const AppRelease& release,
                                           const UpdateTarget& target) {
    const ReleaseAsset package = *release.packageFor(target);
    const std::pair<std::string_view, QString> expectedTexts[] = {
        {"repository", kCodeHost.repository},
        {"release_tag", 'v' + release.version},
        {"version", release.version},
        {"platform", target.platform()},
        {"file", package.name},
    };
    for (const auto& [key, text] : expectedTexts) {
        if (!hasText(manifest, key, text.toStdString())) return fail(UpdateProblem::verification);
    }

    const auto build = positiveInteger(manifest, "build_number");
    const std::string_view sha256 = textOf(manifest, "sha256");
    // The version code may be null, but otherwise has to equal the build number: 57 with 57
    // passes, 57 with 58 does not. Two unusable numbers would compare equal as empty optionals,
    // which the separate test of build catches.
    const bool codeAgrees = json::member(manifest, "android_version_code").is_null() ||
                            positiveInteger(manifest, "android_version_code") == build;
    if (positiveInteger(manifest, "schema_version") != 1 || !build || !codeAgrees ||
        !updater::isLowerHex(textOf(manifest, "toolkit_revision"), kRevisionDigits) ||
        !updater::validSha256(sha256)) {
        return fail(UpdateProblem::verification);
    }
    return VerifiedPackage{package, toQString(sha256), *build};
}

class CodeHostRepository : public UpdateRepository {
public:
    Task<UpdateResult<AppRelease>> latest() override {
        const QUrl feedUrl = QStringLiteral("https://%1/repos/%2/releases/latest")
                                 .arg(kCodeHost.api, kCodeHost.repository);
        CO_TRY(const json::Ordered feed, co_await fetchObject(client_, feedUrl));
        co_return readRelease(feed);
    }

    Task<UpdateResult<VerifiedPackage>> verifiedPackage(AppRelease release,
                                                        UpdateTarget target) override {
        // Must precede the lookups of manifest and package, which assume that both exist.
        if (const auto problem = release.problemFor(target)) co_return fail(*problem);
        const QUrl manifestUrl = release.manifestFor(target)->url;
        CO_TRY(const json::Ordered manifest, co_await fetchObject(client_, manifestUrl));
        co_return readManifest(manifest, release, target);
    }

    void close() override { client_->close(); }

private:
    std::shared_ptr<UpdateHttpClient> client_ = createUpdateHttpClient();
};

}  // namespace

std::shared_ptr<UpdateRepository> createUpdateRepository() {
    return std::make_shared<CodeHostRepository>();
}

}  // namespace talvine::desk
