/*
 * Brings outside content into a workspace: a document's text, a paper photo, the engine's reading
 * of that photo, a writing area set by hand, and a settings preset. An operation that waits first
 * notes the state it starts from, and afterwards writes only if that state still holds. The
 * workspace's detection token links the background operations: choosing a photo or applying an
 * area raises it, which makes a detection still under way give up. Imports that take effect end in
 * edit().
 */
#include "desk/services/workspace_documents.hpp"

#include <cmath>

#include "desk/models/detected_paper_layout.hpp"
#include "desk/models/json_reading.hpp"
#include "desk/models/number_text.hpp"
#include "desk/services/file_exchange.hpp"
#include "desk/services/paper_background.hpp"

// The coroutines here work through a copy of the facade, which may be gone after their first wait.
namespace talvine::desk {
namespace {

// Four Base64 characters carry three bytes, so these 50,331,648 characters stand for an image of
// about 36 MiB.
constexpr std::size_t kMaxCorrectedBackgroundLength = 48 << 20;  // Base64 characters

struct DetectedPaper {
    DetectedPaperLayout layout;
    std::optional<Upload> straightened;
};

// Takes the reply by value because `corrected` refers into it across two waits; the coroutine's
// own copy keeps that reference valid.
Task<Outcome<DetectedPaper>> readDetection(json::Ordered reply) {
    DetectedPaper paper;
    CO_TRY(paper.layout, DetectedPaperLayout::fromJson(reply));
    const json::Ordered& corrected = json::member(reply, "correctedBackground");
    if (corrected.is_null()) co_return std::move(paper);

    const auto text = json::as_string(corrected);
    // The length is checked before decoding, so an oversized text costs no further memory. Without
    // an image size the layout could not be fitted to the new picture.
    if (!text || text->size() > kMaxCorrectedBackgroundLength || !paper.layout.imageSize) {
        co_return formatError("Invalid corrected background");
    }
    auto decode = [&corrected] { return base64Bytes(corrected, "correctedBackground"); };
    CO_TRY(const QByteArray png, co_await inBackground(decode));
    const Upload photo("aligned-paper.png", png);
    CO_TRY(const PreparedPaper prepared,
           co_await preparePaperBackground(photo, paper.layout.imageSize));
    // The layout was measured on `imageSize`, but the prepared picture has its own width and
    // height, so the two must be matched before they are returned together.
    paper.layout = paper.layout.scaledTo(prepared.width, prepared.height);
    paper.straightened = prepared.file;
    co_return std::move(paper);
}

}  // namespace

Task<Outcome<>> WorkspaceDocuments::importText(Upload document,
                                               ConfirmWarnings confirmWarnings) const {
    const WorkspaceDocuments self = *this;
    if (!self.alive()) co_return {};
    Workspace& workspace = *workspace_;
    // Compared by content later, so typing that was undone again does not stop the import.
    const QString textBefore = workspace.text();
    CO_TRY(const json::Ordered reply,
           co_await workspace.api()->importFile("/api/textfileprocess", document));
    if (!self.alive()) co_return {};

    if (const json::Ordered& listed = json::member(reply, "warnings"); !listed.is_null()) {
        CO_TRY(const QStringList warnings, textList(listed, "warnings"));
        bool accepted = warnings.isEmpty();
        if (!accepted) accepted = co_await confirmWarnings(warnings);
        // Declining is no error: the outcome is a success and the text stays as it was.
        if (!accepted) co_return {};
    }
    // The question may stay open for long, so both conditions are tested again right before the
    // text is replaced.
    if (!self.alive() || workspace.text() != textBefore) co_return {};

    CO_TRY(const QString text, requiredText(reply, "text"));
    workspace.setText(toQString(prepare::collapseImages(utf16View(text), workspace.images())));
    workspace.edit();
    co_return {};
}

Task<Outcome<bool>> WorkspaceDocuments::setPaperBackground(Upload photo) const {
    const WorkspaceDocuments self = *this;
    if (!self.alive()) co_return false;
    Workspace& workspace = *workspace_;
    // Raised before the first wait, so a detection of the earlier photo cannot apply its layout
    // while this one is being prepared.
    ++workspace.detectionToken_;
    // If two photos are chosen quickly and take selections 4 and 5, the first finds 5 after its
    // wait and yields false, whichever is prepared first.
    const std::uint64_t selection = ++workspace.selectionToken_;
    const std::uint64_t serial = workspace.backgroundSerial_;
    const auto api = workspace.api();
    if (api->inProcess()) {
        CO_TRY(const PreparedPaper prepared, co_await preparePaperBackground(photo));
        photo = prepared.file;
    }
    if (!self.alive() || workspace.api() != api || workspace.selectionToken_ != selection ||
        workspace.backgroundSerial_ != serial) {
        co_return false;
    }
    workspace.setBackground(photo);
    workspace.clearPreview();
    workspace.edit();
    co_return true;
}

Task<Outcome<bool>> WorkspaceDocuments::detectBackground() const {
    const WorkspaceDocuments self = *this;
    if (!self.alive() || !workspace_->background()) co_return false;
    Workspace& workspace = *workspace_;
    const Upload photo = *workspace.background();
    const auto api = workspace.api();
    // A copy of the settings, so that any change made during the waits shows up in `current`.
    const Settings settings = workspace.settings();
    const std::uint64_t detection = ++workspace.detectionToken_;
    const auto current = [&] {
        return self.alive() && workspace.api() == api && workspace.background() == photo &&
               workspace.detectionToken_ == detection && workspace.settings() == settings;
    };

    CO_TRY(json::Ordered reply, co_await api->importFile("/api/imagefileprocess", photo));
    if (!current()) co_return false;
    CO_TRY(const DetectedPaper paper, co_await readDetection(std::move(reply)));
    // Tested a second time because decoding and preparing the straightened picture wait too. From
    // here on nothing waits, so the changes below go in as one.
    if (!current()) co_return false;

    workspace.settings().values.merge(paper.layout.settings(settings.values.find("font_size")));
    if (paper.straightened) workspace.setBackground(paper.straightened);
    workspace.backgroundRuled_ = true;
    workspace.edit();
    co_return true;
}

bool WorkspaceDocuments::applyPaperArea(const Upload& background, const Fields& area) const {
    const auto lineSpacing = readNumber(area.value("line_spacing"));
    if (!alive() || workspace_->background() != background || !lineSpacing) return false;
    // Raised after the checks, so a refused area does not cancel a running detection.
    ++workspace_->detectionToken_;

    Fields& values = workspace_->settings().values;
    // Read before the merge, so the comparison below uses the size that was in force until now.
    const auto fontSize = readNumber(values.value("font_size"));
    values.merge(area);
    // The font shrinks only when it no longer fits: a spacing of 50 under size 60 gives floor(50 *
    // kFontShareOfLine), while a spacing of 60 leaves the size alone.
    if (fontSize && *lineSpacing < *fontSize) {
        values.set("font_size", decimalText(std::floor(*lineSpacing * kFontShareOfLine)));
    }
    workspace_->backgroundRuled_ = true;
    workspace_->clearPreview();
    workspace_->edit();
    return true;
}

Outcome<> WorkspaceDocuments::importPreset(const Upload& preset) const {
    const json::Ordered object = TRY(parseJson(uploadText(preset)));
    if (!object.is_object()) return formatError("Expected a settings object");
    if (!alive()) return {};

    Settings& settings = workspace_->settings();
    const std::optional<QString> fontBefore = settings.fontOption;
    settings.restore(object);
    // A preset may name a font that is not available here, or none. The other settings still
    // apply, and the font chosen before stays.
    if (!settings.fontOption || !workspace_->fonts().contains(*settings.fontOption)) {
        settings.fontOption = fontBefore;
    }
    workspace_->edit();
    return {};
}

QByteArray WorkspaceDocuments::exportPreset() const {
    return toQByteArray(json::dump(workspace_->settings().toJson()));
}

}  // namespace talvine::desk
