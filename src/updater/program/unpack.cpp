/*
 * Streams a package through libarchive and writes out only the part that belongs to one release.
 * Each entry is counted and its path checked before the filter, so a bad entry refuses the archive
 * even where its content is not wanted. TreeWriter then creates the directories and files and
 * keeps count of the bytes. A failure leaves a partial tree behind, which the caller has to
 * remove.
 */
#include "updater/program/unpack.hpp"

#include <archive.h>
#include <archive_entry.h>

#include <memory>
#include <set>

#include "updater/platform_files.hpp"

namespace talvine::updater {
namespace {

constexpr std::size_t kStepBytes = 256 * 1024;
// 8 GiB, or 8,589,934,592 bytes, for all written files together. Skipped entries do not count
// towards it.
constexpr std::int64_t kMaxUnpackedBytes = std::int64_t{8} << 30;
// Skipped entries count here: the 100,000th still passes and the next one is refused.
constexpr int kMaxEntries = 100'000;

// Of an entry's mode only "executable" is kept.
constexpr unsigned kOwnerExecutes = 0100;
constexpr unsigned kProgramMode = 0755;
constexpr unsigned kFileMode = 0644;

using Reader = std::unique_ptr<archive, decltype(&archive_read_free)>;

// The reader uses the descriptor without owning it, so the file must stay open as long as the
// reader lives. Reading begins at the file's present offset.
UpdaterResult<Reader> openReader(const platform::File& file) {
    Reader reader(archive_read_new(), archive_read_free);
    if (!reader || archive_read_support_filter_gzip(reader.get()) != ARCHIVE_OK ||
        archive_read_support_format_tar(reader.get()) != ARCHIVE_OK ||
        archive_read_open_fd(reader.get(), file.descriptor(), kStepBytes) != ARCHIVE_OK) {
        return reject("invalid_archive");
    }
    return reader;
}

/// The next entry, or null at the end.
UpdaterResult<archive_entry*> nextEntry(archive* reader) {
    archive_entry* entry = nullptr;
    const int status = archive_read_next_header(reader, &entry);
    if (status == ARCHIVE_EOF) return nullptr;
    // A name that the locale cannot express is a warning; its bytes are still right.
    if (status != ARCHIVE_OK && status != ARCHIVE_WARN) return reject("invalid_archive");
    // The entry belongs to the reader and holds only until the next header is read.
    return entry;
}

// A hard link can carry the type of a regular file, so it is tested on its own. A leading slash
// must be caught before the join, which would hide it: "etc" and "/etc" both become "/etc".
UpdaterResult<fs::path> safePathOf(archive_entry* entry) {
    const auto type = archive_entry_filetype(entry);
    const char* name = archive_entry_pathname(entry);
    if ((type != AE_IFREG && type != AE_IFDIR) || archive_entry_hardlink(entry) || !name ||
        *name == '/' || !checkNativePath(fs::path("/") / name)) {
        return reject("unsafe_archive");
    }
    return normalised(name);
}

/// Writes entries below one new directory. As it makes no links, no entry can lead out of it.
class TreeWriter {
public:
    explicit TreeWriter(fs::path root) : root_(std::move(root)) {}

    UpdaterResult<> write(archive* reader, archive_entry* entry, const fs::path& relative) {
        const bool isDirectory = archive_entry_filetype(entry) == AE_IFDIR;
        // A file may come before its directory in the archive, or without one, so its parents are
        // made here too.
        TRY(makeDirectory(isDirectory ? relative : relative.parent_path()));
        if (isDirectory) return {};

        // An entry with mode 04711 is created with 0755, and one with 0660 with 0644, so special
        // bits such as setuid are dropped.
        const unsigned mode = archive_entry_perm(entry) & kOwnerExecutes ? kProgramMode : kFileMode;
        platform::File file = TRY(platform::File::create_new(root_ / relative, mode));
        // Zero ends the data. An error is negative, which keeps the loop going just far enough to
        // refuse it.
        while (const auto count = archive_read_data(reader, buffer_.data(), buffer_.size())) {
            if (count < 0) return reject("invalid_archive");
            written_ += count;
            // Tested before the write and on the bytes really unpacked, not on the size that a
            // header claims.
            if (written_ > kMaxUnpackedBytes) return reject("archive_too_large");
            TRY(file.write_all(ByteSpan(buffer_).first(static_cast<std::size_t>(count))));
        }
        TRY(file.sync());
        return {};
    }

    // Syncing a file does not make its name durable; that takes a sync of the directory that holds
    // it. Hence this comes after the last entry.
    UpdaterResult<> syncDirectories() const {
        for (const fs::path& directory : directories_) {
            TRY(platform::sync_directory(directory));
        }
        return {};
    }

private:
    UpdaterResult<> makeDirectory(const fs::path& relative) {
        fs::path directory = root_;
        // For "a/b" this notes root/a and root/a/b. A file at the top has an empty parent path, so
        // only the root is created.
        for (const fs::path& segment : relative) {
            directories_.insert(directory /= segment);
        }
        TRY(platform::create_dirs(directory));
        return {};
    }

    fs::path root_;
    // Initialised from root_, which must therefore be declared first.
    std::set<fs::path> directories_{root_};
    Bytes buffer_ = Bytes(kStepBytes);
    std::int64_t written_ = 0;
};

}  // namespace

UpdaterResult<> unpackRelease(const platform::File& archive, const InstallInfo& release,
                              const fs::path& destination,
                              const std::function<bool()>& interrupted) {
    const Reader reader = TRY(openReader(archive));
    const fs::path wanted = fs::path(kProduct) / release.runtime();
    TreeWriter tree(destination);
    int entries = 0;
    while (archive_entry* entry = TRY(nextEntry(reader.get()))) {
        if (interrupted()) return reject("cancelled");
        if (++entries > kMaxEntries) return reject("archive_too_large");
        const fs::path path = TRY(safePathOf(entry));
        // The rest of a package serves a first installation.
        if (!isWithin(path, wanted)) continue;
        TRY(tree.write(reader.get(), entry, path.lexically_relative(wanted)));
    }

    // An archive with nothing below the wanted directory gets through the loop without writing a
    // file, and is refused here.
    if (InstallInfo::read(destination) != release || !isRegularFile(destination / kRunner)) {
        return reject("invalid_package");
    }
    return tree.syncDirectories();
}

}  // namespace talvine::updater
