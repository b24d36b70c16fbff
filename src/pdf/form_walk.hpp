#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/reader/document.hpp"

namespace talvine::pdf {

/// Holds the pages of one document, with the forms that they draw, to the limits on size, operators
/// and nesting, so that the interpreter never meets unbounded content.
class FormWalk {
public:
    explicit FormWalk(std::uint64_t max_content_bytes) : bytes_left_(max_content_bytes) {}

    /// A page's decoded content, once it and its forms have passed.
    Result<std::string> checked_content(const Page& page);
    /// What the page that `checked_content` passed last, with its forms and those that
    /// `check_appearances` met since, asks of its resources.
    [[nodiscard]] const ContentNeeds& needs() const { return needs_; }
    /// What the annotations of a page show, so far as its text goes.
    struct AnnotationText {
        /// Whether some annotation may show text, so that the annotations are to be drawn.
        bool shown = false;
        /// Appearances that show none, which add nothing to the text when drawn.
        std::set<ObjectId> textless;
    };

    /// Holds what the page's annotations show to the same limits, as forms that the page that
    /// `checked_content` passed last draws.
    Result<AnnotationText> check_appearances(const Page& page);

private:
    /// All that the walk needs of a content stream.
    struct Summary {
        std::size_t operator_count = 0;
        bool shows_text = false;
        std::vector<std::string> drawn_objects;
        std::vector<std::string> fonts;
    };

    /// The resources that content finds a name in: its own, last, then those of what draws it,
    /// out to the page's, as the interpreter looks names up.
    using Scopes = std::vector<Resources>;

    static Summary summarise(std::string_view content);
    Result<> charge(std::string_view content);
    /// Each of these gives whether the content, or a form that it draws, shows text.
    Result<bool> walk_forms(const Summary& content, Scopes& scopes, std::size_t depth);
    /// `scopes` are those of what draws the form, beneath its own.
    Result<bool> walk_form(const Form& form, Scopes& scopes, std::size_t depth);

    std::uint64_t bytes_left_;
    std::size_t page_operators_ = 0;
    ContentNeeds needs_;
    std::map<ObjectId, Summary> forms_;
    std::set<ObjectId> forms_in_progress_;
};

}  // namespace talvine::pdf
