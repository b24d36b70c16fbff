/*
 * Lists shipped fonts, those below the personal directory and those that fontconfig reports for
 * the system. Each file found is read, its faces are classified by their tables, and every usable
 * face gets an entry with an id, its names and its location. `read_face_file` takes such a
 * location, repeats the classification and returns the bytes of a standalone font. Files and faces
 * that cannot be used are skipped without an error; only the personal directory reports why it
 * failed.
 */
#include "core/fonts/font_listing.hpp"

#include <fmt/format.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <array>
#include <set>
#include <tuple>

#include "base/big_endian.hpp"
#include "base/json/record.hpp"
#include "base/sha256.hpp"
#include "base/strings.hpp"
#include "base/unicode.hpp"
#include "base/utf.hpp"
#include "core/fonts/name_table.hpp"
#include "core/fonts/sfnt.hpp"
#include "core/fonts/sfnt_writer.hpp"
#include "platform/file.hpp"

namespace talvine::local_fonts {
namespace {

namespace fs = std::filesystem;
namespace sfnt = fonts::sfnt;

/// Collections may exceed the limit for one font, but a file is read whole to be listed.
constexpr std::uint64_t kMaxFileBytes = 512 * 1024 * 1024;

using FileSet = std::set<fs::path>;

bool has_font_extension(const fs::path& file) {
    constexpr std::array<std::string_view, 4> kExtensions{".ttf", ".otf", ".ttc", ".otc"};
    return is_one_of(to_ascii_lower(file.extension().string()), kExtensions);
}

Result<fs::path> open_user_dir(const std::optional<fs::path>& dir) {
    if (!dir) return fail("invalid_font", "Set TALVINE_USER_FONT_DIR to a writable directory");
    if (!dir->is_absolute()) {
        return fail("invalid_font", "TALVINE_USER_FONT_DIR must be an absolute directory");
    }
    // Creates the directory if need be and lists it once, only to find out now whether it can be
    // read; the listing itself is dropped.
    const auto listed =
        platform::create_dirs(*dir).and_then([&] { return platform::list_directory(*dir); });
    if (!listed) {
        return fail("invalid_font",
                    fmt::format("Cannot open personal font directory {}: {}",
                                to_valid_utf8(dir->string()), listed.error().message()));
    }
    return *dir;
}

FileSet font_files_below(const fs::path& dir) {
    FileSet files;
    std::error_code error;
    fs::recursive_directory_iterator entry(dir, fs::directory_options::skip_permission_denied,
                                           error);
    // An error ends the walk, and the files found up to then are kept. Symbolic links to
    // directories are not followed, since that option is not set.
    for (; !error && entry != fs::end(entry); entry.increment(error)) {
        if (has_font_extension(entry->path())) files.insert(entry->path());
    }
    return files;
}

/// A fresh configuration each time, so that a refresh sees fonts installed since.
FileSet system_font_files() {
    FileSet files;
    // The font set and its strings belong to the configuration, which must outlive the loop; the
    // paths are copied out of it. If loading fails, no system fonts are listed.
    const std::unique_ptr<FcConfig, decltype(&FcConfigDestroy)> config(FcInitLoadConfigAndFonts(),
                                                                       FcConfigDestroy);
    const FcFontSet* set = config ? FcConfigGetFonts(config.get(), FcSetSystem) : nullptr;
    for (int i = 0; set && i < set->nfont; ++i) {
        FcChar8* name = nullptr;
        if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &name) != FcResultMatch) continue;
        const fs::path file = reinterpret_cast<const char*>(name);
        if (has_font_extension(file)) files.insert(file);
    }
    return files;
}

/// A face that can be handed out.
struct UsableFace {
    sfnt::Directory directory;
    std::string_view extension;
};

std::optional<UsableFace> classify(ByteSpan file, std::uint32_t index, std::uint64_t max_bytes) {
    auto directory = sfnt::read_face(file, index);
    if (!directory) return std::nullopt;
    const auto has = [&](std::string_view tag) { return !directory->find(tag).empty(); };
    const std::string_view extension = has("glyf")                  ? "ttf"
                                       : has("CFF ") || has("CFF2") ? "otf"
                                                                    : "";
    // A face of a collection is measured as the single file it would be written to, so a small
    // face passes even when its collection is over the limit.
    const std::uint64_t size =
        sfnt::is_collection(file) ? sfnt::written_size(*directory) : file.size();
    if (extension.empty() || size > max_bytes) return std::nullopt;
    return UsableFace{*std::move(directory), extension};
}

