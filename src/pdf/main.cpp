// talvine-pdf answers one import for the program that started it: see
// core/document/pdf_process.hpp.

#include <fmt/format-inl.h>
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <new>

#include "core/document/errors.hpp"
#include "core/document/pdf_process.hpp"
#include "pdf/empty_icu_data.hpp"
#include "pdf/page/page_import.hpp"
#include "pdf/text/text_import.hpp"
#include "platform/file.hpp"
#include "platform/process.hpp"

// The reader is started for every import, and loading a shared library costs its start about a
// tenth of a millisecond: fmt's code is built in instead, from the same headers.
namespace fmt::detail {
template auto thousands_sep_impl<char>(locale_ref) -> thousands_sep_result<char>;
template auto decimal_point_impl<char>(locale_ref) -> char;
}  // namespace fmt::detail

namespace talvine::pdf {
namespace {

/// The reader lives for one file, and Poppler frees and takes again large blocks page after page.
/// Handed back to the kernel, each page of them would be faulted in anew on its next use.
void keep_freed_memory() {
    constexpr int kLargestHeapBlock = 32 << 20;  // what glibc allows; larger blocks are mapped
    constexpr int kFreeTopKept = 1 << 30;
    mallopt(M_MMAP_THRESHOLD, kLargestHeapBlock);
    mallopt(M_TRIM_THRESHOLD, kFreeTopKept);
}

/// The reply to `read`, which may run out of the memory that the reader may map.
template <typename T, typename Read>
std::string reply_to(const Read& read) {
    try {
        return document::pdf::write_reply(read());
    } catch (const std::bad_alloc&) {
        // What was taken is given back as the exception leaves it.
        return document::pdf::write_reply(Result<T>(document::pdf_out_of_memory()));
    }
}

std::string answer(const document::pdf::Request& request, ByteSpan file) {
    if (request.page) {
        return reply_to<pdf_page::ImportedPdfPage>(
            [&] { return read_page(file, *request.page, request); });
    }
    return reply_to<document::ImportedDocument>([&] { return read_text(file, request); });
}

Result<> serve(std::string_view argument) {
#ifdef TALVINE_SANITIZED
    // A sanitized reader takes several times as long.
    constexpr int kSlowdown = 4;
    platform::limit_processor_time(kSlowdown * document::pdf::kMaxReaderProcessorTime);
#else
    // A sanitizer reserves terabytes of addresses as the program starts.
    platform::limit_address_space(document::pdf::kMaxReaderAddressSpace);
    platform::limit_processor_time(document::pdf::kMaxReaderProcessorTime);
#endif
    keep_freed_memory();
    const auto request = TRY(document::pdf::read_request(argument));
    const Bytes file = TRY(TRY(platform::File::standard_input()).read_to_end());
    TRY(TRY(platform::File::standard_output()).write_all(answer(request, file)));
    return {};
}

}  // namespace
}  // namespace talvine::pdf

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("talvine-pdf is started by talvine-engine and talvine-mcp.\n", stderr);
        return EXIT_FAILURE;
    }
    const auto served = talvine::pdf::serve(argv[1]);
    if (!served) std::fprintf(stderr, "talvine-pdf: %s\n", served.error().message.c_str());
    const int status = served ? EXIT_SUCCESS : EXIT_FAILURE;
#ifdef TALVINE_SANITIZED
    return status;
#else
    // The reply is written whole. Freeing what the reader holds, object by object, would only
    // delay the exit that hands it all back at once.
    std::fflush(nullptr);
    std::_Exit(status);
#endif
}
