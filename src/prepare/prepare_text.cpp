/*
 * Runs the whole preparation as one cancellable call and turns its exceptions into error results.
 * `cleanMarkdown` does the work and receives the LaTeX conversion as a callback.
 */
#include "prepare/prepare_text.hpp"

#include <exception>

#include "prepare/markdown/clean_markdown.hpp"
#include "prepare/tex_packages/latex_conversion.hpp"

namespace talvine::prepare {

Result<Utf16> prepareHandwritingText(Utf16View text, bool english,
                                     std::span<const TexPackage> packages, TableMode mode,
                                     const CancelToken& token) {
    try {
        const CancelScope scope(token);
        // A first poll before any work is done.
        pollCancellation();
        return cleanMarkdown(
            text, mode,
            {.carryLiteralCode = true, .english = english, .transformMath = [&](Utf16View cleaned) {
                 // The callback refers to `packages` by reference, so it must not be kept beyond
                 // this call.
                 return convertLatex(cleaned, packages);
             }});
    } catch (const Interrupted&) {
        return fail("cancelled", "Text preparation was cancelled");
    } catch (const std::exception&) {
        return fail("preparation_failed", "Text preparation failed");
    }
}

}  // namespace talvine::prepare
