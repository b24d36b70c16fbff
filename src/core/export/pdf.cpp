/*
 * Writes a PDF front to back, with each page as one picture scaled to fill it. `add_picture`
 * appends the three objects of a page at once, while the catalog, page tree and cross-reference
 * table wait for `finish`, when all pages are known. Every object's start is recorded as an offset
 * in the whole file, so bytes can be handed out early through `take_written` without upsetting the
 * table.
 */
#include "core/export/pdf.hpp"

#include <fmt/format.h>

#include <utility>

#include "base/deflate.hpp"
#include "base/number_text.hpp"
#include "core/export/jpeg.hpp"

namespace talvine::exporting {
namespace {

constexpr int kJpegQuality = 75;

// These two numbers are reserved from the start, because each page names the page tree as its
// parent long before the tree is written.
constexpr std::size_t kCatalog = 1;
constexpr std::size_t kPageTree = 2;
/// A page is three objects: itself, its picture and its content.
constexpr std::size_t kObjectsPerPage = 3;

// Without pages this is 3, after one page 6 and after two 9. It serves both for the next page and
// for the information object behind the last one.
constexpr std::size_t first_object_after(std::size_t page_count) {
    return kPageTree + 1 + kObjectsPerPage * page_count;
}

std::string literal_string(std::string_view text) {
    std::string literal = "(";
    for (const char c : text) {
        // A backslash goes before each special character, so `a(b` becomes `(a\(b)` and the
        // parenthesis cannot upset the string's end.
        if (c == '(' || c == ')' || c == '\\') literal += '\\';
        literal += c;
    }
    return literal + ')';
}

Result<Bytes> compress_rgb(const RgbaImage& page) {
    if (page.empty()) return fail("encode_failed", "A PDF page needs at least one pixel");
    // One row's buffer serves for all rows, and each call overwrites the row before.
    Bytes samples(std::size_t{page.width} * 3);
    return deflate_pieces(DeflateFormat::Zlib, page.height, [&](std::size_t y) -> ByteSpan {
        std::uint8_t* out = samples.data();
        for (const Rgba pixel : page.row(y)) {
            *out++ = pixel.r;
            *out++ = pixel.g;
            *out++ = pixel.b;
        }
        return samples;
    });
}

}  // namespace

PdfPages::PdfPages() {
    // The comment of high bytes tells programs that copy the file that it is binary.
    append("%PDF-1.7\n%\xE2\xE3\xCF\xD3\n");
}

PdfPages PdfPages::new_lossless() {
    PdfPages pages;
    pages.lossless_ = true;
    return pages;
}

void PdfPages::append(std::string_view text) {
    talvine::append(file_, as_bytes(text));
}

void PdfPages::begin_object(std::size_t number) {
    // Numbers do not arrive in order: the first page writes object 3 while 1 and 2 are still open.
    // Their slots stay 0 until `finish` fills them.
    if (offsets_.size() <= number) offsets_.resize(number + 1);
    offsets_[number] = offset();
    append(fmt::format("{} 0 obj\n", number));
}

void PdfPages::write_object(std::size_t number, std::string_view entries) {
    begin_object(number);
    append(fmt::format("<< {} >>\nendobj\n", entries));
}

void PdfPages::write_stream(std::size_t number, std::string_view entries, ByteSpan data) {
    begin_object(number);
    // The length covers the data alone, not the line break added before `endstream`.
    append(fmt::format("<< /Length {} {} >>\nstream\n", data.size(), entries));
    append(as_text(data));
    append("\nendstream\nendobj\n");
}

void PdfPages::add_picture(const PdfPicture& picture) {
    const std::size_t page = first_object_after(pages_.size());
    const std::size_t image = page + 1;
    const std::size_t content = page + 2;
    const std::string width = format_shortest(picture.page_width_points);
    const std::string height = format_shortest(picture.page_height_points);
    const bool jpeg = picture.encoding == PdfPicture::Encoding::Jpeg;

    write_object(page,
                 fmt::format("/Type /Page /MediaBox [0 0 {} {}] /Parent {} 0 R /Contents {} 0 R "
                             "/Resources << /XObject << /Im {} 0 R >> >>",
                             width, height, kPageTree, content, image));
    write_stream(
        image,
        fmt::format("/Type /XObject /Subtype /Image /Width {} /Height {} "
                    "/ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /{}",
                    picture.pixel_width, picture.pixel_height, jpeg ? "DCTDecode" : "FlateDecode"),
        picture.data);
    // A PDF image fills a unit square, so this matrix stretches it to the page's width and height.
    write_stream(content, "",
                 as_bytes(fmt::format("q\n{} 0 0 {} 0 0 cm\n/Im Do\nQ", width, height)));
    // Comes last, since the object numbers above are derived from the count of earlier pages.
    pages_.push_back(page);
}

Bytes PdfPages::take_written() {
    // Has to happen before the buffer is emptied, or later offsets would be too small by the bytes
    // handed out.
    taken_ += file_.size();
    return std::exchange(file_, {});
}

Bytes PdfPages::finish(std::span<const PdfInfoEntry> info) && {
    std::string info_link;
    if (!info.empty()) {
        std::vector<std::string> entries;
        for (const auto& [key, text] : info)
            entries.push_back(fmt::format("/{} {}", key, literal_string(text)));
        const std::size_t number = first_object_after(pages_.size());
        write_object(number, fmt::to_string(fmt::join(entries, " ")));
        info_link = fmt::format(" /Info {} 0 R", number);
    }
    std::vector<std::string> kids;
    for (const std::size_t page : pages_)
        kids.push_back(fmt::format("{} 0 R", page));
    write_object(kCatalog, fmt::format("/Type /Catalog /Pages {} 0 R", kPageTree));
    write_object(kPageTree, fmt::format("/Type /Pages /Kids [{}] /Count {}", fmt::join(kids, " "),
                                        kids.size()));

    const std::size_t table_offset = offset();
    append(fmt::format("xref\n0 {}\n0000000000 65535 f \n", offsets_.size()));
    // Entry 0 is the fixed line above, so the loop starts at object 1. Each entry must be exactly
    // 20 bytes, which is why a space stands before the line break.
    for (const std::size_t offset : std::span(offsets_).subspan(1))
        append(fmt::format("{:010} 00000 n \n", offset));
    // The size is the highest object number plus 1: 6 for one page without information, 7 with it.
    append(fmt::format("trailer\n<< /Size {} /Root {} 0 R{} >>\nstartxref\n{}\n%%EOF\n",
                       offsets_.size(), kCatalog, info_link, table_offset));
    return std::move(file_);
}

Result<> add_pdf_page(PdfPages& pages, const RgbaImage& page) {
    // Encoding is complete before the collector is touched, so a failure returns here with no
    // object begun. `data` also outlives the picture that refers to it.
    const Bytes data = TRY(pages.lossless() ? compress_rgb(page) : encode_jpeg(page, kJpegQuality));
    pages.add_picture({
        .encoding = pages.lossless() ? PdfPicture::Encoding::Zlib : PdfPicture::Encoding::Jpeg,
        .data = data,
        .pixel_width = page.width,
        .pixel_height = page.height,
        .page_width_points = static_cast<double>(page.width),
        .page_height_points = static_cast<double>(page.height),
    });
    return {};
}

Bytes write_pdf(PdfPages pages, const ExifResult& camera) {
    std::vector<PdfInfoEntry> info;
    // Without a camera summary the file gets no producer entry either.
    if (!camera.summary.empty()) info = {{"Producer", "Talvine"}, {"Subject", camera.summary}};
    return std::move(pages).finish(info);
}

}  // namespace talvine::exporting
