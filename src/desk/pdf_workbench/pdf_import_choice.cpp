/*
 * Asks what should become of an imported PDF. Both public questions pass their options to one
 * helper, which shows a row for each and accepts the mode of the row that is clicked. Row labels
 * come from a shared function unless an option brings its own.
 */
#include "desk/pdf_workbench/pdf_import_choice.hpp"

#include <QUrl>

#include "desk/kit/kit.hpp"

namespace talvine::desk {
namespace {

using namespace kit;

constexpr int kContentWidth = 480;

// `label` is initialised from `mode`, so `mode` must stay declared before it. Two values, such as
// Text and Notes, give the label "Extract plain text"; a third value replaces that label.
struct Option {
    PdfImportMode mode;
    Icon icon;
    Text label = labelOf(mode);
};

bool isLocalEngine(const QString& address) {
    const QString host = QUrl(address).host();
    return address.startsWith("local://") || host == "localhost" || host == "127.0.0.1" ||
           host == "::1";
}

Task<std::optional<PdfImportMode>> choose(const QWidget* from, const Text& title,
                                          const std::vector<Option>& options,
                                          const Text& notice = {}) {
    auto* dialog = new Dialog<PdfImportMode>(title);
    const Layout content = column();
    for (const Option& option : options) {
        // The mode is copied into the handler, because `option` refers to a list that is gone when
        // the user clicks.
        content.add(listRow(option.label, option.icon)
                        ->trailing(Icon::ChevronRight)
                        ->onClick([dialog, mode = option.mode] { dialog->accept(mode); }));
    }
    if (!notice.empty()) content.with(gap(8), divider(), gap(12), note(notice));
    dialog->setContent(content, kContentWidth);
    dialog->setActions({dialog->cancelButton()});
    return dialog->ask(from);
}

}  // namespace

Text labelOf(PdfImportMode mode) {
    // Has no default case, so compilers can warn when a new mode lacks a label. The empty text
    // below serves values outside the enum.
    switch (mode) {
        case PdfImportMode::Text: return {"Extract plain text", "提取纯文字"};
        case PdfImportMode::Layout: return {"Rewrite in the original layout", "按原页排手写"};
        case PdfImportMode::Fill: return {"Write on the original pages", "在原页上填字"};
    }
    return {};
}

Task<std::optional<PdfImportMode>> choosePdfImport(const QWidget* from,
                                                   const QString& engineAddress) {
    const Text remoteNotice{
        "This file will be sent to the current engine at %1. Page modes export a flattened image "
        "PDF. Edits last until you close the document.",
        "此文件将发送到当前引擎 %1。原页模式导出平面图像 PDF，关闭后清除本次编辑。"};
    // For a local engine the notice is an empty text, which choose() leaves out together with its
    // divider.
    return choose(from, {"Import PDF", "导入 PDF"},
                  {{PdfImportMode::Text, Icon::Notes},
                   {PdfImportMode::Layout, Icon::Dashboard},
                   {PdfImportMode::Fill, Icon::EditNote}},
                  isLocalEngine(engineAddress) ? Text() : remoteNotice.arg(engineAddress));
}

// Leaves out `Layout`. `Text` gets its own label here, because the extraction is already known to
// be incomplete.
Task<std::optional<PdfImportMode>> choosePartialPdfImport(const QWidget* from) {
    return choose(
        from,
        {"Some PDF content may be missing from the extracted text",
         "此 PDF 可能有内容无法提取为文字"},
        {{PdfImportMode::Fill, Icon::EditNote},
         {PdfImportMode::Text, Icon::Notes, {"Import available content", "导入可用内容"}}});
}

}  // namespace talvine::desk
