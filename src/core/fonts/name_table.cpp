/*
 * Reads the names of a font straight from the bytes of its name table. The constructor walks the
 * records once and keeps views of the usable texts; the other methods pick records by name id and
 * decode them on each call. A text that is not valid UTF-16 decodes to an empty string, which
 * stands for no name.
 */
#include "core/fonts/name_table.hpp"

#include <algorithm>

#include "base/big_endian.hpp"
#include "base/unicode.hpp"
#include "base/utf.hpp"

namespace talvine::fonts {
namespace {

enum NameId : std::uint16_t {
    Family = 1,
    FullName = 4,
    PostScriptName = 6,
    TypographicFamily = 16,
};

constexpr std::uint16_t kUnicodePlatform = 0;
constexpr std::uint16_t kMacintoshPlatform = 1;
constexpr std::uint16_t kWindowsPlatform = 3;
constexpr std::uint16_t kChinese = 0x0804;
constexpr std::uint16_t kEnglish = 0x0409;

/// Big-endian UTF-16; empty when it is malformed.
std::string decode(ByteSpan bytes) {
    std::u16string units;
    for (std::size_t at = 0; at + 2 <= bytes.size(); at += 2) {
        units.push_back(big_endian::u16_at(bytes, at));
    }
    // The round trip finds bad input: a lone surrogate has no valid UTF-8 form, so different units
    // come back. An odd last byte is ignored.
    std::string text = to_utf8(units);
    return to_utf16(text) == units ? text : "";
}

}  // namespace

NameTable::NameTable(ByteSpan table) {
    constexpr std::size_t kHeaderBytes = 6;
    constexpr std::size_t kRecordBytes = 12;
    if (table.size() < kHeaderBytes) return;

    // The declared count is capped by the records that fit: a table of 30 bytes has room for (30 -
    // 6) / 12 = 2.
    const std::size_t count = std::min<std::size_t>(big_endian::u16_at(table, 2),
                                                    (table.size() - kHeaderBytes) / kRecordBytes);
    const std::size_t storage = big_endian::u16_at(table, 4);
    for (std::size_t i = 0; i < count; ++i) {
        const auto field = [&](std::size_t number) {
            return big_endian::u16_at(table, kHeaderBytes + i * kRecordBytes + 2 * number);
        };
        const std::uint16_t platform = field(0);
        const std::uint16_t encoding = field(1);
        const std::uint16_t language = field(2);
        const std::uint16_t name_id = field(3);
        const std::size_t length = field(4);
        const std::size_t start = storage + field(5);
        if (start + length > table.size()) continue;

        const ByteSpan text = table.subspan(start, length);
        if (platform == kUnicodePlatform) {
            // Language 0 is neither Chinese nor English, so display_name uses such a name only as
            // a last resort.
            records_.push_back({name_id, 0, text});
        } else if (platform == kWindowsPlatform && encoding <= 1) {
            records_.push_back({name_id, language, text});
        } else if (platform == kMacintoshPlatform && name_id == PostScriptName) {
            macintosh_postscript_name_ = text;
        }
    }
}

std::optional<std::string> NameTable::display_name() const {
    std::optional<std::string> chinese;
    std::optional<std::string> english;
    std::optional<std::string> other;
    for (const Record& record : records_) {
        if (record.name_id != FullName) continue;
        std::string name = decode(record.utf16);
        if (is_blank(name)) continue;
        // Of several Chinese or English names the last one counts, of the others the first. Only
        // the exact ids match: 0x0404, also Chinese, is among the others.
        if (record.language == kChinese) {
            chinese = std::move(name);
        } else if (record.language == kEnglish) {
            english = std::move(name);
        } else if (!other) {
            other = std::move(name);
        }
    }
    if (chinese && english && chinese != english) return *chinese + " (" + *english + ")";
    return chinese ? chinese : english ? english : other;
}

std::vector<std::string> NameTable::family_names() const {
    constexpr std::size_t kMaxNames = 64;
    constexpr std::size_t kMaxNameBytes = 512;
    std::vector<std::string> names;
    for (const Record& record : records_) {
        const bool is_family = record.name_id == Family || record.name_id == TypographicFamily;
        // The limit is on encoded bytes, so 512 allow 256 UTF-16 units. Names that decode to
        // nothing use up places too, as they are removed only afterwards.
        if (is_family && record.utf16.size() <= kMaxNameBytes && names.size() < kMaxNames) {
            names.push_back(decode(record.utf16));
        }
    }
    std::erase(names, "");
    return names;
}

std::string NameTable::postscript_name() const {
    const auto record = std::ranges::find(records_, PostScriptName, &Record::name_id);
    // The Macintosh name counts only when there is no Unicode record.
    if (record != records_.end()) return decode(record->utf16);
    return to_valid_utf8(as_text(macintosh_postscript_name_));
}

}  // namespace talvine::fonts
