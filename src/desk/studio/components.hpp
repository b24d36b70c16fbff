#pragma once

// The small pieces that the studio's tabs and its guide share.

#include "desk/kit/kit.hpp"
#include "prepare/tex_packages/tex_package.hpp"

namespace talvine::desk::studio {

inline constexpr kit::TextStyle kCodeStyle = kit::type::kBodyMedium.sized(13).monospace();
inline constexpr kit::TextStyle kHeadingStyle = kit::type::kLabelLarge.sized(15).bold();

/// Above and below the content of a `paperWell`.
inline constexpr int kWellPadding = 8;
/// Of the playground's two previews.
inline constexpr int kPreviewWellHeight = 150;

/// What a preview says while it has nothing to show.
inline Text noFormulaText() {
    return {"Enter a formula to see its preview.", "输入公式即可查看预览。"};
}

/// A dialog with tighter corners than usual, since its body runs from edge to edge.
class StudioDialog : public kit::DialogFrame {
public:
    explicit StudioDialog(const Text& title);
};

/// A badge for a command, in monospace on a neutral ground. Other badges are the kit's.
kit::Label* codeBadge(const QString& text);

/// A compact text button of the library or the editor.
kit::Button* actionButton(const Text& label, kit::Icon icon, kit::Action action);
kit::Button* deleteButton(kit::Action action);

/// The look of the studio's cards, which are denser than the workbench's.
kit::BoxStyle studioCardStyle();

/// A title, with `trailing` at its end, above the content.
kit::Surface* studioCard(const Text& title, const kit::Item& content, QWidget* trailing = nullptr);

/// A bordered box that sets a sample off from the card around it.
kit::Surface* paperWell(const kit::Item& content, int minimumHeight = 0);

/// A box in the error container's colours.
kit::Surface* issueCard(const kit::Layout& content);

/// The package's primary example, typeset in a well; without a package or an example, a hint.
QWidget* packageSpecimen(const prepare::TexPackage* package, double fontSize);

/// Copies the text, and says so in the nearest notice area around `from`, if that is still shown.
void copyStudioText(const QWidget* from, const QString& text,
                    const Text& feedback = {"Copied", "已复制"});

/// Copies the prompt in the current language.
void copyAiPrompt(const QWidget* from, const Text& prompt);

}  // namespace talvine::desk::studio
