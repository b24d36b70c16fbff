#pragma once

// The PDF reader is started for every import. ICU's code is linked into it, which spares loading
// the shared library at each start, but not its data: the 30 MB would be copied in at every start,
// and the properties that the reader asks for are built into the code. This is the header of an
// empty data package in its place, laid out as ICU reads it. What would need the data fails
// there: a normalizer or a break iterator is not made, and a property kept in the data (emoji,
// for one) reads as absent. The test of the reader's ICU answers compares the reader's
// properties with those of the shared library.
//
// Include this in the main file of a program that links ICU's code statically, and nowhere else:
// in a program that links the shared library, it would take the place of the data.

#include <unicode/udata.h>
#include <unicode/utypes.h>

#include <cstdint>

namespace talvine::pdf {
struct EmptyIcuData {
    std::uint16_t header_size;
    std::uint8_t magic[2];
    UDataInfo info;
    std::uint8_t padding[8];
    std::uint32_t count;
    std::uint32_t reserved;
    std::uint32_t table[2];
};
}  // namespace talvine::pdf

extern "C" U_EXPORT const talvine::pdf::EmptyIcuData U_ICUDATA_ENTRY_POINT = {
    .header_size = 32,
    .magic = {0xda, 0x27},
    .info = {.size = sizeof(UDataInfo),
             .reservedWord = 0,
             .isBigEndian = U_IS_BIG_ENDIAN,
             .charsetFamily = U_CHARSET_FAMILY,
             .sizeofUChar = sizeof(UChar),
             .reservedByte = 0,
             .dataFormat = {'T', 'o', 'C', 'P'},
             .formatVersion = {1, 0, 0, 0},
             .dataVersion = {0, 0, 0, 0}},
    .padding = {},
    .count = 0,
    .reserved = 0,
    .table = {},
};
