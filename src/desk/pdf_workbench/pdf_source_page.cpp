/*
 * Turns the engine's reply for one page into a PdfSourcePage, or into a failure. fromJson reads
 * the sizes and numbers first and checks them together, then reads the lines, which are cut to the
 * checked picture size, the background and the warnings. Each TRY passes a failure straight to the
 * caller, so a page comes back whole or not at all.
 */
#include "desk/pdf_workbench/pdf_source_page.hpp"

#include <cmath>

#include "base/numeric.hpp"
#include "desk/models/json_reading.hpp"

namespace talvine::desk {
namespace {

constexpr double kMaxPixels = 12'000'000;

Outcome<double> coordinate(const json::Ordered& object, std::string_view key) {
    const std::optional<double> value = json::as_f64(json::member(object, key));
    if (!value || !std::isfinite(*value)) return formatError("Invalid PDF coordinate");
    return *value;
}

Outcome<QSizeF> extent(const json::Ordered& object, std::string_view widthKey,
                       std::string_view heightKey) {
    const double width = TRY(coordinate(object, widthKey));
    const double height = TRY(coordinate(object, heightKey));
    return QSizeF(width, height);
}

/// The lines that have text and lie on the page, cut to its edges.
Outcome<PdfWritingBoxes> readLines(const json::Ordered& lines, QSizeF page) {
    if (!lines.is_array()) return typeError("lines", "an array");
    PdfWritingBoxes boxes;
    for (const json::Ordered& line : lines) {
        const double x = TRY(coordinate(line, "x"));
        const double y = TRY(coordinate(line, "y"));
        const QSizeF size = TRY(extent(line, "width", "height"));
        const QString text = TRY(requiredText(line, "text"));
        // A line at x = -10 with a width of 50 keeps the part from 0 to 40.
        const QRectF onPage = QRectF({x, y}, size) & QRectF({0, 0}, page);
        // The size needs its own test, as the intersection takes a negative width for a span to
        // the left and can still yield an area.
        if (!size.isEmpty() && !onPage.isEmpty() && !text.trimmed().isEmpty())
            boxes.push_back({onPage, text});
    }
    return boxes;
}

}  // namespace

Outcome<PdfSourcePage> PdfSourcePage::fromJson(const json::Ordered& reply, int requestedIndex) {
    PdfSourcePage page;
    page.size = TRY(extent(reply, "width", "height"));
    page.pageSize = TRY(extent(reply, "pageWidthPt", "pageHeightPt"));
    page.pageIndex = requestedIndex;
    // A missing count becomes 0, which the range check below refuses for any index.
    page.pageCount = saturate_cast<int>(json::as_i64(json::member(reply, "pageCount")).value_or(0));

    // A picture of 4000 by 3000 just passes the limit.
    const bool sized = !page.size.isEmpty() && !page.pageSize.isEmpty() &&
                       page.size.width() * page.size.height() <= kMaxPixels;
    // Compared as a double, so a reply of 2.5 does not pass for page 2, and a missing index equals
    // nothing.
    const bool numbered = json::as_f64(json::member(reply, "pageIndex")) == requestedIndex &&
                          requestedIndex >= 0 && requestedIndex < page.pageCount;
    if (!sized || !numbered) return formatError("Invalid PDF page");

    page.boxes = TRY(readLines(json::member(reply, "lines"), page.size));
    page.background = TRY(base64Bytes(json::member(reply, "backgroundPng"), "backgroundPng"));
    page.warnings = TRY(textList(json::member(reply, "warnings"), "warnings"));
    return page;
}

}  // namespace talvine::desk
