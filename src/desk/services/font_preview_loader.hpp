#pragma once

#include <QHash>
#include <QRawFont>
#include <deque>
#include <functional>
#include <map>
#include <optional>

#include "desk/async/async.hpp"
#include "desk/models/upload.hpp"

namespace talvine::desk {

/// The name under which a loaded font is kept; none for no font, or for one that failed to load.
using FontFamily = std::optional<QString>;

/// A font's file name without its extension.
QString formatFontDisplayName(const QString& name);

/// Loads handwriting fonts for drawing in the interface, two at a time, and keeps them for good.
/// Qt would register a font under the name inside its file, which two uploads may share, so a
/// family here is a key of our own that leads to the font's own outlines. Failures are silent, and
/// the next request tries again.
class FontPreviewLoader {
public:
    /// The engine's default font, which is usable without loading.
    static inline const QString kDefaultFamily = "TalvineHandwriting";
    /// The pixel size of every `face`.
    static constexpr int kFaceSize = 256;

    static FontPreviewLoader& instance();

    explicit FontPreviewLoader(QString fontDirectory) : fontDirectory_(std::move(fontDirectory)) {}

    /// Where the engine's fonts are.
    void setFontDirectory(QString directory) { fontDirectory_ = std::move(directory); }

    /// An upload takes the place of the font option.
    Task<FontFamily> loadPrimaryFont(const std::optional<Upload>& upload,
                                     const std::optional<QString>& fontOption);
    Task<FontFamily> loadLatinFont(const std::optional<QString>& latinFontOption);

    /// The family if it is usable now. These start no load.
    FontFamily cachedPrimaryFamily(const std::optional<Upload>& upload,
                                   const std::optional<QString>& fontOption);
    FontFamily cachedLatinFamily(const std::optional<QString>& latinFontOption) const;

    /// The outlines of a usable family; invalid for any other.
    QRawFont face(const QString& family);

    int activeRegistrations() const { return activeRegistrations_; }

private:
    /// Runs off the interface thread; yields no bytes when there are none to be had.
    using ByteSource = std::function<QByteArray()>;

    FontFamily primaryKey(const std::optional<Upload>& upload,
                          const std::optional<QString>& fontOption);
    FontFamily cached(const FontFamily& key) const;
    Task<FontFamily> load(FontFamily key, ByteSource source);
    Task<FontFamily> registerQueued(QString key, ByteSource source);

    QString fontDirectory_;
    QHash<QString, QRawFont> loaded_;
    std::map<QString, Completion<FontFamily>> inFlight_;
    std::deque<Completion<>> waiters_;
    std::map<std::weak_ptr<const void>, QString, std::owner_less<>> uploadKeys_;
    int activeRegistrations_ = 0;
};

}  // namespace talvine::desk
