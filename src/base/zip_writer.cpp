/*
 * Sends each entry to the sink as a local header followed by its data, and collects the matching
 * directory header in memory until the end. Sizes and checksum are computed before the header goes
 * out, so nothing already written has to be patched. `offset_` counts the bytes that the sink has
 * accepted and supplies the position of each entry and of the directory. `finish` has to come
 * once, after the last `add`.
 */
#include "base/zip_writer.hpp"

#include <isa-l/crc.h>

#include <algorithm>

#include "base/deflate.hpp"
#include "base/little_endian.hpp"
#include "base/numeric.hpp"

namespace talvine {
namespace {

constexpr std::uint32_t kLocalHeaderSignature = 0x04034b50;
constexpr std::uint32_t kDirectoryHeaderSignature = 0x02014b50;
constexpr std::uint32_t kZip64EndSignature = 0x06064b50;
constexpr std::uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr std::uint32_t kEndSignature = 0x06054b50;

constexpr std::uint16_t kVersionDeflate = 20;
constexpr std::uint16_t kVersionZip64 = 45;
// The high byte names Unix as the host system, which gives the upper half of
// `kRegularFileAttributes` its meaning as a Unix file mode.
constexpr std::uint16_t kMadeOnUnix = 3 << 8 | kVersionZip64;
constexpr std::uint16_t kUtf8NameFlag = 1 << 11;
// Year 0 counted from 1980, month 1 from bit 5 up and day 1 in the low bits: 1 << 5 | 1 = 0x21.
constexpr std::uint16_t kDosDate1980 = 0x0021;
constexpr std::uint16_t kZip64ExtraId = 1;
constexpr std::uint32_t kRegularFileAttributes = 0100644U << 16;
// Two versions of 2 bytes, two disk numbers of 4 and four 8-byte values: 4 + 8 + 32 = 44. A field
// added to the record in `end_records` changes this sum.
constexpr std::uint64_t kZip64EndLength = 44;  // What follows the record's own length field.

// A field that holds its largest value says that the real one is in a ZIP64 record.
constexpr std::uint64_t kMax16 = 0xffff;
constexpr std::uint64_t kMax32 = 0xffffffff;

/// Appends little-endian fields. A value too large for its field saturates.
class Fields {
public:
    explicit Fields(Bytes& out) : out_(out) {}

    Fields& u16(std::uint64_t value) {
        return raw(little_endian::bytes_of(saturate_cast<std::uint16_t>(value)));
    }
    Fields& u32(std::uint64_t value) {
        return raw(little_endian::bytes_of(saturate_cast<std::uint32_t>(value)));
    }
    Fields& u64(std::uint64_t value) { return raw(little_endian::bytes_of(value)); }
    Fields& raw(ByteSpan bytes) {
        append(out_, bytes);
        return *this;
    }

private:
    Bytes& out_;
};

struct Entry {
    std::string_view name;
    ZipWriter::Method method;
    std::uint32_t crc;
    std::uint64_t size;
    std::uint64_t packed_size;
    std::uint64_t offset;

