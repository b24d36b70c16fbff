/*
 * Carries out the panel's font, preset and paper actions on the workspace. Routines that wait are
 * passed to the workbench's action hook through run(); the rest change the workspace directly.
 * After each wait a routine checks that this object still exists before it touches a member, since
 * the panel may have closed meanwhile. Actions that replace settings as a whole also renew the
 * fields, so that the controls show the new values.
 */
#include "desk/settings/settings_actions.hpp"

#include "core/fonts/sfnt.hpp"
#include "core/fonts/shipped_fonts.hpp"
#include "desk/kit/stage.hpp"
#include "desk/models/convert.hpp"
#include "desk/services/file_exchange.hpp"
#include "desk/services/picture.hpp"
#include "desk/services/workspace_documents.hpp"
#include "desk/settings/local_font_dialog.hpp"

namespace talvine::desk {
namespace {

const QStringList kFontExtensions{"ttf", "otf"};
const QStringList kPresetExtensions{"json"};
const QStringList kPhotoExtensions{"png", "jpg", "jpeg"};

// Such a file would replace a good one, and then fail every run with a parser's message.
const Text kNoFont{"This file is not a TTF or OTF font.", "这个文件不是 TTF 或 OTF 字体。"};
const Text kNoPicture{"This file is not a PNG or JPEG image.", "这个文件不是 PNG 或 JPEG 图片。"};

const Text kPaperDetected{
    "Margins and spacing are aligned to the lines, tilted paper is straightened, and oversized "
    "text is reduced to fit. Generate a preview to check the result.",
    "已按横线对齐边距和行距，校正倾斜背景，并缩小超出行距的字号。请生成预览查看效果。"};

Text detectionFailureMessage(const Failure& failure) {
    // The code counts only when the engine itself reported it; any other failure gets the general
    // advice below.
    if (failure.isEngineFailure() &&
        (failure.code == "image_limit" || failure.code == "upload_limit")) {
        return {
            "This paper image is too large to process on this device. Resize it and upload it "
            "again.",
            "纸张图片太大，无法在此设备上处理。请缩小图片后重新上传。"};
    }
    return {
        "Could not reliably identify the paper. Your background and settings were kept. Try a "
        "flat image with clear lines, or adjust manually.",
        "无法可靠识别纸张，已保留原有背景与设置。请使用平整、横线清晰的纸张图片，或手动调整。"};
}

}  // namespace

// The fields, their workspace and the hooks are kept by reference and must outlive this object.
SettingsActions::SettingsActions(SettingsFields& fields, const SettingsHooks& hooks, QWidget* panel)
    : QObject(panel),
      fields_(fields),
      workspace_(fields.workspace()),
      hooks_(hooks),
      panel_(panel) {}

void SettingsActions::run(Routine routine) {
    hooks_.action([this, routine] { return (this->*routine)(); });
}

// Passing nullopt removes the uploaded font. The edit is reported here, so callers change other
// settings first and need no edit of their own.
void SettingsActions::useFontFile(std::optional<Upload> font) {
    workspace_.setFontFile(std::move(font));
    workspace_.edit();
}

void SettingsActions::selectFont(const QString& name) {
    workspace_.settings().fontOption = name;
    // The upload has to go, because it would take the place of the option just chosen.
    useFontFile(std::nullopt);
}

Task<Outcome<>> SettingsActions::pickFontFile() {
    const QPointer alive(this);
    CO_TRY(const std::optional<Upload> font, co_await pickUpload(kFontExtensions));
    // A cancelled pick is a success that changes nothing.
    if (!alive || !font) co_return Outcome<>();
    // The content decides, not the file extension. The check comes before useFontFile(), so a
    // refused file leaves the current font in place.
    if (fonts::sfnt::face_count(byteSpan(font->bytes())) == 0) co_return formatError(kNoFont.str());
    useFontFile(font);
    co_return Outcome<>();
}

bool SettingsActions::offersLocalFonts() const {
    return workspace_.managedBackend() && workspace_.capabilities().localFonts;
}

Task<Outcome<>> SettingsActions::pickLocalFont() {
    const QPointer alive(this);
    // Held across both waits, so the font is read through the same api that the dialog listed it
    // from.
    const std::shared_ptr<HandwritingApi> api = workspace_.api();
    auto* dialog = new LocalFontDialog(api);
    const std::optional<LocalFontEntry> entry = co_await dialog->ask(panel_);
    if (!alive || !entry) co_return Outcome<>();

    CO_TRY(const Upload font, co_await readLocalFont(api, *entry));
    // The reading was a second wait, so the object may have gone since the check above.
    if (alive) useFontFile(font);
    co_return Outcome<>();
}

void SettingsActions::applyDefaults() {
    Settings defaults = workspace_.createDefaultSettings();
    // The chosen font option survives a reset. It must be copied before the assignment below
    // overwrites it. An uploaded font is not touched either.
    defaults.fontOption = workspace_.settings().fontOption;
    workspace_.settings() = std::move(defaults);
    fields_.renew();
    workspace_.edit();
}

void SettingsActions::applySmallPreset() {
    Settings& settings = workspace_.settings();
    settings.smallPreset();
    // The preset's font is taken only if the workspace offers it; otherwise the current option
    // stays. An uploaded font is dropped in both cases.
    if (const QString font = toQString(fonts::kHomeworkFont); workspace_.fonts().contains(font)) {
        settings.fontOption = font;
    }
    fields_.renew();
    useFontFile(std::nullopt);
}

Task<Outcome<>> SettingsActions::storePreset() {
    const QPointer alive(this);
    // The workspace reports a failed write itself.
    const bool saved = co_await workspace_.savePreset();
    // panel_ may be used only while this object is alive, as the panel owns it.
    if (alive && saved) kit::showSnack(panel_, {"Saved", "已保存"});
    co_return Outcome<>();
}

void SettingsActions::loadPreset() {
    if (!workspace_.loadPreset())
        kit::showSnack(panel_, {"No saved preset yet", "还没有保存的预设"});
    fields_.renew();
}

Task<Outcome<>> SettingsActions::writePresetFile() {
    // The bytes are made before the wait, so edits during the save dialog do not reach the file.
    const QByteArray preset = WorkspaceDocuments(workspace_).exportPreset();
    CO_CHECK(co_await saveBytes(preset, "json", "Talvine-preset"));
    co_return Outcome<>();
}

Task<Outcome<>> SettingsActions::readPresetFile() {
    const QPointer alive(this);
    CO_TRY(const std::optional<Upload> preset, co_await pickUpload(kPresetExtensions));
    if (!alive || !preset) co_return Outcome<>();

    // The outcome is held back rather than returned at once, so that the fields are renewed even
    // when the import fails.
    Outcome<> imported = WorkspaceDocuments(workspace_).importPreset(*preset);
    fields_.renew();
    co_return imported;
}

Task<Outcome<>> SettingsActions::pickPaperPhoto() {
    const QPointer alive(this);
    CO_TRY(const std::optional<Upload> photo, co_await pickUpload(kPhotoExtensions));
    if (!alive || !photo) co_return Outcome<>();
    // Checked before the workspace is touched, so a file that is no picture leaves the old
    // background in place.
    if (!pictureSize(photo->bytes())) co_return formatError(kNoPicture.str());

    const WorkspaceDocuments documents(workspace_);
    CO_TRY(const bool isBackground, co_await documents.setPaperBackground(*photo));
    if (!alive || !isBackground) co_return Outcome<>();
    // Measuring goes on within the same user action, not through a second run().
    co_return co_await measurePaper();
}

Task<Outcome<>> SettingsActions::measurePaper() {
    const QPointer alive(this);
    const WorkspaceDocuments documents(workspace_);
    const Outcome<bool> applied = co_await documents.detectBackground();
    if (!alive) co_return Outcome<>();

    // There are three results: a failure is explained, true renews the fields and says so, and
    // false ends without a message.
    if (!applied) {
        kit::showSnack(panel_, detectionFailureMessage(applied.error()));
    } else if (*applied) {
        fields_.renew();
        kit::showSnack(panel_, kPaperDetected);
    }
    co_return Outcome<>();
}

void SettingsActions::clearPaperBackground() {
    // The camera fields leave with the photo, and a refused value would go on blocking every run.
    Fields& camera = workspace_.settings().camera;
    // The loop walks a copy, because removing entries from the container being walked would upset
    // the iteration. Valid camera values are kept.
    for (const auto& [key, text] : Fields(camera)) {
        if (!Settings::validCameraValue(key, text)) camera.remove(key);
    }
    workspace_.setBackground(std::nullopt);
    workspace_.clearPreview();
    workspace_.edit();
}

}  // namespace talvine::desk
