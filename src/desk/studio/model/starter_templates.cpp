/*
 * Supplies the sample packages for a new one to start from, and turns an existing package into a
 * custom copy with a free id. The names of the samples are resolved to plain strings as they are
 * built, so a later change of language does not reach them. A copy's id comes from the last dotted
 * part of the source id, cleaned, shortened and, if taken, numbered.
 */
#include "desk/studio/model/starter_templates.hpp"

#include "base/strings.hpp"
#include "base/unicode.hpp"
#include "base/utf.hpp"
#include "desk/models/convert.hpp"

namespace talvine::desk::studio {
namespace {

using prepare::TexDrawingPrimitive;
using prepare::TexPackage;

/// In characters: leaves room for the prefix and a suffix within the 64 characters of an id.
constexpr std::size_t kLongestStem = 46;

std::string nameOf(const Text& name) {
    return name.str().toStdString();
}

TexPackage courseMacros() {
    return {.id = "custom.course",
            .name = nameOf({"Course macros", "自定义课程宏"}),
            .macros = {{.commandText = R"(\course)",
                        .args = 1,
                        .templateText = R"(\mathrm{#1})",
                        .example = R"(\course{CS})"}},
            .examples = {{R"(\course{CS})"}}};
}

TexPackage reactionArrows() {
    // The argument with a default is the bracketed one and comes first: `\reaction[Pt]{T}` sets Pt
    // as #1 below the arrow and T as #2 above it.
    return {.id = "custom.reaction",
            .name = nameOf({"Reaction arrows", "反应箭头"}),
            .drawings = {{.commandText = R"(\reaction)",
                          .args = 2,
                          .optionalArgDefault = "",
                          .primitive = TexDrawingPrimitive::arrow,
                          .arrowKind = "->",
                          .aboveTemplate = "#2",
                          .belowTemplate = "#1",
                          .previewTemplate = R"(\xrightarrow[#1]{#2})"}},
            .examples = {{R"($A \reaction[Pt]{T} B$)"}}};
}

TexPackage boxesAndStacks() {
    return {.id = "custom.annotations",
            .name = nameOf({"Handwritten boxes and stacks", "手写方框与上下堆叠"}),
            .drawings = {{.commandText = R"(\inkbox)",
                          .args = 1,
                          .primitive = TexDrawingPrimitive::box,
                          .bodyTemplate = "#1"},
                         {.commandText = R"(\inkstack)",
                          .args = 3,
                          .primitive = TexDrawingPrimitive::stack,
                          .bodyTemplate = "#1",
                          .aboveTemplate = "#2",
                          .belowTemplate = "#3"}},
            .examples = {{R"(\inkbox{x})"}, {R"(\inkstack{A}{n}{i})"}}};
}

std::string stemOf(std::string_view id) {
    // Without a dot, `rfind` gives npos, and adding 1 wraps to 0, so the whole id is used. In
    // UTF-32 a non-ASCII character becomes one dash, not one for each of its bytes.
    std::u32string stem = to_utf32(to_lower(id.substr(id.rfind('.') + 1)));
    for (char32_t& character : stem) {
        if (!is_ascii_alphanumeric(character) && character != '_') character = '-';
    }
    // With the 7 characters of "custom." a full stem makes 53, which leaves 11 for the number.
    stem.resize(std::min(stem.size(), kLongestStem));
    // An id that ends in a dot leaves nothing to build on.
    return stem.empty() ? "package" : to_utf8(stem);
}

}  // namespace

Packages starterTemplates() {
    return {courseMacros(), reactionArrows(), boxesAndStacks()};
}

TexPackage customCopy(TexPackage package, std::span<const std::string> idsInUse) {
    const std::string base = "custom." + stemOf(package.id);
    package.id = base;
    // Copying "custom.course" while it is in use gives "custom.course-2"; copying that one gives
    // "custom.course-2-2".
    for (int number = 2; is_one_of(package.id, idsInUse); ++number) {
        package.id = base + "-" + std::to_string(number);
    }
    package.builtIn = false;
    package.defaultEnabled = false;
    return package;
}

}  // namespace talvine::desk::studio
