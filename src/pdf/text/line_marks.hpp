#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

/// What the text of a printed line shows of where it stands in a paragraph: whether it ends a
/// sentence, starts an item of a list, or is Chinese or Japanese, which take no spaces.
namespace talvine::pdf::layout {

/// The property Lowercase.
bool is_lowercase(char32_t c);

/// The property Uppercase.
bool is_uppercase(char32_t c);

/// Whether a text ends a sentence, with any closing quotation marks or brackets after it: with a
/// full stop, a question or an exclamation mark, or where `clauses` also with a colon or a
/// semicolon. A closing guillemet may follow a space, as French sets it.
bool ends_sentence(std::string_view text, bool clauses = true);

/// Whether a text ends in an initial inside a parenthesis that it leaves open, as "(Thanks to
/// J." does: a capital letter alone and a full stop, after a space or the parenthesis.
bool ends_in_open_initial(std::string_view text);

/// Whether a text starts with the label of a figure, a table or the like, a capitalised word
/// and its number before a colon or a stop: "Table 2: …", "Figure 1.3. …".
bool starts_with_label(std::string_view text);

/// Characters that join without a space between them: Chinese and Japanese, with their
/// punctuation and full-width forms.
bool is_wide(char32_t c);

/// Whether a line starts with the marker of an item of a list: a bullet or a dash, a number, a
/// letter or a roman numeral with a full stop or a bracket, as "3.", "(b)", "[4]" or "iv)", their
/// Chinese forms, as "一、" and "（二）", and circled numbers.
bool starts_item(std::string_view line);

/// Whether a text opens with the mark of a comment in a listing: "%", "#", ";", "//" or "/*".
/// Two hyphens are no such mark: plain text sets its dashes and arrows with them.
bool starts_comment(std::string_view text);

/// Whether a line is the number of its page: figures or a roman numeral, with dashes around
/// them or "Page" before them, as "12", "- 12 -", "xiv" or "Page 3 of 48".
bool is_page_number(std::string_view line);

/// The value of a roman numeral in small letters from 1 to 399, written as its value is, as
/// "xiv" for 14; none for any other text.
std::optional<std::uint32_t> small_roman_value(std::string_view text);

/// A line's text with its runs of figures, its case and its spaces evened out, so that a running
/// head or a footer that names its page reads alike on every page.
std::string running_key(std::string_view line);

}  // namespace talvine::pdf::layout
