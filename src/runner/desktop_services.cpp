/*
 * Implements the file dialogs, clipboard and link opening through Qt. The dialogs answer through
 * tasks, so the event loop keeps running while one is open. The clipboard methods read back what
 * they wrote to tell whether it arrived.
 */
#include "runner/desktop_services.hpp"

#include <QClipboard>
#include <QDesktopServices>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMimeData>

namespace talvine::runner {
namespace {

/// Shows the dialog without a nested event loop, and deletes it afterwards.
desk::Task<QStringList> chosenIn(QFileDialog* dialog) {
    const desk::Completion<QStringList> chosen;
    // `finished` also comes on cancelling, so the task completes either way, then with an empty
    // list. The dialog is still emitting the signal here, hence `deleteLater` instead of `delete`.
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, chosen](int result) {
        chosen.complete(result == QDialog::Accepted ? dialog->selectedFiles() : QStringList());
        dialog->deleteLater();
    });
    dialog->open();
    return chosen.take();
}

/// Some desktops match patterns by case, and cameras name their files in capitals.
QString nameFilter(const QStringList& extensions) {
    QStringList patterns;
    for (const QString& extension : extensions) {
        // For `png` and `jpg` the result is `PNG, JPG (*.png *.PNG *.jpg *.JPG)`.
        patterns << "*." + extension << "*." + extension.toUpper();
    }
    return QString("%1 (%2)").arg(extensions.join(", ").toUpper(), patterns.join(' '));
}

}  // namespace

desk::Task<QStringList> DesktopFileDialogs::chooseFileToOpen(QStringList extensions) {
    auto* dialog = new QFileDialog(window_);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setOption(QFileDialog::HideNameFilterDetails);
    dialog->setNameFilter(nameFilter(extensions));
    return chosenIn(dialog);
}

desk::Task<std::optional<QString>> DesktopFileDialogs::chooseFileToSave(QString name,
                                                                        QString extension,
                                                                        QString mimeType) {
    auto* dialog = new QFileDialog(window_);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setMimeTypeFilters(QStringList(mimeType));
    // Qt adds this suffix only when the typed name has none.
    dialog->setDefaultSuffix(extension);
    dialog->selectFile(name + '.' + extension);
    const QStringList paths = co_await chosenIn(dialog);
    // An empty list means that the dialog was cancelled.
    if (paths.isEmpty()) co_return std::nullopt;
    co_return std::optional(paths.front());
}

bool DesktopClipboard::copyText(const QString& text) {
    QGuiApplication::clipboard()->setText(text);
    return QGuiApplication::clipboard()->text() == text;
}

bool DesktopClipboard::copyPng(const QByteArray& png) {
    auto* content = new QMimeData;
    content->setData("image/png", png);
    QClipboard* clipboard = QGuiApplication::clipboard();
    // The clipboard takes ownership of `content`, so it must not be deleted here.
    clipboard->setMimeData(content);
    const QMimeData* held = clipboard->mimeData();
    // Compares the bytes themselves; a clipboard that offers no data counts as failure.
    return held && held->data("image/png") == png;
}

bool DesktopUrlLauncher::open(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}

}  // namespace talvine::runner
