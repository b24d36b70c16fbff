/*
 * Queries and changes the file system by path. Metadata of every sort comes from one statx call,
 * whose flags decide whether a final symbolic link is followed. Resolving, listing and work on
 * whole trees use std::filesystem with an error code that is then turned into a result; the rest
 * calls the system directly and reads `errno` before anything else can change it.
 */
#include "platform/paths.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "platform/file.hpp"
#include "platform/system_call.hpp"

namespace talvine::platform {
namespace {

namespace fs = std::filesystem;

constexpr unsigned kPermissionBits = 07777;
constexpr unsigned kOwnerOnly = 0700;

FileKind kind_of(unsigned mode) {
    if (S_ISREG(mode)) return FileKind::Regular;
    if (S_ISDIR(mode)) return FileKind::Directory;
    return S_ISLNK(mode) ? FileKind::Symlink : FileKind::Other;
}

std::int64_t nanoseconds(const statx_timestamp& time) {
    constexpr std::int64_t kPerSecond = 1'000'000'000;
    // One second below the largest whole number that fits, to leave room for the nanoseconds:
    // 9,223,372,035 seconds plus 999,999,999 ns is still within 64 bits. Times further out are
    // clamped.
    constexpr std::int64_t kMostSeconds = std::numeric_limits<std::int64_t>::max() / kPerSecond - 1;
    return std::clamp<std::int64_t>(time.tv_sec, -kMostSeconds, kMostSeconds) * kPerSecond +
           time.tv_nsec;
}

bool has_kind(const fs::path& path, FileKind kind) {
    const auto found = metadata(path);
    return found && found->kind == kind;
}

/// For file systems that lack RENAME_NOREPLACE: a hard link cannot replace anything either.
OsResult<> move_by_linking(const char* from, const char* to) {
    // Linking fails when the target name exists, which gives the same guarantee. For a moment both
    // names lead to the file, and the old one goes only after the new one is there.
    TRY(system_call([&] { return ::link(from, to); }));
    return remove_file(from);
}

}  // namespace

OsResult<Metadata> query_metadata(int base_descriptor, const char* path, int flags) {
    struct statx status {};
    TRY(system_call([&] {
        return ::statx(base_descriptor, path, flags, STATX_BASIC_STATS | STATX_BTIME, &status);
    }));
    FileIdentity identity{makedev(status.stx_dev_major, status.stx_dev_minor), status.stx_ino, {}};
    // The returned mask tells whether the file system supplied a birth time. One before 1970 is
    // left out because it would wrap to a huge unsigned number.
    if ((status.stx_mask & STATX_BTIME) != 0 && status.stx_btime.tv_sec >= 0) {
        identity.birth_nanoseconds = static_cast<std::uint64_t>(nanoseconds(status.stx_btime));
    }
    return Metadata{.kind = kind_of(status.stx_mode),
                    .size = status.stx_size,
                    .modified_nanoseconds = nanoseconds(status.stx_mtime),
                    .permissions = status.stx_mode & kPermissionBits,
                    .owner = status.stx_uid,
                    .identity = identity};
}

OsResult<Metadata> metadata(const fs::path& path) {
    return query_metadata(AT_FDCWD, TRY(c_path(path)), 0);
}

OsResult<Metadata> link_metadata(const fs::path& path) {
    return query_metadata(AT_FDCWD, TRY(c_path(path)), AT_SYMLINK_NOFOLLOW);
}

OsResult<std::optional<Metadata>> metadata_if_exists(const fs::path& path) {
    // The link itself is examined, so a symbolic link whose target is missing still counts as
    // existing.
    const auto found = link_metadata(path);
    if (!found && found.error().not_found()) return std::nullopt;
    return TRY(found);
}

bool is_file(const fs::path& path) {
    return has_kind(path, FileKind::Regular);
}

bool is_dir(const fs::path& path) {
    return has_kind(path, FileKind::Directory);
}

OsResult<fs::path> resolve(const fs::path& path) {
    std::error_code error;
    fs::path resolved = fs::canonical(TRY(c_path(path)), error);
    TRY(check(error));
    return resolved;
}

OsResult<std::vector<fs::path>> list_directory(const fs::path& dir) {
    std::error_code error;
    std::vector<fs::path> paths;
    fs::directory_iterator entry(TRY(c_path(dir)), error);
    for (; !error && entry != fs::directory_iterator(); entry.increment(error)) {
        paths.push_back(entry->path());
    }
    // An error ends the loop just as the last entry does; this check tells them apart, so a
    // partial list is never returned.
    TRY(check(error));
    std::ranges::sort(paths);
    return paths;
}

OsResult<> create_dirs(const fs::path& dir) {
    std::error_code error;
    fs::create_directories(TRY(c_path(dir)), error);
    return check(error);
}

OsResult<> ensure_private_dir(const fs::path& dir) {
    const char* name = TRY(c_path(dir));
    // Creating first and accepting EEXIST avoids a gap between a test and the creation. A
    // directory that was already there goes through the same checks as a new one.
    if (::mkdir(name, kOwnerOnly) != 0 && errno != EEXIST) return last_os_error();
    // Must not follow links: a symbolic link at this name then shows as one and is refused, even
    // if it leads to a suitable directory.
    const Metadata found = TRY(link_metadata(dir));
    if (found.kind != FileKind::Directory) return os_error(std::errc::not_a_directory);
    // The mode must match exactly: 0750 is refused for its group access, and 0500 for lacking the
    // owner's write bit.
    if (found.owner != ::geteuid() || found.permissions != kOwnerOnly) {
        return os_error(std::errc::permission_denied);
    }
    return {};
}

OsResult<> remove_file(const fs::path& path) {
    const char* name = TRY(c_path(path));
    if (::unlink(name) != 0 && errno != ENOENT) return last_os_error();
    return {};
}

OsResult<> remove_tree(const fs::path& path) {
    std::error_code error;
    fs::remove_all(TRY(c_path(path)), error);
    return check(error);
}

OsResult<> move_replacing(const fs::path& from, const fs::path& to) {
    const char* source = TRY(c_path(from));
    const char* target = TRY(c_path(to));
    return checked_call([&] { return std::rename(source, target); });
}

OsResult<> move_without_replacing(const fs::path& from, const fs::path& to) {
    const char* source = TRY(c_path(from));
    const char* target = TRY(c_path(to));
    // The kernel tests for the target and renames in one step, so no other process can take the
    // name in between.
    if (::renameat2(AT_FDCWD, source, AT_FDCWD, target, RENAME_NOREPLACE) == 0) return {};
    // EINVAL comes from a file system without this flag, ENOSYS from a kernel without the call. A
    // taken name gives EEXIST and is reported below.
    if (errno == EINVAL || errno == ENOSYS) return move_by_linking(source, target);
    return last_os_error();
}

OsResult<> sync_directory(const fs::path& dir) {
    const char* name = TRY(c_path(dir));
    // The handle owns the descriptor, so it is closed whether or not the sync succeeds.
    File handle(TRY(system_call([&] { return ::open(name, O_RDONLY | O_DIRECTORY | O_CLOEXEC); })));
    return handle.sync();
}

OsResult<std::uint64_t> free_space(const fs::path& path) {
    const char* name = TRY(c_path(path));
    struct statvfs volume {};
    TRY(system_call([&] { return ::statvfs(name, &volume); }));
    // Blocks are counted in units of `f_frsize`: 1,000 blocks of 4,096 bytes give 4,096,000.
    // Widening the first factor makes the product 64 bits wide.
    return std::uint64_t{volume.f_bavail} * volume.f_frsize;
}

}  // namespace talvine::platform
