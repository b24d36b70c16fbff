#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/bytes.hpp"
#include "base/result.hpp"
#include "core/imaging/image.hpp"
#include "pdf/reader/device.hpp"

// Poppler's, which only this folder sees.
class Object;
class Page;
class PDFDoc;

namespace talvine::pdf {

/// An object's number and generation.
using ObjectId = std::pair<int, int>;

struct Form;
class PageOutput;
class SharedInterpreter;

/// A resource dictionary.
struct Resources {
    std::shared_ptr<const ::Object> dictionary;

    /// Nothing when no external object has this name, or it is of another kind.
    [[nodiscard]] std::optional<Form> find_form(const std::string& name) const;
    /// Whether some external object has this name, which hides any that resources around these
    /// give it.
    [[nodiscard]] bool names_object(const std::string& name) const;
};

/// Content that other content draws by name.
struct Form {
    ObjectId id;
    std::shared_ptr<const ::Object> stream;

    [[nodiscard]] std::optional<Resources> resources() const;
    /// Stops one byte past `limit`. Nothing when the data cannot be decoded.
    [[nodiscard]] std::optional<std::string> decode_content(std::uint64_t limit) const;
};

/// An annotation that the page lists and does not hide, as its entry in the file describes it.
struct ShownAnnotation {
    /// Its normal appearance, of several the one that its state picks.
    std::optional<Form> appearance;
    /// Whether the reader may draw something else for it: an appearance of its own making, as for
    /// an annotation without one or for a field whose form asks for new ones.
    bool drawn_otherwise = false;
};

/// What content, with every form that it draws, asks of the resources that it is run with.
struct ContentNeeds {
    /// The fonts that it selects, by name.
    std::set<std::string, std::less<>> fonts;
};

struct Rendering {
    RgbaImage image;
    /// Whether some content could not be drawn.
    bool partial = false;
};

/// A page as it is shown: cropped and rotated. Valid as long as its document.
class Page {
public:
    Page(::Page& page, PageOutput& output, SharedInterpreter& shared)
        : page_(&page), output_(&output), shared_(&shared) {}

    /// In PDF units, each of which measures `user_unit` points.
    [[nodiscard]] double width() const;
    [[nodiscard]] double height() const;
    [[nodiscard]] double user_unit() const;

    /// The page's box at `scale` pixels to the unit, cut down to whole pixels.
    [[nodiscard]] Box pixel_box(float scale) const;

    /// Whether some annotation draws anything over the page, as a link that only takes clicks
    /// or a hidden one does not. Fails where they draw more than a page may.
    [[nodiscard]] Result<bool> has_painting_annotations() const;
    /// The normal appearances, as the file holds them, of the annotations that are not hidden.
    [[nodiscard]] std::vector<Form> annotation_appearances() const;
    /// The annotations of the page's own list that are not hidden, read from their entries alone,
    /// which is much quicker than taking them as Poppler draws them.
    [[nodiscard]] std::vector<ShownAnnotation> shown_annotations() const;
    [[nodiscard]] Resources resources() const;
    /// Its content streams, joined. Stops one byte past `limit`.
    [[nodiscard]] std::string decode_content(std::uint64_t limit) const;

    // Each of these fails where the page draws more than a page may, as content that the form
    // walk could not read may.

    /// Runs `content`, the page's own or a rewritten form of it, with the page's resources.
    Result<> interpret(std::string_view content, float scale, Device& device) const;
    /// Runs the page's own `content` at one pixel to the unit as `interpret` does, where it can on
    /// the interpreter of earlier pages, which keeps the fonts that they loaded: Poppler loads
    /// every font of a page for each page, which costs more than reading most pages.
    Result<> interpret_sharing_fonts(std::string_view content, const ContentNeeds& needs,
                                     Device& device) const;
    /// Runs `content` and then draws the page's annotations over it, as the page is shown, but for
    /// those whose normal appearance is among `left_out`.
    Result<> interpret_as_shown(std::string_view content, float scale, Device& device,
                                const std::set<ObjectId>& left_out = {}) const;
    /// Draws `content` and the page's annotations on white.
    [[nodiscard]] Result<Rendering> render(std::string_view content, float scale) const;

private:
    ::Page* page_;
    /// The document's, which every page is interpreted through.
    PageOutput* output_;
    SharedInterpreter* shared_;
};

class Document {
public:
    /// Refuses a file that is invalid, needs a password, has more than `max_pages` pages or a form
    /// too large to read. `bytes` must outlive the document.
    static Result<Document> open(ByteSpan bytes, std::uint64_t max_pages,
                                 std::string_view message_if_encrypted);

    [[nodiscard]] std::uint64_t page_count() const;
    /// `index` counts from 0, and must be below the page count.
    [[nodiscard]] Result<Page> page(std::uint64_t index) const;

private:
    explicit Document(std::shared_ptr<::PDFDoc> file);

    std::shared_ptr<::PDFDoc> file_;
    std::shared_ptr<PageOutput> output_;
    /// Runs on `output_`, so goes before it.
    std::shared_ptr<SharedInterpreter> shared_;
};

/// Fails unless both sides are finite and positive.
Result<> check_page_size(double width, double height);

}  // namespace talvine::pdf
