#include "pdf/reader/whole_reads.hpp"

#include <Object.h>
#include <Stream.h>
#include <XRef.h>

#include <algorithm>
#include <ranges>
#include <string_view>
#include <vector>

#include "base/numeric.hpp"
#include "pdf/reader/nesting.hpp"
#include "pdf/reader/stream_data.hpp"

namespace talvine::pdf {
namespace {

/// Deflate makes at most this many bytes of each byte of its data: 258 of a code of two bits.
constexpr std::uint64_t kMostInflatedPerByte = 1032;

/// The entries of a font's descriptor that hold its program.
constexpr std::string_view kFontPrograms[] = {"FontFile", "FontFile2", "FontFile3"};

/// Whether `data` may decode to more than `limit` bytes: data stored as it is lies in the file,
/// which is held already, deflated data gives at most so much of what it takes, and decryption
/// gives no more than it takes.
bool may_exceed(Stream& data, std::uint64_t limit) {
    BaseStream* const stored = data.getBaseStream();
    int inflations = 0;
    for (Stream* filter = &data; filter != stored; filter = filter->getNextStream()) {
        if (!filter) return true;
        if (filter->getKind() == strCrypt) continue;
        if (filter->getKind() != strFlate || ++inflations > 1) return true;
    }
    return inflations > 0 &&
           saturate_cast<std::uint64_t>(stored->getLength()) > limit / kMostInflatedPerByte;
}

/// Whether a JPEG 2000 filter among those of `data` takes more than `limit` bytes. Such a filter
/// reads all that lies beneath it as it starts, wherever it stands, so that the data beneath each
/// is counted before the data over it, the deepest first: counting never goes through a filter
/// that would read too much.
bool code_beyond(Stream& data, std::uint64_t limit) {
    std::vector<Stream*> codes;
    for (Stream* filter = &data; filter && filter != data.getBaseStream();
         filter = filter->getNextStream()) {
        if (filter->getKind() == strJPX && filter->getNextStream())
            codes.push_back(filter->getNextStream());
    }
    return std::ranges::any_of(std::views::reverse(codes), [&](Stream* code) {
        return may_exceed(*code, limit) && decoded_size(*code, limit) > limit;
    });
}

/// Whether `data` decodes to more than `limit` bytes.
bool decodes_beyond(Stream& data, std::uint64_t limit) {
    return code_beyond(data, limit) ||
           (may_exceed(data, limit) && decoded_size(data, limit) > limit);
}

}  // namespace

void WholeReads::look_into(const Object& object) {
    if (too_much_) return;
    // Poppler reads the code of a JPEG 2000 image whole, as it comes from the filters beneath.
    if (object.isStream() && code_beyond(*object.getStream(), limit_)) too_much_ = true;
    walk_nesting(object, *this);
}

void WholeReads::array(const Object& array) {
    if (array.arrayGetLength() >= 2 && array.arrayGetNF(0).isName("ICCBased"))
        count(array.arrayGetNF(1));
}

bool WholeReads::entry(Dict&, std::string_view key, const Object& value) {
    if (std::ranges::find(kFontPrograms, key) == std::end(kFontPrograms)) return true;
    count(value);
    return false;
}

void WholeReads::count(const Object& entry) {
    if (!entry.isRef() || !counted_.insert(entry.getRef()).second) return;
    const Object data = entry.fetch(&xref_);
    if (data.isStream() && decodes_beyond(*data.getStream(), limit_)) too_much_ = true;
}

}  // namespace talvine::pdf
