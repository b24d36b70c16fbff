#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A TeX package teaches the formula converter new commands. Its texts are UTF-8. Reading its JSON
// checks shape and types only; the content is the validator's business.
namespace talvine::prepare {

/// The command with its leading backslash, whether or not `name` has one.
std::string texCommand(std::string_view name);

/// A command that expands into other LaTeX.
struct TexMacroRule {
    std::string commandText{};
    std::int64_t args = 0;
    /// When present, argument 1 is optional and this stands in for it.
    std::optional<std::string> optionalArgDefault{};
    /// "template" in JSON; #1 to #9 stand for the arguments.
    std::string templateText{};
    std::string description{};
    std::string example{};

    std::string command() const { return texCommand(commandText); }
    bool operator==(const TexMacroRule&) const = default;
};

enum class TexDrawingPrimitive { arrow, box, stack };
enum class TexBoxStyle { solid, dashed, doubleLine };

/// A command that the engine draws: a labelled arrow, a frame or a stacked annotation.
struct TexDrawingRule {
    std::string commandText{};
    std::int64_t args = 0;
    std::optional<std::string> optionalArgDefault{};
    TexDrawingPrimitive primitive = TexDrawingPrimitive::arrow;
    /// One of `texArrowKinds`, or a text with an argument reference that supplies it.
    std::optional<std::string> arrowKind{};
    TexBoxStyle boxStyle = TexBoxStyle::solid;
    std::optional<std::string> bodyTemplate{};
    std::optional<std::string> aboveTemplate{};
    std::optional<std::string> belowTemplate{};
    /// Standard LaTeX that the typeset preview shows in place of the drawing.
    std::optional<std::string> previewTemplate{};
    std::string description{};
    std::string example{};

    std::string command() const { return texCommand(commandText); }
    bool operator==(const TexDrawingRule&) const = default;
};

/// An ECMAScript pattern rewrite, applied to a formula before its commands expand.
struct TexTransformRule {
    std::string name{};
    std::string pattern{};
    /// $0 to $9 insert the groups of the match.
    std::string replacement{};
    std::string description{};

    bool operator==(const TexTransformRule&) const = default;
};

struct TexPackageExample {
    std::string input{};
    std::optional<std::string> expected{};
    std::string note{};

    bool operator==(const TexPackageExample&) const = default;
};

/// With this capability, arrows inside \ce may carry conditions.
inline constexpr std::string_view kReactionArrowsCapability = "mhchem-reaction-arrows";

struct TexPackage {
    std::int64_t schemaVersion = 1;
    std::string id{};
    std::string name{};
    std::string version = "1.0.0";
    std::string description{};
    std::string author{};
    std::vector<std::string> tags{};
    bool builtIn = false;
    bool defaultEnabled = false;
    std::vector<std::string> capabilities{};
    std::vector<TexMacroRule> macros{};
    std::vector<TexDrawingRule> drawings{};
    std::vector<TexTransformRule> transforms{};
    std::vector<TexPackageExample> examples{};

    bool operator==(const TexPackage&) const = default;
};

/// An arrow that the engine can draw, and the standard LaTeX arrow that stands for it in previews.
struct TexArrowKind {
    std::string_view kind;
    std::string_view latex;
};

inline constexpr std::array<TexArrowKind, 7> texArrowKinds{{
    {"->", "\\rightarrow"},
    {"<-", "\\leftarrow"},
    {"<->", "\\leftrightarrow"},
    {"<=>", "\\rightleftharpoons"},
    {"=>", "\\Rightarrow"},
    {"<=", "\\Leftarrow"},
    {"<==>", "\\Leftrightarrow"},
}};

/// The LaTeX arrow of one of `texArrowKinds`.
std::optional<std::string_view> latexArrow(std::string_view kind);

}  // namespace talvine::prepare