    // Equality counts as too large, since a true size of 0xffffffff in a 32-bit field would be
    // taken for the marker.
    [[nodiscard]] bool is_zip64() const { return std::max({size, packed_size, offset}) >= kMax32; }
};

Bytes zip64_extra(std::initializer_list<std::uint64_t> values) {
    Bytes extra;
    Fields fields(extra);
    // The length covers the values alone, not these two leading fields: 16 for a local header, 24
    // for a directory header.
    fields.u16(kZip64ExtraId).u16(values.size() * sizeof(std::uint64_t));
    for (const std::uint64_t value : values) {
        fields.u64(value);
    }
    return extra;
}

/// The run of fields that the local header and the directory header have in common.
void put_description(Fields& fields, const Entry& entry, const Bytes& extra) {
    const bool zip64 = entry.is_zip64();
    fields.u16(zip64 ? kVersionZip64 : kVersionDeflate).u16(kUtf8NameFlag);
    fields.u16(static_cast<std::uint16_t>(entry.method)).u16(0).u16(kDosDate1980).u32(entry.crc);
    // One large value moves both sizes to the extra field, even if only the offset is too large,
    // because the extra field always lists both. The order differs too: packed size comes first
    // here, while the extra field starts with the unpacked size.
    fields.u32(zip64 ? kMax32 : entry.packed_size).u32(zip64 ? kMax32 : entry.size);
    fields.u16(entry.name.size()).u16(extra.size());
}

Bytes local_header(const Entry& entry) {
    // A local header has no offset field, so its extra field carries only the two sizes.
    const Bytes extra = entry.is_zip64() ? zip64_extra({entry.size, entry.packed_size}) : Bytes{};
    Bytes header;
    Fields fields(header);
    put_description(fields.u32(kLocalHeaderSignature), entry, extra);
    fields.raw(as_bytes(entry.name)).raw(extra);
    return header;
}

void append_directory_header(Bytes& directory, const Entry& entry) {
    const Bytes extra =
        entry.is_zip64() ? zip64_extra({entry.size, entry.packed_size, entry.offset}) : Bytes{};
    Fields fields(directory);
    put_description(fields.u32(kDirectoryHeaderSignature).u16(kMadeOnUnix), entry, extra);
    fields.u16(0).u16(0).u16(0);  // Comment length, disk number, internal attributes.
    fields.u32(kRegularFileAttributes).u32(entry.is_zip64() ? kMax32 : entry.offset);
    fields.raw(as_bytes(entry.name)).raw(extra);
}

Bytes end_records(std::uint64_t count, std::uint64_t directory_offset,
                  std::uint64_t directory_size) {
    Bytes records;
    Fields fields(records);
    // The count has a 16-bit field in the last record and the other two values have 32-bit ones,
    // hence the different bounds. Reaching a bound is enough, as that value is the marker.
    if (count >= kMax16 || std::max(directory_offset, directory_size) >= kMax32) {
        fields.u32(kZip64EndSignature).u64(kZip64EndLength).u16(kMadeOnUnix).u16(kVersionZip64);
        fields.u32(0).u32(0).u64(count).u64(count).u64(directory_size).u64(directory_offset);
        // The ZIP64 end record starts right behind the directory, so a directory of 200 bytes at
        // offset 1000 puts it at 1200.
        fields.u32(kZip64LocatorSignature).u32(0).u64(directory_offset + directory_size).u32(1);
    }
    // Saturation writes the markers without a further test: a count of 70000 becomes 65535, which
    // sends the reader to the ZIP64 record above.
    fields.u32(kEndSignature).u16(0).u16(0).u16(count).u16(count);
    fields.u32(directory_size).u32(directory_offset).u16(0);
    return records;
}

Result<Bytes> deflate(ByteSpan content) {
    // Pieces of 1 GiB: content of 2.5 GiB makes three, the last of them half full. `piece` returns
    // views into `content` and copies nothing.
    constexpr std::size_t kPieceBytes = std::size_t{1} << 30;
    const auto piece = [&](std::size_t index) {
        const ByteSpan rest = content.subspan(index * kPieceBytes);
        return rest.first(std::min(rest.size(), kPieceBytes));
    };
    return deflate_pieces(DeflateFormat::Raw, div_ceil(content.size(), kPieceBytes), piece);
}

}  // namespace

Result<> ZipWriter::add(std::string_view name, ByteSpan content, Method method) {
    // A longer name would saturate its 16-bit length field, and the header would no longer agree
    // with the name bytes that follow it.
    if (name.size() > kMax16) return fail("encode_failed", "ZIP entry name is too long");
    Bytes deflated;
    if (method == Method::Deflated) deflated = TRY(deflate(content));
    // A view of either buffer, so `deflated` has to live until the data is written.
    const ByteSpan packed = method == Method::Deflated ? ByteSpan(deflated) : content;
    const Entry entry{.name = name,
                      .method = method,
                      .crc = crc32_gzip_refl(0, content.data(), content.size()),
                      .size = content.size(),
                      .packed_size = packed.size(),
                      .offset = offset_};
    TRY(write(local_header(entry)));
    TRY(write(packed));
    // Reached only after both writes succeed, so an entry that failed halfway is neither listed
    // nor counted.
    append_directory_header(directory_, entry);
    ++entry_count_;
    return {};
}

Result<> ZipWriter::finish() {
    // Built before the directory is written, because `offset_` is the directory's start only until
    // `write` moves it on.
    const Bytes end = end_records(entry_count_, offset_, directory_.size());
    TRY(write(directory_));
    return write(end);
}

Result<> ZipWriter::write(ByteSpan bytes) {
    if (const auto written = sink_(bytes); !written) {
        return fail("encode_failed", written.error().message);
    }
    offset_ += bytes.size();
    return {};
}

}  // namespace talvine
