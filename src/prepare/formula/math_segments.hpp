#pragma once

#include <functional>
#include <vector>

#include "prepare/text/text.hpp"

namespace talvine::prepare {

/// A span of mixed text that is either a formula, or something whose dollars and backslashes are
/// not math: code, a marker, a URL or path, a link, an amount of money, an unclosed delimiter.
struct MathSegment {
    std::size_t start = 0;
    std::size_t end = 0;
    /// For math, the LaTeX between the delimiters; otherwise the span's own text.
    Utf16 text{};
    /// Whether the span is replaced by the conversion of `text`, rather than copied.
    bool isFormula = false;
    bool display = false;

    /// The span in the scanned text, delimiters included.
    Utf16View source(Utf16View scanned) const { return slice(scanned, start, end); }
};

struct MathScanOptions {
    /// Report package commands as formulas instead of stepping over them.
    bool includeBareCommands = false;
    /// `CompiledTexPackages::bareCommandEnd` of the enabled packages, if any.
    std::function<std::size_t(Utf16View text, std::size_t index)> packageCommandEnd{};
};

/// The segments of a text, in order and without overlap.
std::vector<MathSegment> scanMathSegments(Utf16View text, const MathScanOptions& options = {});

/// Whether a formula is short and shallow enough to be parsed at all.
bool withinMathBudget(Utf16View text);

/// The end of the \left ... \right group at `start`, or `start` when it is not complete.
std::size_t bareDelimiterEnd(Utf16View text, std::size_t start);

}  // namespace talvine::prepare
