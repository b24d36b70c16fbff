#pragma once

// Releases and their packages, and the ways in which an update can end early.

#include <QList>
#include <QUrl>

#include <optional>

#include "base/result.hpp"

namespace talvine::desk {

enum class UpdateProblem {
    network,
    rateLimited,
    invalidResponse,
    unknownVersion,
    unsupportedPlatform,
    missingAsset,
    verification,
    cancelled,
    storage,
    openFailed,
    desktopUnavailable,
    saveFailed,
    restartDeferred,
    restartCancelled,
    anotherInstance,
};

/// A value, or the problem that ended the step.
template <class T = void>
using UpdateResult = Result<T, UpdateProblem>;

struct UpdateTarget {
    QString system;
    QString architecture;

    QString platform() const { return system + '-' + architecture; }
    /// How the name of this platform's package ends; nothing where none is published.
    std::optional<QString> suffix() const;
};

struct ReleaseAsset {
    QString name;
    QUrl url;
    qint64 size = 0;
};

struct AppRelease {
    QString version;  ///< Without a leading "v".
    QString body;     ///< The notes, in Markdown.
    QList<ReleaseAsset> assets;

    QUrl page() const;
    /// Nothing unless exactly one asset has the name.
    std::optional<ReleaseAsset> asset(const QString& name) const;
    std::optional<ReleaseAsset> packageFor(const UpdateTarget& target) const;
    std::optional<ReleaseAsset> manifestFor(const UpdateTarget& target) const;
    /// Why the target cannot have this release, if it lacks the package or its manifest.
    std::optional<UpdateProblem> problemFor(const UpdateTarget& target) const;
};

/// A package with what its checked manifest says of it.
struct VerifiedPackage {
    ReleaseAsset asset;
    QString sha256;
    qint64 buildCode = 0;
};

/// The list of all releases.
QUrl releasesPage();

/// HTTPS, without a port or user information.
bool isPlainHttps(const QUrl& url);
/// The decoded segments of the path as a server reads it, with "." and ".." resolved.
QStringList pathSegments(const QUrl& url);
/// Whether the address lies in the download area of the project's releases.
bool isReleaseAssetUrl(const QUrl& url);

}  // namespace talvine::desk
