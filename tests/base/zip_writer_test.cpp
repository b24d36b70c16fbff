/*
 * Checks the ZIP writer by reading its archives back with libzip, a separate implementation. One
 * helper collects what the writer sends to its sink, the other opens those bytes and lists names
 * and contents, and the tests compare the two lists. The last test makes the sink itself fail.
 */
#include "base/zip_writer.hpp"

#include <gtest/gtest.h>
#include <zip.h>

#include "base/scope_exit.hpp"
#include "platform/random.hpp"
#include "support/results.hpp"

namespace talvine {
namespace {

using test::must;
using Entries = std::vector<std::pair<std::string, Bytes>>;

Bytes pack(const Entries& entries, ZipWriter::Method method) {
    Bytes archive;
    ZipWriter writer([&](ByteSpan bytes) {
        append(archive, bytes);
        return Result<>();
    });
    for (const auto& [name, content] : entries) {
        must(writer.add(name, content, method));
    }
    // The archive is complete only after finish, which writes the directory that readers look up
    // entries in.
    must(writer.finish());
    return archive;
}

/// Reads with libzip, which checks the headers against each other and each entry's checksum.
Entries unpack(const Bytes& bytes) {
    // The source reads from these bytes without owning them, so they must outlive the archive.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, nullptr);
    zip_t* archive = zip_open_from_source(source, ZIP_CHECKCONS, nullptr);
    if (archive == nullptr) throw std::runtime_error("not an archive");
    const ScopeExit close([&] { zip_discard(archive); });
    Entries entries;
    for (zip_stat_t stat; zip_stat_index(archive, entries.size(), 0, &stat) == 0;) {
        // One byte more than the stated size, so an entry that yields too much shows up as longer
        // content.
        Bytes content(stat.size + 1);
        zip_file_t* file = zip_fopen_index(archive, stat.index, 0);
        content.resize(static_cast<std::size_t>(zip_fread(file, content.data(), content.size())));
        EXPECT_EQ(zip_fclose(file), 0);
        entries.emplace_back(stat.name, std::move(content));
    }
    return entries;
}

TEST(ZipWriter, EntriesSurviveBothMethods) {
    // Random bytes hardly shrink while the run of one letter nearly vanishes: about 0.7 of 1.6
    // million bytes remain, under half.
    const Entries entries{{"0.png", platform::secure_random_bytes(700'000)},
                          {"empty", {}},
                          {"第一页.txt", Bytes(900'000, 'a')}};
    const Bytes stored = pack(entries, ZipWriter::Method::Stored);
    const Bytes deflated = pack(entries, ZipWriter::Method::Deflated);
    EXPECT_TRUE(unpack(stored) == entries);
    EXPECT_TRUE(unpack(deflated) == entries);
    EXPECT_LT(deflated.size(), stored.size() / 2);
}

TEST(ZipWriter, MoreEntriesThanSixteenBitsCountUseZip64) {
    Entries entries;
    // A 16-bit count ends at 65,535, so 66,000 entries overflow the classic field.
    for (int i = 0; i < 66'000; ++i) {
        entries.emplace_back(std::to_string(i), Bytes{});
    }
    EXPECT_TRUE(unpack(pack(entries, ZipWriter::Method::Stored)) == entries);
}

TEST(ZipWriter, SinkFailureKeepsItsMessage) {
    ZipWriter writer([](ByteSpan) -> Result<> { return fail("storage_failed", "disk full"); });
    // The writer puts its own error code in place of the sink's and keeps the message.
    EXPECT_EQ(test::outcome(writer.add("a", {}, ZipWriter::Method::Stored)),
              "encode_failed: disk full");
}

}  // namespace
}  // namespace talvine
