/*
 * Builds the settings sheet and carries out what its rows ask for. Rows that lead elsewhere close
 * the sheet before acting, while the palette editor and the motion switch work with the sheet
 * open. Choices that need a dialog, a menu or saving run as coroutines, which check after each
 * wait that the object they belong to still exists. Most rows are filled once at construction; the
 * engine row alone follows later state changes.
 */
#include "desk/workbench/frame/preferences_sheet.hpp"

#include "desk/dialogs/connection_dialog.hpp"
#include "desk/kit/kit.hpp"
#include "desk/kit/project_source_link.hpp"
#include "desk/kit/theme_color_editor.hpp"
#include "desk/l10n/localization.hpp"
#include "desk/services/host.hpp"
#include "desk/services/mcp_connection.hpp"
#include "desk/workbench/frame/destination_names.hpp"
#include "desk/workbench/frame/guide_unread_badge.hpp"

namespace talvine::desk {
namespace {

using namespace kit;

/// In the order of `ThemeMode`.
std::vector<Choice> themeModeChoices() {
    // The position is the meaning: the current mode is cast to an index into this list, and a
    // chosen index is cast back. Reordering the entries alone would select the wrong mode.
    return {{{"Follow system", "跟随系统"}}, {{"Light", "浅色"}}, {{"Dark", "深色"}}};
}

// Wraps setBase in the task type handed to the state's action. The address is taken by value, so
// the coroutine keeps its own copy while it waits.
Task<Outcome<>> changeEngine(Workspace* workspace, QString address) {
    co_await workspace->setBase(address);
    co_return Outcome<>{};
}

Task<> connectionDialog(WorkbenchRef state) {
    const QString current = state->workspace().api()->baseUrl();
    const std::optional<QString> address = co_await showConnectionDialog(state->screen(), current);
    // The workbench may have gone while the dialog was open, and a dialog closed without an
    // address leaves the engine as it was. Both are tested before the state is used.
    if (state && address)
        state->action(std::bind_front(changeEngine, &state->workspace(), *address));
}

// Keeps a reference to the state, which must outlive the sheet. Its helper methods each build one
// row, and two of them may return null.
class PreferencesSheet : public SheetFrame {
public:
    explicit PreferencesSheet(WorkbenchState& state) : state_(state) {
        const auto toggleLanguage = [] { l10n::Localization::instance().toggleLanguage(); };
        setContent(named(
            "app-settings-list",
            column(padding(8, 0, 8, 16),
                   column(padding(16, 0, 16, 8),
                          label({"App settings", "应用设置"}, type::kTitleLarge)),
                   destinationRow(Destination::Guide, guideIcon(state.guideUnread()))
                       ->setSubtitle(guideUnreadNote(state.guideUnread())),
                   engineRow(), aiClientRow(),
                   listRow({"Change language", "切换语言"}, Icon::Translate)
                       ->onClick(closing(toggleLanguage)),
                   themeModeRow(), paletteEditor(), destinationRow(Destination::About, Icon::Info),
                   reduceMotionRow(), engineVersionRow(), centered(sourceLink()))
                .widget()));
    }

private:
    /// Closes the sheet and then does `action`.
    Action closing(Action action) {
        return [this, action = std::move(action)] {
            dismiss();
            action();
        };
    }

    ListRow* destinationRow(Destination destination, Graphic icon) {
        return listRow(nameOf(destination), std::move(icon))->onClick(closing([this, destination] {
            state_.selectDestination(destination);
        }));
    }

    ListRow* engineRow() {
        // Read once, so the row's title and whether it can ever open the dialog are settled when
        // the sheet is built.
        const bool managed = state_.workspace().managedBackend();
        ListRow* row = listRow(managed ? Text{"Built-in engine", "内置引擎"}
                                       : Text{"Backend connection", "后端连接"});
        // Run once by hand below to fill the row, then on each state change. The click action is
        // replaced as well: it is empty for a managed engine or while the state is locked, and
        // comes back after unlocking.
        const auto refresh = [this, row, managed] {
            const bool connected = state_.workspace().connected();
            row->setGraphic(connected ? Icon::CloudDone : Icon::CloudOff)
                ->setSubtitle(connected ? Text{"Connected", "已连接"}
                                        : Text{"Disconnected", "未连接"})
                ->onClick(managed || state_.locked() ? Action() : closing([this] {
                    connectionDialog(&state_);
                }));
        };
        connect(&state_, &WorkbenchState::changed, row, refresh);
        refresh();
        return row;
    }

    ListRow* aiClientRow() {
        const std::optional<QString> configuration = desktopMcpConfig();
        // Without a configuration there is no row, and the constructor passes the null on to the
        // column.
        if (!configuration) return nullptr;
        return listRow({"Connect AI client", "连接 AI 客户端"}, Icon::Hub)
            ->setSubtitle({"Copy MCP configuration (JSON)", "复制 MCP 配置（JSON）"})
            ->trailing(Icon::ContentCopy)
            ->id("connect-ai-client")
            ->onClick([this, configuration] { copyConfiguration(*configuration); });
    }

