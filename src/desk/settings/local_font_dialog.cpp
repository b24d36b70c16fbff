/*
 * Lists the system's fonts or those of the personal folder page by page, and answers with the
 * entry the user clicks. A new search or source goes through startOver, which empties the list,
 * and then load, which appends a page and notes where the next one begins. Both raise a shared
 * generation number, by which late replies are recognised and dropped. showState rebuilds what
 * surrounds the rows from the current members, so it has to run after they change.
 */
#include "desk/settings/local_font_dialog.hpp"

#include <QUrl>

#include "desk/kit/kit.hpp"
#include "desk/services/host.hpp"

namespace talvine::desk {
namespace {

using namespace kit;

constexpr QSize kContentSize(460, 420);
constexpr std::chrono::milliseconds kTypingDelay{200};

}  // namespace

LocalFontDialog::LocalFontDialog(std::shared_ptr<HandwritingApi> api)
    : Answering({"Local font library", "本机字体库"}),
      api_(std::move(api)),
      search_(textField()
                  ->id("local-font-search")
                  ->setGraphic(Icon::Search)
                  ->hint({"Search font names", "搜索字体名称"})),
      openFolder_(textButton({"Open font folder", "打开字体文件夹"}, Icon::FolderOpen)),
      refresh_(iconButton(Icon::Refresh, {"Refresh font list", "刷新字体列表"})),
      folderRow_(row(openFolder_, stretch(), refresh_)),
      list_(scrolling(column(rows_, trailer_))) {
    debounce_.setSingleShot(true);
    debounce_.setInterval(kTypingDelay);
    connect(&debounce_, &QTimer::timeout, this, [this] { load(); });
    // The old rows go at the first keystroke, but the request waits until typing has paused for
    // 200 ms, as start() restarts a running timer. startOver stops the timer, so start() must come
    // after it.
    search_->onChange([this](const QString&) {
        startOver();
        debounce_.start();
    });
    openFolder_->onClick([this] { openDirectory(); });
    refresh_->onClick([this] { reload(true); });
    ChoiceStrip* sources =
        segmentedButton({{{"System fonts", "系统字体"}}, {{"My fonts", "我的字体"}}})
            ->onChange([this](int index) {
                // The cast relies on the segments standing in the numeric order of
                // LocalFontSource.
                source_ = static_cast<LocalFontSource>(index);
                search_->setText({});
                // Must come last: it reads the new source and the emptied search, and its
                // startOver stops a debounce that clearing the text may have started.
                reload();
            });

    setContent(fixedHeight(kContentSize.height(),
                           column(spacing(8), sources, search_, folderRow_, expanded(list_))),
               kContentSize.width());
    setActions({cancelButton()});
    setInitialFocus(search_);
    load();
}

Task<> LocalFontDialog::load(bool refresh) {
    const QPointer alive(this);
    // An earlier call that is still waiting now holds an outdated number.
    const int generation = ++requestGeneration_;
    loading_ = true;
    error_.reset();
    showState();

    // After startOver there is no nextOffset_, so the offset is 0 and the first page is asked for.
    // A failed request leaves nextOffset_ alone, so a retry asks for the same page again.
    const LocalFontQuery query{source_, search_->text().trimmed(), nextOffset_.value_or(0),
                               refresh};
    const Outcome<LocalFontPage> page = co_await listLocalFonts(api_, query);
    // alive is tested first, because no member may be read once the dialog is gone. An outdated
    // reply leaves loading_ alone, as that flag now belongs to whatever raised the number.
    if (!alive || generation != requestGeneration_) co_return;

    loading_ = false;
    if (page) {
        for (const LocalFontEntry& entry : page->fonts) {
            addRow(entry);
        }
        nextOffset_ = page->nextOffset;
        directory_ = page->directory;
    } else {
        error_ = page.error();
    }
    showState();
}

void LocalFontDialog::startOver() {
    debounce_.stop();
    // Raised here as well as in load, so that a reply arriving during the typing delay cannot add
    // rows of the old search to the emptied list.
    ++requestGeneration_;
    list_->scrollToStart();
    rows_.clear();
    hasEntries_ = false;
    nextOffset_.reset();
    error_.reset();
    // Set although nothing has been sent yet, so the delay shows the progress ring and not the
    // note about missing matches.
    loading_ = true;
    showState();
}

void LocalFontDialog::reload(bool refresh) {
    startOver();
    load(refresh);
}

void LocalFontDialog::addRow(const LocalFontEntry& entry) {
    // The row keeps its own copy of entry, since the page it came from is destroyed when load
    // ends.
    ListRow* item = listRow(entry.name)->onClick([this, entry] { accept(entry); });
    if (entry.filename != entry.name)
        item->setSubtitle(entry.filename)->subtitleLabel()->maxLines(1);
    rows_.add(item);
    hasEntries_ = true;
}

void LocalFontDialog::showState() {
    folderRow_->setVisible(source_ == LocalFontSource::User);
    openFolder_->setEnabled(directory_.has_value());
    refresh_->setEnabled(!loading_);
    trailer_.clear();
    trailer_.add(centered(trailingRow()));
}

// The first state that fits wins: loading, failure, more pages, then an empty result. A complete
// list with rows gives nullptr.
QWidget* LocalFontDialog::trailingRow() {
    if (loading_) return progressRing(28, 3)->id("local-fonts-loading");
    if (error_) {
        return column(spacing(8),
                      selectableText(Text{"Could not complete the action", "操作未完成"} + ": " +
                                     error_->message),
                      centered(textButton({"Retry", "重试"})->onClick([this] {
                          // With rows on show, they are kept and only the failed page is asked for
                          // again; otherwise the list starts afresh with a refresh.
                          if (hasEntries_) {
                              load();
                          } else {
                              reload(true);
                          }
                      })));
    }
    if (nextOffset_)
        return textButton({"Show more fonts", "显示更多字体"})->onClick([this] { load(); });
    if (hasEntries_) return nullptr;

    // Only a blank search in the personal folder suggests that the folder itself is empty.
    const bool folderIsEmpty =
        source_ == LocalFontSource::User && search_->text().trimmed().isEmpty();
    return label(folderIsEmpty ? Text{"Add TTF or OTF files to this folder, then refresh the list.",
                                      "将 TTF 或 OTF 字体放入此文件夹，然后刷新列表。"}
                               : Text{"No matching fonts", "未找到匹配的字体"})
        ->color(&ColorScheme::onSurfaceVariant)
        ->align(Qt::AlignHCenter);
}

void LocalFontDialog::openDirectory() {
    // Nothing happens without a known folder. The snack with the path appears only when open
    // returns false.
    if (!directory_ || host().urls.open(QUrl::fromLocalFile(*directory_))) return;
    showSnack(this, Text{"Open this folder manually: ", "请手动打开字体文件夹："} + *directory_);
}

}  // namespace talvine::desk
