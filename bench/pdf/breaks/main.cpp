// pdf_breaks PDF: prints each break between the printed lines of a PDF's text as its import
// decides it, one a line: "joined" or "kept", the rule that decided, and the two lines, parted
// by tabs. bench/pdf/sentence_breaks.py reads it to tell which rule kept each break inside a
// sentence.

#include <fmt/core.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "pdf/text/text_import.hpp"
#include "platform/file.hpp"

namespace talvine::pdf {
namespace {

constexpr ResourceLimits kLimits{.max_pixels = 40'000'000,
                                 .max_text_chars = 1'000'000,
                                 .max_pages = 1000,
                                 .max_file_bytes = 100'000'000,
                                 .max_archive_bytes = 1'000'000'000};

Result<> print_breaks(const char* path) {
    const Bytes file = TRY(TRY(platform::File::open(path)).read_to_end());
    std::vector<layout::LoggedBreak> breaks;
    TRY(read_text(file, kLimits, &breaks));
    for (const layout::LoggedBreak& logged : breaks) {
        fmt::print("{}\t{}\t{}\t{}\n", logged.decision.joined ? "joined" : "kept",
                   logged.decision.rule, logged.line, logged.next);
    }
    return {};
}

}  // namespace
}  // namespace talvine::pdf

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: pdf_breaks PDF\n", stderr);
        return EXIT_FAILURE;
    }
    const auto printed = talvine::pdf::print_breaks(argv[1]);
    if (!printed) std::fprintf(stderr, "pdf_breaks: %s\n", printed.error().message.c_str());
    return printed ? EXIT_SUCCESS : EXIT_FAILURE;
}
