#pragma once

#include "desk/studio/manager/handwritten_preview.hpp"
#include "desk/studio/model/package_display.hpp"

namespace talvine::desk::studio {

inline constexpr char kSampleSnippet[] = R"($\ce{A ->[Pt][H2O] B}$)";

/// Shows, at every keystroke, what a set of packages makes of a snippet: its formulas typeset, the
/// text that the engine receives, and the engine's handwriting.
class PlaygroundTab : public QWidget {
public:
    /// What is under test.
    struct Bench {
        Packages packages{};
        /// The editor's package while it passes validation.
        std::optional<prepare::TexPackage> draft{};
        bool withDraft = false;
        bool operator==(const Bench&) const = default;
    };

    struct Hooks {
        std::function<void(const QString&)> snippetChanged;
        std::function<void(bool)> setWithDraft;
        std::function<void(const QString&)> insert;
    };

    PlaygroundTab(Workspace& workspace, const QString& snippet, Hooks hooks);

    void setBench(Bench bench);

private:
    QWidget* snippetCard();
    QWidget* outputCard();
    QWidget* exampleButton(const prepare::TexPackageExample& example);
    void showExamples();
    void showFormulas(const QString& snippet);
    void showOutput(const QString& snippet);
    void snippetChanged();

    Hooks hooks_;
    std::optional<Bench> bench_;
    /// The bench's packages with the draft laid over them. Compiled here, apart from the store's.
    Packages packages_;
    prepare::CompiledTexPackages compiled_;
    QString converted_;

    kit::TextArea* snippet_ = kit::textArea();
    kit::Switch* withDraft_ = kit::toggleSwitch();
    QWidget* insert_ = nullptr;
    kit::Layout formulas_ = kit::column(kit::spacing(8));
    HandwrittenPreview* handwriting_;
    kit::Layout badges_ = kit::wrap(kit::spacing(6));
    kit::SelectableText* output_ = nullptr;
    kit::Label* issues_ = kit::note();
    QWidget* issueCard_ = nullptr;
    kit::Layout examples_ = kit::column(kit::spacing(8));
    std::vector<std::pair<QString, kit::Tile*>> exampleButtons_;
};

}  // namespace talvine::desk::studio
