/*
 * Wraps Unix descriptors in an owning handle and builds whole-file reads, writes and replacements
 * on it. Files and directories opened by path go through one helper that sets the common flags,
 * and the handle closes its descriptor when it is destroyed, so early returns release it too.
 * Reading a whole file checks the size limit twice, before and during the read. Replacing one goes
 * through a temporary file, whose steps must keep their order: write, sync, rename, sync the
 * directory.
 */
#include "platform/file.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

#include "platform/random.hpp"
#include "platform/system_call.hpp"

namespace talvine::platform {
namespace {

constexpr unsigned kDefaultMode = 0666;
constexpr std::size_t kReadStep = 64 * 1024;

OsResult<File> open_with(const std::filesystem::path& path, int flags,
                         unsigned mode = kDefaultMode) {
    const char* name = TRY(c_path(path));
    // O_CLOEXEC belongs in the call itself: set afterwards, it would leave a moment in which
    // another thread could start a program that inherits the descriptor. O_NOCTTY keeps a terminal
    // from becoming the controlling one.
    return File(TRY(system_call([&] { return ::open(name, flags | O_CLOEXEC | O_NOCTTY, mode); })));
}

OsResult<File> duplicate(int descriptor) {
    // A plain dup would leave the copy open across exec. The copy shares its file offset with the
    // original.
    return File(TRY(system_call([&] { return ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0); })));
}

OsResult<> write_and_rename(File file, ByteSpan content, const std::filesystem::path& from,
                            const std::filesystem::path& to) {
    TRY(file.write_all(content));
    // The data must reach the device before the rename. The other way round, a crash could leave
    // the final name on a file whose content is missing or cut short.
    TRY(file.sync());
    return move_replacing(from, to);
}

}  // namespace

// The source is left at -1, so its destructor closes nothing and the descriptor keeps a single
// owner.
File::File(File&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}

File& File::operator=(File&& other) noexcept {
    // Without this test, assigning a handle to itself would close the descriptor it is meant to
    // keep.
    if (this != &other) {
        close();
        descriptor_ = std::exchange(other.descriptor_, -1);
    }
    return *this;
}

OsResult<File> File::open(const std::filesystem::path& path, Links links) {
    // Without O_NONBLOCK, opening a FIFO waits for a writer. It has no effect on a regular file.
    const int flags = O_RDONLY | O_NONBLOCK | (links == Links::Refuse ? O_NOFOLLOW : 0);
    File file = TRY(open_with(path, flags));
    // The kind is asked of the open descriptor rather than the path, so it describes the very file
    // that will be read, even if the name has changed hands since.
    switch (TRY(file.metadata()).kind) {
        case FileKind::Regular: return file;
        case FileKind::Directory: return os_error(std::errc::is_a_directory);
        default: return os_error(std::errc::invalid_argument);
    }
}

OsResult<File> File::create(const std::filesystem::path& path) {
    return open_with(path, O_RDWR | O_CREAT | O_TRUNC);
}

OsResult<File> File::create_new(const std::filesystem::path& path, unsigned mode) {
    return open_with(path, O_RDWR | O_CREAT | O_EXCL, mode);
}

OsResult<File> File::open_or_create(const std::filesystem::path& path) {
    return open_with(path, O_RDWR | O_CREAT | O_NOFOLLOW);
}

OsResult<File> File::open_directory(const std::filesystem::path& path) {
    return open_with(path, O_RDONLY | O_DIRECTORY);
}

OsResult<File> File::standard_input() {
    return duplicate(STDIN_FILENO);
}

OsResult<File> File::standard_output() {
    return duplicate(STDOUT_FILENO);
}

OsResult<std::size_t> File::read(std::span<std::uint8_t> buffer) {
    return static_cast<std::size_t>(
        TRY(system_call([&] { return ::read(descriptor_, buffer.data(), buffer.size()); })));
}

