#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.hpp"
#include "base/result.hpp"
#include "core/export/exif.hpp"
#include "core/imaging/image.hpp"

namespace talvine::exporting {

/// An encoded RGB picture and the page that it is stretched over.
struct PdfPicture {
    enum class Encoding { Jpeg, Zlib };

    Encoding encoding = Encoding::Jpeg;
    ByteSpan data;
    std::uint32_t pixel_width = 0;
    std::uint32_t pixel_height = 0;
    double page_width_points = 0;
    double page_height_points = 0;
};

/// An entry of the document information, such as {"Creator", "Talvine"}. The text is ASCII.
struct PdfInfoEntry {
    std::string_view key;
    std::string text;
};

/// A PDF in the making, one full-page picture a page. It keeps only the compressed pictures, and
/// none of those that have been taken.
class PdfPages {
public:
    /// A collector whose pages are JPEGs.
    PdfPages();
    /// A collector whose pages keep their exact samples.
    static PdfPages new_lossless();

    bool lossless() const { return lossless_; }

    void add_picture(const PdfPicture& picture);
    /// The start of the file, as far as it is written, which the collector then forgets: a long
    /// document can thereby go to its file page by page.
    Bytes take_written();
    /// The finished file, or the rest of it after what was taken. Without `info` it has no
    /// information dictionary.
    Bytes finish(std::span<const PdfInfoEntry> info) &&;

private:
    /// Where the next byte goes in the whole file.
    std::size_t offset() const { return taken_ + file_.size(); }
    void append(std::string_view text);
    void begin_object(std::size_t number);
    void write_object(std::size_t number, std::string_view entries);
    void write_stream(std::size_t number, std::string_view entries, ByteSpan data);

    /// What follows the `taken_` bytes that were taken.
    Bytes file_;
    std::size_t taken_ = 0;
    /// Where each object starts in the file, by object number.
    std::vector<std::size_t> offsets_;
    /// The object numbers of the pages.
    std::vector<std::size_t> pages_;
    bool lossless_ = false;
};

/// Encodes a finished page and appends it, one pixel a point, without its alpha. After an
/// `encode_failed` the collector is as it was.
Result<> add_pdf_page(PdfPages& pages, const RgbaImage& page);

/// The finished file, with the camera summary as its subject if there is one.
Bytes write_pdf(PdfPages pages, const ExifResult& camera);

}  // namespace talvine::exporting
