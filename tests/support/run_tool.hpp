#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.hpp"

namespace talvine::test {

/// The standard output of an installed program, found in `PATH` and given `input`. Throws, which
/// fails the test, unless the program succeeds; the message says how it ended and what it wrote
/// to standard error.
std::string run_tool(const std::vector<std::string>& command, ByteSpan input = {});

/// Whether tesseract is installed with the data of `language`, such as "eng" or "chi_sim".
bool can_read(std::string_view language);

/// What tesseract reads in the image `png`, in `language`, with the page segmentation mode
/// `layout` ("6" reads one block of text, "11" sparse text).
std::string read_text(ByteSpan png, std::string_view language, std::string_view layout = "6");

}  // namespace talvine::test
