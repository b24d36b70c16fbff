// A Word document. Checksums and compression keep mutations of an archive from reaching its XML,
// so an input that is no archive is taken for the parts of one, separated by form feeds.

#include <array>

#include "base/utf.hpp"
#include "core/document/fixtures.hpp"
#include "target.hpp"

using namespace talvine;

namespace {

struct Part {
    const char* name;
    /// The root element that is put around the content, if any.
    std::string_view root;
};

constexpr auto kParts = std::to_array<Part>({
    {"word/document.xml", "document"},
    {"word/numbering.xml", "numbering"},
    {"word/styles.xml", "styles"},
    {"word/footnotes.xml", "footnotes"},
    {"word/endnotes.xml", "endnotes"},
    {"word/_rels/document.xml.rels", ""},
    {"word/media/picture.png", ""},
});

Bytes archive_of(std::string_view input) {
    if (input.starts_with("PK")) return to_bytes(input);
    test::Package package;
    for (const auto& [name, root] : kParts) {
        const std::string_view content = input.substr(0, input.find('\f'));
        package[name] = root.empty() ? std::string(content) : test::word_part(root, content);
        if (content.size() == input.size()) break;
        input.remove_prefix(content.size() + 1);
    }
    return test::zip_of(package, ZipWriter::Method::Stored);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Bytes archive = archive_of(as_text({data, size}));
    if (const auto imported = document::import_text("input.docx", archive, fuzz::kLimits))
        fuzz::require(is_valid_utf8(imported->text), "the text is UTF-8");
    return 0;
}
