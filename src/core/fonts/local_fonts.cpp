/*
 * Answers searches for local fonts and hands out single font files, both from one cached listing
 * of the font directories. The first search or read makes the listing, and it stays until a search
 * asks for a refresh; reading never renews it. One mutex covers the listing and the shipped
 * directory. It is held while directories are scanned and files are read, so callers wait for each
 * other.
 */
#include "core/fonts/local_fonts.hpp"

#include <algorithm>

#include "base/json/record.hpp"
#include "base/numeric.hpp"
#include "base/strings.hpp"
#include "base/unicode.hpp"
#include "core/fonts/font_face.hpp"
#include "core/fonts/font_listing.hpp"
#include "platform/environment.hpp"

namespace talvine::local_fonts {
namespace {

constexpr std::uint64_t kDefaultPageSize = 20;
constexpr std::uint64_t kMaxPageSize = 100;

}  // namespace

json::Enumeration<FontSource> describe(json::Tag<FontSource>) {
    return json::enumeration<FontSource>("FontSource", {{FontSource::Bundled, "bundled"},
                                                        {FontSource::User, "user"},
                                                        {FontSource::System, "system"}});
}

json::Record<FontEntry> describe(json::Tag<FontEntry>) {
    return json::record("FontEntry", json::required("id", &FontEntry::id),
                        json::required("name", &FontEntry::name),
                        json::required("filename", &FontEntry::filename),
                        json::required("source", &FontEntry::source));
}

json::Record<FontSearch> describe(json::Tag<FontSearch>) {
    return json::record("LocalFontQuery", json::defaulted("query", &FontSearch::query),
                        json::defaulted("source", &FontSearch::source),
                        json::defaulted("offset", &FontSearch::offset),
                        json::defaulted("limit", &FontSearch::limit),
                        json::defaulted("refresh", &FontSearch::refresh));
}

json::Record<LocalFontList> describe(json::Tag<LocalFontList>) {
    return json::record("LocalFontList", json::required("fonts", &LocalFontList::fonts),
                        json::required("total", &LocalFontList::total),
                        json::optional("next_offset", &LocalFontList::next_offset),
                        json::optional("user_dir", &LocalFontList::user_dir));
}

json::Record<FontId> describe(json::Tag<FontId>) {
    return json::record("FontId", json::required("id", &FontId::id));
}

std::optional<std::filesystem::path> user_font_dir() {
    // The configured path is taken as it is; Talvine/fonts is appended only to the data directory.
    if (auto configured = platform::non_empty_env("TALVINE_USER_FONT_DIR")) return *configured;
    if (auto data = platform::local_data_dir()) return *data / "Talvine" / "fonts";
    return std::nullopt;
}

LocalFontCatalog::LocalFontCatalog(std::vector<std::string> shipped_fonts,
                                   std::uint64_t max_font_bytes,
                                   std::optional<std::filesystem::path> user_dir)
    : shipped_fonts_(std::move(shipped_fonts)),
      user_dir_(std::move(user_dir)),
      max_font_bytes_(max_font_bytes) {}

// Defined here because the header only declares FontListing, and unique_ptr needs the complete
// type to delete it.
LocalFontCatalog::~LocalFontCatalog() = default;

// A listing that already exists is kept, so set the directory before the first search, or refresh
// afterwards.
LocalFontCatalog& LocalFontCatalog::with_shipped_font_dir(std::filesystem::path dir) {
    const std::scoped_lock lock(mutex_);
    shipped_dir_ = std::move(dir);
    return *this;
}

const FontListing& LocalFontCatalog::listing(bool refresh) {
    if (!listing_ || refresh) {
        // The new listing is complete before it replaces the old one, which is then destroyed.
        // References to a listing must therefore not be used after the lock is released.
        listing_ = std::make_unique<const FontListing>(
            list_local_fonts(shipped_fonts_, shipped_dir_, user_dir_, max_font_bytes_));
    }
    return *listing_;
}

Result<LocalFontList> LocalFontCatalog::search_fonts(const FontSearch& search) {
    const std::uint64_t limit = search.limit.value_or(kDefaultPageSize);
    if (limit < 1 || limit > kMaxPageSize) {
        return fail("invalid_font", "Font search limit must be 1..100");
    }
    const std::string query = to_lower(trim(search.query));

    const std::scoped_lock lock(mutex_);
    const FontListing& fonts = listing(search.refresh);
    // Only a search limited to user fonts fails for want of the personal directory. Other searches
    // go on and leave user_dir out of the page.
    if (search.source == FontSource::User) TRY(fonts.user_dir);

    LocalFontList page;
    for (const ListedFont& font : fonts.entries) {
        if (search.source && font.entry.source != search.source) continue;
        if (!contains(font.search_text, query)) continue;
        // Here total is still the number of matches before this one. Counting goes on after the
        // page is full: with offset 20, limit 20 and 50 matches, the page gets matches 20 to 39,
        // total ends at 50 and next_offset is 40.
        if (page.total >= search.offset && page.fonts.size() < limit) {
            page.fonts.push_back(font.entry);
        }
        ++page.total;
    }
    const std::uint64_t end = saturating_add(search.offset, page.fonts.size());
    if (end < page.total) page.next_offset = end;
    if (fonts.user_dir) page.user_dir = *fonts.user_dir;
    return page;
}

Result<LocalFontFile> LocalFontCatalog::read_font(std::string_view id) {
    const std::scoped_lock lock(mutex_);
    const FontListing& fonts = listing(false);
    if (id.starts_with("user:")) TRY(fonts.user_dir);

    const auto font = std::ranges::find_if(
        fonts.entries, [&](const ListedFont& listed) { return listed.entry.id == id; });
    if (font == fonts.entries.end()) {
        return fail("invalid_font", "Unknown local font ID. Search or refresh the catalog.");
    }
    if (!font->face) return fail("invalid_font", "Choose a user or system font ID");

    // The listing may be older than the file on disk, so the face is read and checked anew.
    std::optional<Bytes> bytes = read_face_file(*font->face, max_font_bytes_);
    if (!bytes) return fail("invalid_font", "Font is unavailable or exceeds the upload limit");
    if (bytes->size() > max_font_bytes_) {
        return fail("invalid_font", "Font exceeds the upload limit");
    }
    // The parsed font is dropped; only a failure matters here. Before :: the name fonts means the
    // namespace, since that lookup ignores the variable.
    TRY(fonts::parse_font(*bytes));
    return LocalFontFile{font->entry, *std::move(bytes)};
}

}  // namespace talvine::local_fonts
