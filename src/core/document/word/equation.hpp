#pragma once

#include <cstdint>
#include <string>

#include "base/result.hpp"
#include "core/document/word/element.hpp"

namespace talvine::document::word_math {

/// An Office Math element in the linear notation that `core/text` reads: "(a)/(b)", "x^{2}", "√(x)"
/// and bracketed constructs. Fails with `text_limit` beyond `max_bytes`.
Result<std::string> omml_equation_text(const word_xml::XmlElement& element,
                                       std::uint64_t max_bytes);

}  // namespace talvine::document::word_math
