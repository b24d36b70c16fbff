/*
 * Exercises font name decoding and the catalog that finds, pages and hands out fonts from a user
 * directory, the system and the bundled set. Byte builders assemble name tables and a font
 * collection in memory out of the built-in fonts. The catalog tests write such bytes to a
 * temporary directory, search it, and pass an id from the results to read_font. A catalog keeps
 * its first listing, so a file added later shows up only after a search that asks for a refresh.
 */
#include "core/fonts/local_fonts.hpp"

#include <gtest/gtest.h>

#include "base/big_endian.hpp"
#include "core/fonts/builtin_font_data.hpp"
#include "core/fonts/font_face.hpp"
#include "core/fonts/name_table.hpp"
#include "core/fonts/shipped_fonts.hpp"
#include "support/paths.hpp"
#include "support/results.hpp"
#include "support/temp_dir.hpp"

namespace talvine::local_fonts {
namespace {

using test::must;
using test::outcome;

constexpr std::uint64_t kLimit = 1 << 20;
const FontSearch kUserFonts{.source = FontSource::User};

/// A collection of the given font files, each table offset moved to where its file now starts.
Bytes collection_of(std::initializer_list<ByteSpan> files) {
    Bytes header = to_bytes("ttcf");
    big_endian::append_u32(header, 0x10000);
    big_endian::append_u32(header, files.size());
    Bytes body;
    for (ByteSpan file : files) {
        // The collection header takes 12 bytes plus a 4-byte offset per file. With two files the
        // first starts at 20, and the second at 20 plus the length of the first.
        const std::size_t start = 12 + 4 * files.size() + body.size();
        big_endian::append_u32(header, start);
        const std::size_t tables = big_endian::u16_at(file, 4);
        append(body, file.first(12));
        // A table record is 16 bytes: 8 of tag and checksum, 4 of offset, 4 of length. Only the
        // offset depends on where the file sits, so the other parts are copied unchanged.
        for (std::size_t at = 12; at < 12 + 16 * tables; at += 16) {
            append(body, file.subspan(at, 8));
            // Offsets in a collection count from the start of the whole collection, not from the
            // face they belong to.
            big_endian::append_u32(body, big_endian::u32_at(file, at + 8) + start);
            append(body, file.subspan(at + 12, 4));
        }
        append(body, file.subspan(12 + 16 * tables));
    }
    append(header, body);
    return header;
}

// The text is held already encoded for its platform. The field order matters, because name_table
// unpacks records by position.
struct NameRecord {
    std::uint16_t platform;
    std::uint16_t language;
    std::uint16_t name_id;
    Bytes text;
};

// Name id 4 on platform 3 is the Windows full name, stored as big-endian UTF-16, so "Hand" takes 8
// bytes.
NameRecord full_name(std::uint16_t windows_language, std::u16string_view name) {
    NameRecord record{.platform = 3, .language = windows_language, .name_id = 4};
    for (const char16_t unit : name)
        big_endian::append_u16(record.text, unit);
    return record;
}

Bytes name_table(const std::vector<NameRecord>& records) {
    Bytes table;
    Bytes storage;
    const auto append_fields = [&](std::initializer_list<std::size_t> fields) {
        for (const std::size_t field : fields)
            big_endian::append_u16(table, field);
    };
    // The last field tells where the strings begin: after 6 header bytes and 12 per record, so at
    // 42 for three records.
    append_fields({0, records.size(), 6 + 12 * records.size()});
    for (const auto& [platform, language, name_id, text] : records) {
        // The storage size is read before the text is appended, which makes it the offset of this
        // record's own string.
        append_fields({platform, 0, language, name_id, text.size(), storage.size()});
        append(storage, text);
    }
    append(table, storage);
    return table;
}

TEST(FontNames, ChineseAndEnglishComeFirstAndThePostScriptNameLast) {
    const NameRecord chinese = full_name(0x0804, u"手写");
    const NameRecord english = full_name(0x0409, u"Hand");
    const NameRecord french = full_name(0x040C, u"Main");
    const NameRecord macintosh{.platform = 1, .name_id = 6, .text = to_bytes("Hand-Regular")};
    // In turn: record order does not matter, equal Chinese and English names are written once, a
    // blank English name gives way to another language, and the PostScript name (id 6) serves when
    // there is no full name.
    const std::pair<std::vector<NameRecord>, std::string> cases[] = {
        {{french, english, chinese}, "手写 (Hand)"},
        {{full_name(0x0804, u"Hand"), english}, "Hand"},
        {{full_name(0x0409, u" "), french, macintosh}, "Main"},
        {{macintosh}, "Hand-Regular"},
    };
    for (const auto& [records, expected] : cases) {
        const Bytes table = name_table(records);
        const fonts::NameTable names(table);
        EXPECT_EQ(names.display_name().value_or(names.postscript_name()), expected);
    }
}

TEST(LocalFonts, PagesADirectoryWithStableIds) {
    const test::TempDir dir;
    dir.write("b.ttf", as_text(fonts::data::handlee()));
    // The subdirectory and the upper-case extension must not hide this font.
    dir.write("nested/a.TTF", as_text(fonts::data::caveat()));
    dir.write("copy.ttf", as_text(fonts::data::handlee()));
    dir.write("junk.ttf", "not a font");
    LocalFontCatalog catalog({}, kLimit, dir.path());

    const LocalFontList first =
        must(catalog.search_fonts({.source = FontSource::User, .limit = 2}));
    ASSERT_EQ(first.fonts.size(), 2u);
    EXPECT_EQ(first.fonts[0].name, "Caveat Regular");
    // The two copies of one font count separately and junk.ttf is left out, so four files give
    // three entries.
    EXPECT_EQ(first.total, 3u);
    EXPECT_EQ(first.next_offset, 2u);
    EXPECT_EQ(first.user_dir, dir.path());

    const LocalFontList last =
        must(catalog.search_fonts({.source = FontSource::User, .offset = 2}));
    ASSERT_EQ(last.fonts.size(), 1u);
    // The copies share their bytes but not their id, otherwise one of them could not be chosen.
    EXPECT_NE(last.fonts[0].id, first.fonts[1].id);
    EXPECT_FALSE(last.next_offset);

    dir.write("later.ttf", as_text(fonts::data::kalam()));
    EXPECT_EQ(must(catalog.search_fonts(kUserFonts)).total, 3u);
    const auto refreshed =
        must(catalog.search_fonts({.source = FontSource::User, .refresh = true}));
    EXPECT_EQ(refreshed.total, 4u);
    // The whole entry is compared, id included: an id handed out before a refresh still names the
    // same font.
    EXPECT_EQ(refreshed.fonts[0], first.fonts[0]);
}

TEST(LocalFonts, HandsOutOneFaceOfACollection) {
    const test::TempDir dir;
    dir.write("pair.ttc",
              as_text(collection_of({fonts::data::handlee(), fonts::data::math_symbol()})));
    LocalFontCatalog catalog({}, kLimit, dir.path());

    // The query matches despite its outer spaces and its mixed case.
    const auto found = must(catalog.search_fonts({" MATH symbol ", FontSource::User}));
    ASSERT_EQ(found.total, 1u);
    const LocalFontFile file = must(catalog.read_font(found.fonts[0].id));
    // The number is the place of the face in the collection, counted from 1.
    EXPECT_EQ(file.entry.filename, "pair-2.ttf");
    // Only the chosen face is handed out, so the result is no larger than the file that went in.
    EXPECT_LE(file.bytes.size(), fonts::data::math_symbol().size());
    EXPECT_TRUE(fonts::has_visible_glyph(*must(fonts::parse_font(file.bytes)), U'ℝ'));

    // Reading goes back to the disk. The id is still known after the file is gone, hence a
    // different message from the one for an unknown id.
    std::filesystem::remove(dir / "pair.ttc");
    EXPECT_EQ(outcome(catalog.read_font(found.fonts[0].id)),
              "invalid_font: Font is unavailable or exceeds the upload limit");
}

TEST(LocalFonts, ShippedFontsAreFoundByFamilyButNotHandedOut) {
    LocalFontCatalog catalog({std::string(fonts::kDefaultFont)}, kLimit, std::nullopt);
    catalog.with_shipped_font_dir(test::font_assets_dir());
    EXPECT_EQ(must(catalog.search_fonts({"qingchuan", FontSource::Bundled})).total, 1u);
    EXPECT_EQ(outcome(catalog.read_font(fonts::kDefaultFont)),
              "invalid_font: Choose a user or system font ID");
    EXPECT_EQ(outcome(catalog.read_font("system:0")),
              "invalid_font: Unknown local font ID. Search or refresh the catalog.");
    // A limit past the range is refused, not lowered to 100.
    EXPECT_EQ(outcome(catalog.search_fonts({.limit = 101})),
              "invalid_font: Font search limit must be 1..100");
}

TEST(LocalFonts, ABadPersonalDirectoryLeavesSystemFontsUsable) {
    // The constructor accepts the relative path; the refusal comes with each request for user
    // fonts.
    LocalFontCatalog catalog({}, kLimit, "relative");
    const std::string refusal = "invalid_font: TALVINE_USER_FONT_DIR must be an absolute directory";
    EXPECT_EQ(outcome(catalog.search_fonts(kUserFonts)), refusal);
    EXPECT_EQ(outcome(catalog.read_font("user:0")), refusal);

    // With no source named, the search passes over the bad directory. It needs an installed font
    // that matches the query.
    const LocalFontList all = must(catalog.search_fonts({.query = "dejavu"}));
    EXPECT_GT(all.total, 0u);
    EXPECT_FALSE(all.user_dir);
}

}  // namespace
}  // namespace talvine::local_fonts
