#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace talvine::pdf {

/// One operator of a content stream. The views point into that stream.
struct Operation {
    std::string_view name;
    /// The operator with all that stands between it and the one before. An inline image is one
    /// operation, named "BI".
    std::string_view source;
    /// As written; of an array or a dictionary only the closing bracket.
    std::string_view last_operand;
    /// The operand before it, written likewise; empty if there is none.
    std::string_view operand_before_last;

    [[nodiscard]] bool shows_text() const;
    /// The last operand without its slash and escapes, if it is a name.
    [[nodiscard]] std::optional<std::string> name_operand() const;
    /// The name of the font that this operation selects, if it selects one by name.
    [[nodiscard]] std::optional<std::string> font_name() const;
};

/// Splits a content stream into its operations without interpreting them.
class ContentScanner {
public:
    explicit ContentScanner(std::string_view content) : content_(content) {}

    /// Nothing at the end.
    std::optional<Operation> next();

    /// Whether a string or a bracket met so far was unbalanced. Another reader may then see other
    /// operations.
    [[nodiscard]] bool malformed() const { return malformed_; }

private:
    /// Empty at the end.
    std::string_view next_token();
    void skip_blanks_and_comments();
    void skip_string();
    void skip_inline_image();
    template <typename Test>
    void skip_while(Test test);

    std::string_view content_;
    std::size_t position_ = 0;
    bool malformed_ = false;
};

}  // namespace talvine::pdf