OsResult<Bytes> File::read_to_end(std::uint64_t max_bytes) {
    // The size is only a hint: pipes and /proc report none, and a file may grow meanwhile.
    Bytes content;
    // The extra step leaves room for the last read, which finds the end. For 100,000 bytes,
    // 165,536 are reserved; full reads take 65,536 and then 34,464, and the third grows the buffer
    // to exactly 165,536 before it returns 0.
    content.reserve(std::min(TRY(metadata()).size, max_bytes) + kReadStep);
    for (;;) {
        const std::size_t filled = content.size();
        content.resize(filled + kReadStep);
        const std::size_t count = TRY(read(std::span(content).subspan(filled)));
        content.resize(filled + count);
        // Content of exactly `max_bytes` passes. Checking after each read keeps the excess in
        // memory to one step at most.
        if (content.size() > max_bytes) return os_error(std::errc::file_too_large);
        if (count == 0) return content;
    }
}

OsResult<> File::write_all(ByteSpan bytes) {
    // A write may take only part of the bytes, as on a pipe, so the rest is offered again. Empty
    // input makes no call.
    while (!bytes.empty()) {
        const auto count =
            TRY(system_call([&] { return ::write(descriptor_, bytes.data(), bytes.size()); }));
        bytes = bytes.subspan(static_cast<std::size_t>(count));
    }
    return {};
}

OsResult<> File::seek(std::uint64_t offset) {
    TRY(system_call([&] { return ::lseek(descriptor_, static_cast<off_t>(offset), SEEK_SET); }));
    return {};
}

OsResult<Metadata> File::metadata() const {
    // With AT_EMPTY_PATH, the empty path stands for the descriptor itself.
    return query_metadata(descriptor_, "", AT_EMPTY_PATH);
}

OsResult<> File::sync() {
    return checked_call([&] { return ::fsync(descriptor_); });
}

OsResult<bool> File::try_lock() {
    const auto locked = checked_call([&] { return ::flock(descriptor_, LOCK_EX | LOCK_NB); });
    // Only a lock held elsewhere counts as false; other failures stay errors.
    if (!locked && locked.error().is(std::errc::operation_would_block)) return false;
    TRY(locked);
    return true;
}

void File::close() {
    // The member becomes -1 as its value is handed over, so a second call, or the destructor after
    // an explicit close, does nothing.
    if (is_open()) ::close(std::exchange(descriptor_, -1));
}

OsResult<Bytes> read_file(const std::filesystem::path& path, std::uint64_t max_bytes) {
    File file = TRY(File::open(path));
    // Turns away a file known to be too large before anything is read. The limit is passed on as
    // well, since the reported size may be too low.
    if (TRY(file.metadata()).size > max_bytes) return os_error(std::errc::file_too_large);
    return file.read_to_end(max_bytes);
}

OsResult<std::string> read_text_file(const std::filesystem::path& path, std::uint64_t max_bytes) {
    const Bytes content = TRY(read_file(path, max_bytes));
    return std::string(as_text(content));
}

OsResult<> write_file(const std::filesystem::path& path, ByteSpan content) {
    return TRY(File::create(path)).write_all(content);
}

OsResult<> write_file(const std::filesystem::path& path, std::string_view content) {
    return write_file(path, as_bytes(content));
}

OsResult<> replace_file(const std::filesystem::path& path, ByteSpan content) {
    // The temporary file sits beside the target because a rename cannot cross file systems. A bare
    // name such as "a.txt" has no parent, so the current directory is used.
    const std::filesystem::path dir = path.has_parent_path() ? path.parent_path() : ".";
    const std::filesystem::path temporary = dir / ("." + random_uuid().simple() + ".tmp");
    File file = TRY(File::create_new(temporary));
    const auto replaced = write_and_rename(std::move(file), content, temporary, path);
    // The first error is the one reported, whatever comes of the removal.
    if (!replaced) {
        (void)remove_file(temporary);
        return replaced;
    }
    // By now the new content is in place under its name. An error here means only that the rename
    // may not survive a crash.
    return sync_directory(dir);
}

OsResult<> replace_file(const std::filesystem::path& path, std::string_view content) {
    return replace_file(path, as_bytes(content));
}

}  // namespace talvine::platform