// Hashes the path and the face index, so the id survives a refresh but changes when the file is
// moved. The 24 hexadecimal digits keep 96 bits of the digest.
std::string stable_id(FontSource source, const FaceLocation& face) {
    constexpr std::size_t kDigits = 24;
    Bytes key = to_bytes(face.file.string());
    big_endian::append_u32(key, face.index);
    return fmt::format("{}:{}", json::name_of(source), sha256_hex(key).substr(0, kDigits));
}

void list_faces(const fs::path& path, FontSource source, std::uint64_t max_bytes,
                std::vector<ListedFont>& entries) {
    const auto file = platform::read_file(path, kMaxFileBytes);
    if (!file) return;
    const std::string file_name = to_valid_utf8(path.filename().string());
    const std::string stem = to_valid_utf8(path.stem().string());
    for (std::uint32_t index = 0; index < sfnt::face_count(*file); ++index) {
        const auto usable = classify(*file, index, max_bytes);
        if (!usable) continue;

        const fonts::NameTable names(usable->directory.find("name"));
        const FaceLocation face{path, index};
        // The second face of `fonts.ttc`, if it has a `glyf` table, gets the file name
        // `fonts-2.ttf`; a plain file keeps its own.
        const FontEntry entry{
            .id = stable_id(source, face),
            .name = names.display_name().value_or(names.postscript_name()),
            .filename = sfnt::is_collection(*file)
                            ? fmt::format("{}-{}.{}", stem, index + 1, usable->extension)
                            : file_name,
            .source = source,
        };
        const std::array all_names{entry.name, join(names.family_names(), " "), file_name,
                                   entry.filename, names.postscript_name()};
        entries.push_back({entry, to_lower(join(all_names, " ")), face});
    }
}

/// Reads only the table directory and the names: shipped fonts are large.
platform::OsResult<std::vector<std::string>> shipped_family_names(const fs::path& path) {
    constexpr std::size_t kDirectoryBytes = 4096;
    constexpr std::uint32_t kMaxNameTableBytes = 65536;

    platform::File file = TRY(platform::File::open(path, platform::Links::Refuse));
    Bytes head(kDirectoryBytes);
    // A read may return fewer bytes than the buffer holds, so it is cut to what arrived before the
    // table is looked up.
    head.resize(TRY(file.read(head)));
    const auto range = sfnt::locate_table(head, "name");
    // A font without a name table, or with one over 64 KiB, yields no names instead of an error.
    if (!range || range->length > kMaxNameTableBytes) return std::vector<std::string>{};

    Bytes table(range->length);
    TRY(file.seek(range->offset));
    table.resize(TRY(file.read(table)));
    return fonts::NameTable(table).family_names();
}

ListedFont shipped_font(const std::string& name, const std::optional<fs::path>& dir) {
    std::vector<std::string> names{name};
    if (dir) {
        // If the names cannot be read, the font stays listed under its file name alone.
        if (const auto families = shipped_family_names(*dir / name)) {
            names.insert(names.end(), families->begin(), families->end());
        }
    }
    return {{name, name, name, FontSource::Bundled}, to_lower(join(names, " "))};
}

}  // namespace

FontListing list_local_fonts(std::span<const std::string> shipped_fonts,
                             const std::optional<fs::path>& shipped_dir,
                             const std::optional<fs::path>& user_dir,
                             std::uint64_t max_font_bytes) {
    FontListing listing{.user_dir = open_user_dir(user_dir)};
    for (const std::string& name : shipped_fonts) {
        listing.entries.push_back(shipped_font(name, shipped_dir));
    }

    const FileSet user_files = listing.user_dir ? font_files_below(*listing.user_dir) : FileSet{};
    FileSet files = system_font_files();
    // The set merges a path found both ways, so its faces are listed once and, by the test below,
    // as the user's.
    files.insert(user_files.begin(), user_files.end());
    for (const fs::path& file : files) {
        const FontSource source = user_files.contains(file) ? FontSource::User : FontSource::System;
        list_faces(file, source, max_font_bytes, listing.entries);
    }

    // The id comes last to settle equal names, so the order does not depend on how the files were
    // found.
    std::ranges::sort(listing.entries, {}, [](const ListedFont& font) {
        return std::tie(font.entry.source, font.entry.name, font.entry.id);
    });
    return listing;
}

std::optional<Bytes> read_face_file(const FaceLocation& face, std::uint64_t max_font_bytes) {
    auto file = platform::read_file(face.file, kMaxFileBytes);
    // Classified afresh, because the file may have changed since it was listed.
    const auto usable = file ? classify(*file, face.index, max_font_bytes) : std::nullopt;
    if (!usable) return std::nullopt;
    // A face in a collection is written out as a font file of its own; a plain file is returned
    // byte for byte.
    return sfnt::is_collection(*file) ? sfnt::write_face(usable->directory) : *std::move(file);
}

}  // namespace talvine::local_fonts
