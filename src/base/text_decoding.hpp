#pragma once

// Text in the encodings that files arrive in, turned into UTF-8.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace talvine {

/// The text of a file whose encoding nothing names: UTF-32 or UTF-16 when it starts with their
/// byte-order mark, else UTF-8, else GB18030 when it reads as that without a fault. Text that
/// is UTF-8 but for a few damaged bytes stays UTF-8. Malformed sequences read as U+FFFD, and no
/// U+0000 is kept: it is no character of a text.
std::string decode_text_file(std::string_view bytes);

/// Decodes the bytes of a Windows code page (1252, 936 and so on), each byte that is no
/// character of it read as U+FFFD. Keeps its converter from one call to the next.
class CodePageDecoder {
public:
    CodePageDecoder();
    ~CodePageDecoder();
    CodePageDecoder(const CodePageDecoder&) = delete;
    CodePageDecoder& operator=(const CodePageDecoder&) = delete;

    /// Appends the text of `bytes` to `text`; a code page without a converter reads as 1252.
    void append(std::string_view bytes, std::uint32_t code_page, std::string& text);

private:
    struct Converter;
    std::unique_ptr<Converter> converter_;
};

}  // namespace talvine
