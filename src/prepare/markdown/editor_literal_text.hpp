#pragma once

#include <vector>

#include "prepare/text/text.hpp"

namespace talvine::prepare {

/// A text in its two forms. The workspace keeps code between invisible literal-span markers; the
/// editor shows the same code between backticks.
class EditorLiteralText {
public:
    /// Builds the visible form of a prepared text.
    explicit EditorLiteralText(Utf16 prepared = {});
    /// Builds the prepared form of an editor text.
    static EditorLiteralText fromVisible(Utf16 visible);
    static Utf16 encode(Utf16 visible) { return fromVisible(std::move(visible)).prepared_; }

    const Utf16& prepared() const { return prepared_; }
    /// What the editor shows.
    const Utf16& text() const { return text_; }
    bool hasCode() const { return hasCode_; }

    /// The prepared offset of a visible one. The end of a selection that falls inside something
    /// rewritten takes all of it.
    std::size_t sourceOffset(std::size_t offset, bool selectionEnd = false) const;

private:
    class Decoder;
    class Encoder;

    /// A visible range and the prepared range that corresponds to it as a whole.
    struct Replacement {
        TextRange visible;
        TextRange source;
    };

    /// One shown code body with the backticks around it, or one escape of plain text.
    struct Region {
        Replacement extent;
        Replacement body;
        bool escaped = false;
    };

    Utf16 prepared_;
    Utf16 text_;
    bool hasCode_ = false;
    /// Filled when the visible form was built.
    std::vector<Region> regions_;
    /// Filled when the prepared form was built.
    std::vector<Replacement> replacements_;
};

}  // namespace talvine::prepare
