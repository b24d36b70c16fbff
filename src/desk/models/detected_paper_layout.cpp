/*
 * Turns the engine's paper analysis into margins and a line spacing, and those into parameter
 * values. `fromJson` checks each length as it reads it and then checks that the lengths fit the
 * picture together, so `settings` and `scaledTo` do no checking of their own. A layout without a
 * picture size is valid, but it cannot be scaled.
 */
#include "desk/models/detected_paper_layout.hpp"

#include "base/numeric.hpp"
#include "desk/models/json_reading.hpp"
#include "desk/models/number_text.hpp"

namespace talvine::desk {
namespace {

constexpr int kMaxLength = 100'000;

// The range test is negated so that NaN, for which both comparisons are false, is refused as well.
Outcome<int> readLength(const json::Ordered& reply, std::string_view key, int least = 0) {
    const auto value = json::as_f64(json::member(reply, key));
    if (!value || !(*value >= least && *value <= kMaxLength)) {
        return formatError("Invalid paper identification");
    }
    return round_to<int>(*value);
}

Outcome<int> readLengthOr(const json::Ordered& reply, std::string_view key, int fallback) {
    return json::member(reply, key).is_null() ? fallback : readLength(reply, key);
}

// Only an absent key means no extent; a key that is present must hold a length of at least 1.
Outcome<std::optional<int>> readExtent(const json::Ordered& reply, const char* key) {
    if (!reply.contains(key)) return std::nullopt;
    return TRY(readLength(reply, key, 1));
}

}  // namespace

Outcome<DetectedPaperLayout> DetectedPaperLayout::fromJson(const json::Ordered& reply) {
    DetectedPaperLayout layout;
    layout.lineSpacing = TRY(readLength(reply, "lineSpacing", 1));
    // The first line is written above the first rule.
    int top = TRY(readLength(reply, "marginTop"));
    // With a spacing of 50, a margin of 120 becomes 70; a margin of 30 stays, because the shift
    // would make it negative.
    if (top >= layout.lineSpacing) top -= layout.lineSpacing;
    layout.top = TRY(readLengthOr(reply, "layoutTopMargin", top));
    const int bottom = TRY(readLength(reply, "marginBottom"));
    layout.bottom = TRY(readLengthOr(reply, "layoutBottomMargin", bottom));
    layout.left = TRY(readLength(reply, "marginLeft"));
    layout.right = TRY(readLength(reply, "marginRight"));

    const auto width = TRY(readExtent(reply, "imageWidth"));
    const auto height = TRY(readExtent(reply, "imageHeight"));
    // The picture size is optional as a pair; one extent without the other is an error below.
    if (!width && !height) return layout;
    // The margins must leave at least one column, and more height than a single line takes.
    if (!width || !height || layout.left + layout.right >= *width ||
        layout.top + layout.bottom + layout.lineSpacing >= *height) {
        return formatError("Invalid paper dimensions");
    }
    layout.imageSize = QSize(*width, *height);
    return layout;
}

Fields DetectedPaperLayout::settings(const std::optional<QString>& fontSize) const {
    Fields fields;
    const auto put = [&](const char* key, int value) { fields.set(key, QString::number(value)); };
    if (fontSize && readNumber(*fontSize) >= lineSpacing) {
        // At a spacing of 50, a font of 60 is replaced by 0.72 * 50 = 36.
        put("font_size", clamp_to(round_to<int>(kFontShareOfLine * lineSpacing), 1, kMaxLength));
    }
    put("left_margin", left);
    put("right_margin", right);
    put("top_margin", top);
    put("bottom_margin", bottom);
    put("line_spacing", lineSpacing);
    if (imageSize) {
        put("width", imageSize->width());
        put("height", imageSize->height());
    }
    return fields;
}

DetectedPaperLayout DetectedPaperLayout::scaledTo(int width, int height) const {
    // `value()` throws when there is no picture size. Each axis has its own factor, so the
    // proportions may change.
    const double sx = static_cast<double>(width) / imageSize.value().width();
    const double sy = static_cast<double>(height) / imageSize.value().height();
    return {.left = round_to<int>(left * sx),
            .right = round_to<int>(right * sx),
            .top = round_to<int>(top * sy),
            .bottom = round_to<int>(bottom * sy),
            .lineSpacing = clamp_to(round_to<int>(lineSpacing * sy), 1, height),
            .imageSize = QSize(width, height)};
}

}  // namespace talvine::desk
