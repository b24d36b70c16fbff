/*
 * Builds a dialog with a single address field and returns its answer to the caller, without
 * storing the address or connecting to it. The button and a submit from the field share one check,
 * which either accepts the trimmed address or shows an error at the field.
 */
#include "desk/dialogs/connection_dialog.hpp"

#include "desk/kit/kit.hpp"
#include "desk/services/mcp_connection.hpp"

namespace talvine::desk {

Task<std::optional<QString>> showConnectionDialog(QWidget* from, const QString& currentAddress) {
    using namespace kit;
    auto* dialog = new Dialog<QString>({"Backend connection", "后端连接"});
    TextField* field = textField({"Server address", "服务地址"})
                           ->id("connection-address")
                           ->keyboard(Qt::ImhUrlCharactersOnly)
                           ->setText(currentAddress);
    // Captures the pointers by value, because it is called after this function has returned.
    const auto submit = [dialog, field] {
        const QString address = field->text().trimmed();
        // On a valid address this returns early, so the error below is set only for a rejected
        // one.
        if (isEngineAddress(address)) return dialog->accept(address);
        field->setError(
            {"Enter a valid HTTP or HTTPS server URL", "请填写有效的 HTTP 或 HTTPS 服务地址"});
    };
    field->onSubmit(submit);

    const Text explanation{
        "The desktop app uses the engine that ships with it. To use a stand-alone engine server "
        "instead, enter its address here.",
        "桌面版使用随附的内置引擎。如需改用独立运行的引擎服务，请在此填写其地址。"};
    dialog->setContent(column(spacing(20), label(explanation), field), 440);
    dialog->setActions(
        {dialog->cancelButton(),
         filledButton({"Connect", "连接"})->id("connection-connect")->onClick(submit)});
    dialog->setInitialFocus(field->editor());
    return dialog->ask(from);
}

}  // namespace talvine::desk
