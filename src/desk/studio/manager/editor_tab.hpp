#pragma once

#include <memory>

#include "base/json/fwd.hpp"
#include "desk/studio/manager/draft_status.hpp"
#include "desk/studio/model/package_display.hpp"

namespace talvine::desk::studio {

/// Edits one package, in a form or as JSON, and validates it at every change. It never writes to
/// the store itself.
class EditorTab : public QWidget {
public:
    using PackageAction = std::function<void(const prepare::TexPackage&)>;

    struct Hooks {
        std::function<Packages()> allPackages;
        /// The ids of the packages that the draft does not replace.
        std::function<std::vector<std::string>()> otherIds;
        PackageAction openTemplate;
        PackageAction save;
        PackageAction test;
        /// Told after each change of the package if it passes, and of nothing if not.
        std::function<void(std::optional<prepare::TexPackage>)> report;
    };

    EditorTab(const prepare::TexPackage& draft, Hooks hooks);

    /// Validates again; the ids in use may have changed.
    void validate();

private:
    /// Where the template bar and the status stand, which follows from the room there is.
    struct Arrangement {
        bool chipsScroll;
        bool barScrolls;
        bool statusScrolls;
        bool operator==(const Arrangement&) const = default;
    };

    QWidget* templateBar(bool chipsScroll);
    QWidget* sourcePane();
    void arrange();
    void showForm(const prepare::TexPackage& package);
    void showVerdict();
    void change();
    void switchMode(bool toJson);
    void formatSource();

    Hooks hooks_;
    /// What the form edits. While `jsonMode_` is set, the source field holds the draft instead.
    std::shared_ptr<json::Ordered> data_;
    bool jsonMode_ = false;
    DraftValidation validation_;
    std::optional<Arrangement> arrangement_;

    kit::Layout fixedBarSlot_ = kit::column();
    kit::Layout scrollingBarSlot_ = kit::column();
    kit::Layout formSlot_ = kit::column();
    kit::Layout scrollingStatusSlot_ = kit::column();
    kit::Layout fixedStatusSlot_ = kit::column();
    kit::ChoiceStrip* mode_ = nullptr;
    kit::TextArea* source_ = nullptr;
    QWidget* format_ = nullptr;
    kit::Label* sourceStatus_ = kit::badge();
    QWidget* sourcePane_ = sourcePane();
    DraftSidePane* sidePane_ = new DraftSidePane;
    QWidget* sideScroller_ = kit::scrolling(sidePane_);
    DraftStatusBar* status_ = nullptr;
    QWidget* footer_;
};

}  // namespace talvine::desk::studio
