#pragma once

#include <span>

#include "core/fonts/local_fonts.hpp"

/// The look at the font directories that a `LocalFontCatalog` answers from.
namespace talvine::local_fonts {

struct FaceLocation {
    std::filesystem::path file;
    /// Within a collection; otherwise 0.
    std::uint32_t index = 0;
};

struct ListedFont {
    FontEntry entry;
    /// Every name of the font, in lower case.
    std::string search_text;
    /// Absent for a shipped font, which is never handed out.
    std::optional<FaceLocation> face;
};

struct FontListing {
    /// By source, then name, then id.
    std::vector<ListedFont> entries;
    /// The personal font directory, or why it cannot be used.
    Result<std::filesystem::path> user_dir;
};

/// Creates the personal directory if need be. A face that cannot be read, has no outlines or
/// exceeds `max_font_bytes` is left out.
FontListing list_local_fonts(std::span<const std::string> shipped_fonts,
                             const std::optional<std::filesystem::path>& shipped_dir,
                             const std::optional<std::filesystem::path>& user_dir,
                             std::uint64_t max_font_bytes);

/// The face as a file of its own; nothing when it would no longer be listed.
std::optional<Bytes> read_face_file(const FaceLocation& face, std::uint64_t max_font_bytes);

}  // namespace talvine::local_fonts
