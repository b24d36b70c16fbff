#pragma once

#include <optional>
#include <vector>

#include "prepare/text/text.hpp"

// Small scanners over LaTeX source. None of them parses; a backslash always escapes what follows.
namespace talvine::prepare::tex {

/// The end of the control word or control symbol at `index`, or `index` when there is none.
std::size_t texTokenEnd(Utf16View text, std::size_t index);

/// The command or the one character at `index`; empty at the end.
Utf16View tokenAt(Utf16View text, std::size_t index);

/// Whether a comment starts at `index`. It runs to the end of its line.
bool isCommentAt(Utf16View text, std::size_t index);

/// How many arguments one of the common commands takes, given without its backslash; else 0.
std::size_t standardArgumentCount(Utf16View name);

/// The end of the bracketed group or single token at `index`; `index` itself at white space and
/// at a bracket that never closes.
std::size_t argumentEnd(Utf16View text, std::size_t index);

/// The first control word or control symbol at or after `from`.
std::optional<TextRange> findTexToken(Utf16View text, std::size_t from);

struct TexArgument {
    /// Without its braces or brackets.
    Utf16View text;
    /// Just after the closing one.
    std::size_t end = 0;
};

enum class ArgumentForm { Braced, Optional };

/// Reads the argument that begins at `start`, after any white space.
std::optional<TexArgument> readTexArgument(Utf16View text, std::size_t start,
                                           ArgumentForm form = ArgumentForm::Braced);

/// Whether the command's braced argument is text, in which nothing is rewritten.
bool isTextCommand(Utf16View command);

/// The commands that packages may expand: all but those inside text and environment names, and
/// inside \ce unless `chemistry` is set.
std::vector<TextRange> expandableCommands(Utf16View text, bool chemistry);

/// Whether unescaped braces nest deeper than `limit`.
bool bracesNestDeeperThan(Utf16View text, int limit);

}  // namespace talvine::prepare::tex
