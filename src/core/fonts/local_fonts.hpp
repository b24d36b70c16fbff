#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.hpp"
#include "base/json/fwd.hpp"
#include "base/result.hpp"

/// The fonts of this machine, offered as handwriting fonts. Every error is `invalid_font`.
namespace talvine::local_fonts {

/// In the order in which fonts are listed.
enum class FontSource { Bundled, User, System };

struct FontEntry {
    /// Stays the same for as long as the font's file stays where it is.
    std::string id;
    std::string name;
    /// The name under which the font is handed out.
    std::string filename;
    FontSource source = FontSource::Bundled;

    bool operator==(const FontEntry&) const = default;
};

struct FontSearch {
    std::string query;
    /// All sources when absent.
    std::optional<FontSource> source;
    std::uint64_t offset = 0;
    /// 1..100; 20 when absent.
    std::optional<std::uint64_t> limit;
    /// Looks at the directories again first.
    bool refresh = false;
};

/// One page of a search.
struct LocalFontList {
    std::vector<FontEntry> fonts;
    /// The matches on all pages.
    std::uint64_t total = 0;
    std::optional<std::uint64_t> next_offset;
    /// The personal font directory, when it can be used.
    std::optional<std::filesystem::path> user_dir;
};

/// The request for one font's file.
struct FontId {
    std::string id;
};

struct LocalFontFile {
    FontEntry entry;
    /// A font of a single face, also when it came from a collection.
    Bytes bytes;
};

json::Enumeration<FontSource> describe(json::Tag<FontSource>);
json::Record<FontEntry> describe(json::Tag<FontEntry>);
json::Record<FontSearch> describe(json::Tag<FontSearch>);
json::Record<LocalFontList> describe(json::Tag<LocalFontList>);
json::Record<FontId> describe(json::Tag<FontId>);

/// `TALVINE_USER_FONT_DIR`, else Talvine/fonts in the per-user data directory.
std::optional<std::filesystem::path> user_font_dir();

struct FontListing;

/// Lists the directories on first use and on request. Calls block, and may come from any thread.
class LocalFontCatalog {
public:
    /// `shipped_fonts` are file names; `max_font_bytes` is the largest file handed out.
    LocalFontCatalog(std::vector<std::string> shipped_fonts, std::uint64_t max_font_bytes,
                     std::optional<std::filesystem::path> user_dir = user_font_dir());
    ~LocalFontCatalog();

    /// Where the shipped fonts are, so that their family names can be searched too.
    LocalFontCatalog& with_shipped_font_dir(std::filesystem::path dir);

    Result<LocalFontList> search_fonts(const FontSearch& search);
    Result<LocalFontFile> read_font(std::string_view id);

private:
    /// Call with the mutex held.
    const FontListing& listing(bool refresh);

    std::vector<std::string> shipped_fonts_;
    std::optional<std::filesystem::path> shipped_dir_;
    std::optional<std::filesystem::path> user_dir_;
    std::uint64_t max_font_bytes_;
    std::mutex mutex_;
    std::unique_ptr<const FontListing> listing_;
};

}  // namespace talvine::local_fonts