    void copyConfiguration(const QString& configuration) {
        // A failed copy returns early and leaves the sheet open, so the row can be tapped again.
        if (!host().clipboard.copyText(configuration)) {
            return state_.notify(
                {"Could not copy the configuration. Please try again.", "配置复制失败，请重试。"});
        }
        dismiss();
        state_.notify(
            {"Configuration copied. Add Talvine in your AI client’s MCP settings, then "
             "ask it to list Talvine’s fonts.",
             "配置已复制。请在 AI 客户端的 MCP 设置里添加 Talvine，然后问它「Talvine "
             "有哪些字体？」"});
    }

    ListRow* themeModeRow() {
        const auto mode = static_cast<std::size_t>(state_.appearance().themeMode());
        Button* menu = iconButton(Icon::ExpandMore, {"Choose appearance", "选择外观模式"});
        menu->onClick([this, menu] { chooseThemeMode(menu); });
        // The subtitle is not renewed later. Tapping the row or choosing from its menu closes the
        // sheet, and the next sheet reads the mode afresh.
        return listRow({"Toggle light/dark theme", "切换明暗主题"}, Icon::Contrast)
            ->setSubtitle(themeModeChoices()[mode].label)
            ->trailing(menu)
            ->onClick([this] {
                // Dismissed at once, and before the toggle, for the same reason as in
                // chooseThemeMode.
                dismissAtOnce();
                state_.toggleTheme();
            });
    }

    Task<> chooseThemeMode(QWidget* anchor) {
        // The sheet can be destroyed while the menu is open. The pointer lives in the coroutine's
        // frame and becomes null then, so it can be tested without touching a member.
        const QPointer<QWidget> alive(this);
        const int current = static_cast<int>(state_.appearance().themeMode());
        const std::vector<Choice> choices = themeModeChoices();
        const std::optional<int> chosen = co_await showMenu(anchor, choices, current);
        // A menu closed without a choice leaves the mode and the sheet unchanged.
        if (!alive || !chosen) co_return;

        const auto mode = static_cast<ThemeMode>(*chosen);
        // Following the system is resolved to what the host prefers now. Choosing it on a dark
        // host while the sheet is light gives true against false, so the look will change and the
        // sheet must go at once; on a light host it may slide away.
        const bool dark =
            mode == ThemeMode::System ? host().context.prefersDark() : mode == ThemeMode::Dark;
        // A sheet still sliding away would be frozen into the cross-fade between the looks.
        dark == colors().isDark() ? dismiss() : dismissAtOnce();
        state_.appearance().setMode(mode);
    }

    QWidget* paletteEditor() const {
        AppearancePreferences& appearance = state_.appearance();
        // The editor starts from the current palette and reports changes straight to the
        // preferences through a bound pointer, which must stay valid as long as the editor.
        return new ThemeColorEditor(
            appearance.palette(), std::bind_front(&AppearancePreferences::setPalette, &appearance));
    }

    ListRow* reduceMotionRow() {
        return switchRow({"Reduce motion", "减少动态效果"}, Icon::Animation)
            ->setSubtitle({"Simplify navigation and page animations. System reduced motion is "
                           "always respected.",
                           "简化页面切换和翻页动画；始终尊重系统的减少动态效果设置。"})
            ->id("reduce-motion")
            ->setOn(state_.appearance().reduceMotion())
            ->onToggle([this](bool reduce) { setReduceMotion(reduce); });
    }

    Task<> setReduceMotion(bool reduce) {
        const QPointer<QWidget> alive(this);
        const bool saved = co_await state_.appearance().setReduceMotion(reduce);
        // The notice needs state_, a member of the sheet, so the sheet's survival is tested first.
        // If it has gone, a failed save passes without a notice.
        if (alive && !saved) {
            state_.notify({"Motion preference applied but could not be saved.",
                           "动效设置已应用，但未能保存。"});
        }
    }

    ListRow* engineVersionRow() const {
        const QString& version = state_.workspace().engineVersion();
        // An empty version gives no row rather than a bare "v".
        if (version.isEmpty()) return nullptr;
        return listRow({"Engine version", "引擎版本"})
            ->trailing(label("v" + version)->accessibleId("app-version"));
    }

    WorkbenchState& state_;
};

}  // namespace

// Each call makes a new sheet, so its rows start from the state as it is now.
void showPreferencesSheet(WorkbenchState& state) {
    (new PreferencesSheet(state))->open(state.screen());
}

QWidget* sourceLink(const ThemedColor& color) {
    // The host is looked up when the link is clicked, not when it is built.
    return projectSourceLink([](const QUrl& url) { host().urls.open(url); }, color);
}

}  // namespace talvine::desk
