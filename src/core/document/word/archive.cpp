/*
 * Reads a zip archive held in memory through libzip, bounding how much an entry may unpack to. An
 * archive is opened once, a name is turned into an index, and the index is then used to ask for a
 * size or to unpack. Failures of libzip come back as invalid-document errors carrying its own
 * message.
 */
#include "core/document/word/archive.hpp"

#include <zip.h>

#include <algorithm>

#include "base/numeric.hpp"
#include "base/scope_exit.hpp"
#include "core/document/errors.hpp"

namespace talvine::document {
namespace {

constexpr std::uint64_t kUnpackStep = 64 * 1024;

using Entry = std::unique_ptr<zip_file_t, int (*)(zip_file_t*)>;

auto invalid_document_zip(zip_error_t* error) {
    return invalid_document(zip_error_strerror(error));
}

Result<Entry> open_entry(zip_t* archive, std::uint64_t index) {
    Entry entry(zip_fopen_index(archive, index, 0), zip_fclose);
    if (!entry) return invalid_document_zip(zip_get_error(archive));
    return entry;
}

}  // namespace

ZipArchive::ZipArchive(zip* handle) : handle_(handle, zip_discard) {}

Result<ZipArchive> ZipArchive::open(ByteSpan bytes) {
    zip_error_t error;
    zip_error_init(&error);
    const ScopeExit release_error([&] { zip_error_fini(&error); });
    // The 0 leaves the buffer with the caller: libzip neither copies nor frees it, so the bytes
    // must outlive the archive.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (!source) return invalid_document_zip(&error);
    if (zip_t* handle = zip_open_from_source(source, ZIP_RDONLY, &error)) return ZipArchive(handle);
    // Only a successful open takes over the source; after a failure it is still ours to free.
    zip_source_free(source);
    return invalid_document_zip(&error);
}

std::uint64_t ZipArchive::entry_count() const {
    return saturate_cast<std::uint64_t>(zip_get_num_entries(handle_.get(), 0));
}

std::optional<std::uint64_t> ZipArchive::find(const std::string& name) const {
    const zip_int64_t index = zip_name_locate(handle_.get(), name.c_str(), 0);
    if (index < 0) return std::nullopt;
    return static_cast<std::uint64_t>(index);
}

Result<std::uint64_t> ZipArchive::declared_size(std::uint64_t index) {
    // Opened only to fail early on an entry that cannot be read; the handle closes at once.
    TRY(open_entry(handle_.get(), index));
    zip_stat_t stat;
    if (zip_stat_index(handle_.get(), index, 0, &stat) != 0) {
        return invalid_document_zip(zip_get_error(handle_.get()));
    }
    return stat.size;
}

Result<std::optional<Bytes>> ZipArchive::unpack(std::uint64_t index, std::uint64_t limit) {
    const Entry entry = TRY(open_entry(handle_.get(), index));
    Bytes bytes;
    while (bytes.size() <= limit) {
        const std::size_t filled = bytes.size();
        // Asks for one byte past the limit, to tell a full entry from an oversized one. With a
        // limit of 100, an entry of 100 bytes then reads 0 and is returned, while a longer one
        // reaches 101 and ends the loop.
        const std::uint64_t wanted = std::min(kUnpackStep, saturating_add(limit - filled, 1));
        bytes.resize(filled + wanted);
        const zip_int64_t count = zip_fread(entry.get(), bytes.data() + filled, wanted);
        if (count < 0) return invalid_document_zip(zip_file_get_error(entry.get()));
        bytes.resize(filled + static_cast<std::size_t>(count));
        if (count == 0) return bytes;
    }
    return std::nullopt;
}

Result<std::optional<Bytes>> read_docx_part(ZipArchive& archive, const std::string& name,
                                            std::uint64_t limit) {
    const auto index = archive.find(name);
    // An empty result means only that the part is absent; one over the limit is an error.
    if (!index) return std::nullopt;
    auto bytes = TRY(archive.unpack(*index, limit));
    if (!bytes) return fail("archive_limit", "XML 过大");
    return bytes;
}

}  // namespace talvine::document
