#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/os_error.hpp"

namespace talvine::platform {

enum class FileKind { Regular, Directory, Symlink, Other };

/// Tells a file from any other that had or will have its name. Inode numbers are reused, hence
/// the birth time.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    /// Since 1970; absent when the file system keeps none, or it is earlier.
    std::optional<std::uint64_t> birth_nanoseconds;

    bool operator==(const FileIdentity&) const = default;
};

struct Metadata {
    FileKind kind = FileKind::Other;
    std::uint64_t size = 0;
    std::int64_t modified_nanoseconds = 0;  ///< Since 1970.
    unsigned permissions = 0;               ///< The bits of `chmod`.
    unsigned owner = 0;
    FileIdentity identity;
};

/// Describes what a path leads to, through symbolic links.
OsResult<Metadata> metadata(const std::filesystem::path& path);
/// Describes a symbolic link itself rather than its target.
OsResult<Metadata> link_metadata(const std::filesystem::path& path);
/// As `link_metadata`, with nothing for a name that does not exist.
OsResult<std::optional<Metadata>> metadata_if_exists(const std::filesystem::path& path);

/// These follow links, and take any failure for a no.
[[nodiscard]] bool is_file(const std::filesystem::path& path);
[[nodiscard]] bool is_dir(const std::filesystem::path& path);

/// The absolute path, with every link resolved; it must exist.
OsResult<std::filesystem::path> resolve(const std::filesystem::path& path);

/// The paths of a directory's entries, in byte order.
OsResult<std::vector<std::filesystem::path>> list_directory(const std::filesystem::path& dir);

/// Creates a directory and its missing parents.
OsResult<> create_dirs(const std::filesystem::path& dir);
/// Makes sure that `dir` is a real directory that this user owns and nobody else may enter, as
/// a name in a shared place must be before it can be trusted.
OsResult<> ensure_private_dir(const std::filesystem::path& dir);

/// Removes a file or a link. One that is already gone is no error.
OsResult<> remove_file(const std::filesystem::path& path);
/// Removes a tree without following links. One that is already gone is no error.
OsResult<> remove_tree(const std::filesystem::path& path);

/// Renames, replacing whatever file is at `to`.
OsResult<> move_replacing(const std::filesystem::path& from, const std::filesystem::path& to);
/// Renames; `std::errc::file_exists` when `to` is taken.
OsResult<> move_without_replacing(const std::filesystem::path& from,
                                  const std::filesystem::path& to);
/// Makes the directory's latest creations and renames survive a crash.
OsResult<> sync_directory(const std::filesystem::path& dir);

/// The bytes available to this user on the volume that holds `path`.
OsResult<std::uint64_t> free_space(const std::filesystem::path& path);

}  // namespace talvine::platform
