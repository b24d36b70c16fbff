#pragma once

#include <QTimer>

#include "desk/kit/overlay.hpp"
#include "desk/services/local_fonts.hpp"

namespace talvine::desk {

namespace kit {
class ScrollView;
class TextField;
}  // namespace kit

/// Searches and pages through the fonts of this machine and of the personal font folder.
class LocalFontDialog : public kit::Dialog<LocalFontEntry> {
public:
    explicit LocalFontDialog(std::shared_ptr<HandwritingApi> api);

private:
    /// Asks for the next page. Only the newest request's outcome counts.
    Task<> load(bool refresh = false);
    /// Empties the list and drops any pending reply, ready for a first page.
    void startOver();
    void reload(bool refresh = false);
    void addRow(const LocalFontEntry& entry);
    void showState();
    QWidget* trailingRow();
    void openDirectory();

    std::shared_ptr<HandwritingApi> api_;
    LocalFontSource source_ = LocalFontSource::System;
    std::optional<QString> directory_;
    std::optional<std::int64_t> nextOffset_;
    std::optional<Failure> error_;
    int requestGeneration_ = 0;
    bool hasEntries_ = false;
    bool loading_ = true;
    QTimer debounce_;

    kit::TextField* search_;
    kit::Button* openFolder_;
    kit::Button* refresh_;
    QWidget* folderRow_;
    kit::Layout rows_ = kit::column();
    kit::Layout trailer_ = kit::column(kit::padding(0, 12));
    kit::ScrollView* list_;
};

}  // namespace talvine::desk
