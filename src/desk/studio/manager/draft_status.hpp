#pragma once

// What the package editor says about its draft.

#include "desk/kit/kit.hpp"
#include "desk/studio/model/draft_validation.hpp"

namespace talvine::desk::studio {

/// "Validation passed", or the number of issues.
Text statusText(const DraftValidation& validation);

/// The verdict with its messages, and the two buttons that a passing draft enables.
class DraftStatusBar : public QWidget {
public:
    DraftStatusBar(kit::Action test, kit::Action save);

    /// The messages are left out where the side pane lists them.
    void showVerdict(const DraftValidation& validation, bool withMessages);

private:
    kit::Layout verdict_ = kit::row();
    QWidget* buttons_;
    kit::Label* messages_;
};

/// The cards beside the form: the draft's example as it typesets and converts, and the verdict.
class DraftSidePane : public QWidget {
public:
    DraftSidePane();

    void showDraft(const DraftValidation& validation);

private:
    void showPreview(const std::optional<prepare::TexPackage>& package);

    std::optional<prepare::TexPackage> previewed_;
    kit::Layout preview_ = kit::column(kit::spacing(8));
    kit::Layout verdict_ = kit::column(kit::spacing(8));
    kit::Surface* verdictCard_;
};

}  // namespace talvine::desk::studio
