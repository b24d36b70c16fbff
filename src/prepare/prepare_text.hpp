#pragma once

#include <span>

#include "base/result.hpp"
#include "prepare/cancel_token.hpp"
#include "prepare/markdown/table_mode.hpp"
#include "prepare/tex_packages/tex_package.hpp"
#include "prepare/text/text.hpp"

namespace talvine::prepare {

/// Turns pasted Markdown and LaTeX into the text that a page is written from: code becomes literal
/// spans, decoration goes, tables take the chosen form and formulas become handwritable.
///
/// No text is refused and nothing is thrown. The errors are "cancelled", when the token expires,
/// and "preparation_failed", when memory runs out. Safe on any thread.
Result<Utf16> prepareHandwritingText(Utf16View text, bool english,
                                     std::span<const TexPackage> packages,
                                     TableMode mode = TableMode::Latex,
                                     const CancelToken& token = {});

}  // namespace talvine::prepare
