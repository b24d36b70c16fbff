#pragma once

#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/bytes.hpp"
#include "platform/os_error.hpp"
#include "platform/paths.hpp"

namespace talvine::platform {

inline constexpr std::uint64_t kNoSizeLimit = std::numeric_limits<std::uint64_t>::max();

enum class Links { Follow, Refuse };

/// Owns a file descriptor: a file, or one end of a pipe. Unbuffered, and closed on exec.
class File {
public:
    File() = default;
    explicit File(int descriptor) : descriptor_(descriptor) {}
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    ~File() { close(); }

    /// Opens a regular file for reading. A directory, a FIFO or a device is refused without
    /// blocking, and so is a symbolic link as the last component under `Links::Refuse`.
    static OsResult<File> open(const std::filesystem::path& path, Links links = Links::Follow);
    /// Creates or empties a file, for reading and writing.
    static OsResult<File> create(const std::filesystem::path& path);
    /// Creates a file for reading and writing; `std::errc::file_exists` when the name is taken.
    static OsResult<File> create_new(const std::filesystem::path& path, unsigned mode = 0666);
    /// Opens or creates a file for reading and writing, keeping its content; never follows a link.
    static OsResult<File> open_or_create(const std::filesystem::path& path);
    /// Opens a directory, which can then be locked.
    static OsResult<File> open_directory(const std::filesystem::path& path);

    /// Handles of their own on the standard streams; closing one leaves the stream open.
    static OsResult<File> standard_input();
    static OsResult<File> standard_output();

    /// Reads what is there, up to the buffer's size; 0 at the end.
    OsResult<std::size_t> read(std::span<std::uint8_t> buffer);
    /// Reads to the end; `std::errc::file_too_large` as soon as there is more than `max_bytes`.
    OsResult<Bytes> read_to_end(std::uint64_t max_bytes = kNoSizeLimit);
    OsResult<> write_all(ByteSpan bytes);
    OsResult<> write_all(std::string_view text) { return write_all(as_bytes(text)); }

    OsResult<> seek(std::uint64_t offset);
    [[nodiscard]] OsResult<Metadata> metadata() const;
    /// Flushes to the storage device.
    OsResult<> sync();

    /// Takes the exclusive lock without waiting, until this handle is closed. False when another
    /// handle holds it, even one of this process.
    OsResult<bool> try_lock();

    void close();
    [[nodiscard]] bool is_open() const { return descriptor_ >= 0; }
    [[nodiscard]] int descriptor() const { return descriptor_; }

private:
    int descriptor_ = -1;
};

/// The content of a regular file; `std::errc::file_too_large` beyond `max_bytes`.
OsResult<Bytes> read_file(const std::filesystem::path& path,
                          std::uint64_t max_bytes = kNoSizeLimit);
/// As `read_file`. The text is not checked to be UTF-8.
OsResult<std::string> read_text_file(const std::filesystem::path& path,
                                     std::uint64_t max_bytes = kNoSizeLimit);

/// Creates or overwrites a file in place.
OsResult<> write_file(const std::filesystem::path& path, ByteSpan content);
OsResult<> write_file(const std::filesystem::path& path, std::string_view content);

/// Replaces a file so that a reader, even after a crash, sees the old content or all of the new.
OsResult<> replace_file(const std::filesystem::path& path, ByteSpan content);
OsResult<> replace_file(const std::filesystem::path& path, std::string_view content);

}  // namespace talvine::platform
