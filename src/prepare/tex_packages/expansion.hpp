#pragma once

#include <map>
#include <vector>

#include "prepare/tex_packages/compiled_tex_packages.hpp"

namespace talvine::prepare {

/// The expansion of one formula through the packages. Whatever they contain, its length, depth,
/// number of steps and time are bounded.
///
/// A drawing cannot pass through the TeX parser, so it waits as a marker while a placeholder word
/// takes its place in the LaTeX.
class Expansion {
public:
    enum class Purpose { Handwriting, Preview };

    Expansion(const CompiledTexPackages& packages, Purpose purpose, Utf16View formula,
              UsedCommands& usedCommands)
        : packages_(packages), purpose_(purpose), original_(formula), usedCommands_(usedCommands) {}

    FormulaResult run();

private:
    template <typename T = void>
    using Step = Result<T, TexPackageDiagnostic>;

    /// One use of a command in a text.
    struct Call {
        Utf16View text;
        Utf16View command;
        int depth;
        std::vector<Utf16> arguments{};
        /// Moves from the end of the command to the end of its arguments as they are read.
        std::size_t end;
    };

    Step<> countStep();
    Step<Utf16> transformed();
    Step<Utf16> applyTransform(const CompiledTexPackages::Transform& transform, Utf16View text);

    /// `nativePreviewCommand` stays as written, so that a preview may use its command's own name.
    Step<Utf16> expand(Utf16View text, int depth, Utf16View nativePreviewCommand = {});
    Step<Utf16> expandChemistry(Call& call);
    Step<Utf16> expandCommand(const CompiledTexPackages::Rule& rule, Call& call);
    static Step<> readArguments(Call& call, std::size_t count,
                                const std::optional<std::string>& optionalDefault);
    Step<Utf16> expandRule(const TexMacroRule& rule, const Call& call);
    Step<Utf16> expandRule(const TexDrawingRule& rule, const Call& call);

    Step<Utf16> previewDrawing(const TexDrawingRule& rule, Utf16View arrowKind, const Call& call);
    Step<Utf16> placeDrawing(const TexDrawingRule& rule, Utf16View arrowKind, const Call& call);
    Step<Utf16> renderField(const std::optional<std::string>& fieldTemplate, const Call& call);
    Step<Utf16> renderSlot(Utf16View latex) const;
    /// Stops substituting once the text is over budget.
    Utf16 substituteMarkers(Utf16View text) const;

    const CompiledTexPackages& packages_;
    Purpose purpose_;
    Utf16View original_;
    UsedCommands& usedCommands_;
    /// By placeholder.
    std::map<Utf16, Utf16, std::less<>> markers_;
    std::size_t steps_ = 0;
    std::size_t nextDrawing_ = 0;
};

}  // namespace talvine::prepare
