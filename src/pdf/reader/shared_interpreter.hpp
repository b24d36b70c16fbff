#pragma once

#include <Gfx.h>
#include <Object.h>
#include <Page.h>

#include <array>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/reader/device_adapter.hpp"
#include "pdf/reader/document.hpp"

namespace talvine::pdf {

/// Where and how large the interpreter draws a page, as Poppler finds it for the whole page.
struct PageFrame {
    PDFRectangle box;
    std::optional<PDFRectangle> crop_box;
    int rotate = 0;

    PageFrame(::Page& page, double dpi, OutputDev& output) : rotate(page.getRotate()) {
        constexpr int kWholePage = -1;
        bool crop = false;
        page.makeBox(dpi, dpi, rotate, /*useMediaBox=*/false, output.upsideDown(), kWholePage,
                     kWholePage, kWholePage, kWholePage, &box, &crop);
        if (crop) crop_box = *page.getCropBox();
    }

    bool operator==(const PageFrame& other) const {
        const auto corners = [](const PDFRectangle& r) {
            return std::array{r.x1, r.y1, r.x2, r.y2};
        };
        const auto crop_corners = [&](const PageFrame& frame) {
            return frame.crop_box ? std::optional(corners(*frame.crop_box)) : std::nullopt;
        };
        return corners(box) == corners(other.box) && crop_corners(*this) == crop_corners(other) &&
               rotate == other.rotate;
    }
};

/// One interpreter for pages of a document that are drawn alike, which keeps the fonts of the
/// pages that it ran as layers of resources beneath each page's own. A page runs on it only where
/// it finds there what a new interpreter would find: its own fonts, and no font of another page
/// under a name that it selects and lacks, or gives a font that cannot be made; its other
/// resources are its own alone. Each page starts from the state that a new interpreter starts
/// from: where one leaves optional content open that hides what follows, the next page starts
/// a new interpreter.
class SharedInterpreter {
public:
    /// False, having run nothing, where the page needs an interpreter of its own.
    bool run(::Page& page, std::string_view content, const ContentNeeds& needs, PageOutput& output);

private:
    /// One pixel to the unit.
    static constexpr double kDpi = kPointsPerInch;
    /// Each layer makes looking a font up longer: a name is looked for from the top layer down.
    /// No document of the test corpus makes more than 9. A made document of 1,000 pages that each
    /// lay a font of their own over the one before reads in 54 ms with the bounds, 59 ms without
    /// either.
    static constexpr std::size_t kMaxLayers = 64;
    /// Each font kept holds memory that a page of its own would free: from under 2 KB of heap for
    /// a simple font to 55 KB for a Chinese one with its widths and Unicode map, which makes at
    /// most about 56 MB of the reader's 2 GiB. No document of the test corpus keeps more than 26.
    /// A made document of 300 pages of 20 fonts each reads in 122 ms and 22 MB with the bounds,
    /// in 153 ms and 53 MB without either.
    static constexpr std::size_t kMaxFontsKept = 1024;

    void start(::Page& page, const PageFrame& frame, OutputDev& output);
    /// Whether optional content that was left open hides what is drawn next. The interpreter keeps
    /// marked content from one content stream to the next, and only it knows where content ends.
    bool hides_what_follows(PageOutput& output);
    /// Whether Poppler makes a font of the object where a page names it so.
    bool loads(const std::string& name, Ref font, XRef& xref);
    /// Lays the page's fonts that are not found as they are over the others.
    void add_fonts(const std::map<std::string, Ref, std::less<>>& fonts, XRef& xref);

    /// The dictionaries of the layers, which the interpreter may point into: it goes first.
    std::vector<Object> layers_;
    std::unique_ptr<Gfx> interpreter_;
    std::optional<PageFrame> frame_;
    /// The font that each name finds beneath a page.
    std::map<std::string, Ref, std::less<>> visible_;
    std::size_t fonts_kept_ = 0;
    /// Of the fonts that pages lay over others, whether each loads, for the whole document.
    std::map<Ref, bool> loads_;
};

}  // namespace talvine::pdf
