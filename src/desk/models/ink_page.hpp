#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "base/json/fwd.hpp"
#include "desk/models/failure.hpp"

namespace talvine::desk {

/// A span of the text that the engine laid out. Neither order nor range is guaranteed.
struct SourceRange {
    std::int64_t start = 0;
    std::int64_t end = 0;

    bool operator==(const SourceRange&) const = default;
};

/// One editable glyph. Its numbers, in page pixels, have no upper bound: clamp before narrowing.
struct FineGlyph {
    std::int64_t id = 0;
    std::int64_t x = 0;
    std::int64_t y = 0;
    std::int64_t width = 1;
    std::int64_t height = 1;
    std::int64_t atlasX = 0;
    std::int64_t atlasY = 0;
    std::int64_t baseline = 0;  ///< The y of the writing line.
    std::optional<SourceRange> sourceRange;
    /// The id of the outline glyph of the diagram that this glyph belongs to.
    std::optional<std::int64_t> illustration;
};

/// Whether a text is a fine layout key: 64 lower-case hexadecimal digits.
bool validFineKey(const QString& key);

/// The editable glyphs of one page.
struct FinePage {
    QString key;                         ///< Identifies the layout; edits are bound to it.
    std::optional<QString> rollbackKey;  ///< A second key of the same glyphs.
    QByteArray atlas;                    ///< A PNG with each glyph's coverage in its red channel.
    std::vector<FineGlyph> glyphs;       ///< No two with the same id.

    static Outcome<FinePage> fromJson(const json::Ordered& object);
};

struct InkPage;

/// Pages never change once read, and are shared. Null stands for a page that is a plain image.
using InkPagePtr = std::shared_ptr<const InkPage>;
using FinePagePtr = std::shared_ptr<const FinePage>;

/// One generated page, in layers.
struct InkPage {
    QByteArray paper;               ///< A PNG: the page itself, or the background of its ink.
    std::optional<QByteArray> ink;  ///< A PNG whose alpha is the ink coverage.
    FinePagePtr fine;
    std::optional<QByteArray> cameraExif;  ///< Carried by every PNG encoded for this page.

    /// Reads one page as the engine returned it; null when the bytes are a plain image.
    static Outcome<InkPagePtr> fromPacket(const QByteArray& packet);
    static Outcome<InkPage> fromJson(const json::Ordered& object);
};

}  // namespace talvine::desk
