/*
 * Works out which assets of a release belong to a platform and which addresses a package may come
 * from. Names are built from version and platform and looked up exactly, the manifest's from the
 * package's. Addresses are compared by decoded path segments, not as text.
 */
#include "desk/updates/update_model.hpp"

#include "base/code_host.hpp"
#include "updater/protocol.hpp"

namespace talvine::desk {
namespace {

constexpr std::pair<const char*, const char*> kPackageExtensions[] = {
    {"android-arm64-v8a", ".apk"}, {"android-x86_64", ".apk"}, {"windows-x64", ".zip"},
    {"macos-arm64", ".zip"},       {"linux-x64", ".tar.gz"},
};

}  // namespace

std::optional<QString> UpdateTarget::suffix() const {
    for (const auto& [name, extension] : kPackageExtensions) {
        // System "linux" and architecture "x64" give "linux-x64.tar.gz".
        if (platform() == name) return platform() + extension;
    }
    return std::nullopt;
}

QUrl AppRelease::page() const {
    return releasesPage().toString() + "/tag/v" + version;
}

std::optional<ReleaseAsset> AppRelease::asset(const QString& name) const {
    // Two assets of one name are ambiguous, so neither is chosen.
    if (std::ranges::count(assets, name, &ReleaseAsset::name) != 1) return std::nullopt;
    return *std::ranges::find(assets, name, &ReleaseAsset::name);
}

std::optional<ReleaseAsset> AppRelease::packageFor(const UpdateTarget& target) const {
    const auto suffix = target.suffix();
    return suffix ? asset(updater::kPackagePrefix + version + '-' + *suffix) : std::nullopt;
}

std::optional<ReleaseAsset> AppRelease::manifestFor(const UpdateTarget& target) const {
    const auto package = packageFor(target);
    return package ? asset(package->name + ".json") : std::nullopt;
}

std::optional<UpdateProblem> AppRelease::problemFor(const UpdateTarget& target) const {
    if (!target.suffix()) return UpdateProblem::unsupportedPlatform;
    // The manifest's name comes from the package found, so this one test covers a lack of either.
    if (!manifestFor(target)) return UpdateProblem::missingAsset;
    return std::nullopt;
}

QUrl releasesPage() {
    return QStringLiteral("https://%1/%2/releases").arg(kCodeHost.web, kCodeHost.repository);
}

bool isPlainHttps(const QUrl& url) {
    // The port is -1 only when the address names none, so even an explicit ":443" is refused.
    return url.isValid() && url.scheme() == "https" && url.port() == -1 && url.userInfo().isEmpty();
}

QStringList pathSegments(const QUrl& url) {
    QStringList segments;
    // Splitting comes before decoding, so an encoded slash stays within its segment while an
    // encoded ".." still climbs: "/a/b/%2e%2e/c" gives "a" and "c". Climbing above the root has no
    // effect.
    for (const QString& encoded : url.path(QUrl::FullyEncoded).mid(1).split('/')) {
        const QString segment = QUrl::fromPercentEncoding(encoded.toUtf8());
        if (segment == "..") {
            if (!segments.isEmpty()) segments.removeLast();
        } else if (segment != ".") {
            segments.append(segment);
        }
    }
    return segments;
}

bool isReleaseAssetUrl(const QUrl& url) {
    const QStringList area = pathSegments(releasesPage()) << "download";
    const QStringList segments = pathSegments(url);
    // Something must follow the area itself, and a path that climbs out of it with ".." no longer
    // matches.
    return isPlainHttps(url) && url.host() == kCodeHost.web && segments.size() > area.size() &&
           segments.first(area.size()) == area;
}

}  // namespace talvine::desk
