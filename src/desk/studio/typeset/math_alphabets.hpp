#pragma once

#include "prepare/tex/formula_tree.hpp"

namespace talvine::desk::typeset {

/// The character of Unicode's mathematical alphabets that shows `character` in that font, or the
/// character itself.
char32_t styledCharacter(char32_t character, const prepare::tex::Font& font);

}  // namespace talvine::desk::typeset
