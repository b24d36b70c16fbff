// The paper: drawn or photographed, its camera details, its finish and its size.

#include "desk/kit/kit.hpp"
#include "desk/kit/paint.hpp"
#include "desk/services/paper_background.hpp"
#include "desk/services/picture.hpp"
#include "desk/settings/parameter_grid.hpp"
#include "desk/settings/sections.hpp"
#include "desk/settings/settings_actions.hpp"

namespace talvine::desk {
namespace {

using namespace kit;

// One tile of the style picker. style is what gets stored, name completes the widget id, as in
// paper-style-ruled, and label is both shown and spoken.
struct PaperChoice {
    PaperStyle style;
    QString name;
    Text label;
};

const PaperChoice kPaperChoices[] = {
    {PaperStyle::blank, "blank", {"Blank", "空白"}},
    {PaperStyle::ruled, "ruled", {"Ruled", "横线"}},
    {PaperStyle::grid, "grid", {"Grid", "方格"}},
    {PaperStyle::dots, "dots", {"Dotted", "点阵"}},
};

// One camera detail. key serves both the user's entries in Settings::camera and the details found
// in the photo, so a row here feeds the input as well as the summary. longest limits the typed
// characters: 5 for ISO, just enough for 65535.
struct CameraField {
    QString key;
    Text label;
    int longest;
    Qt::InputMethodHint keyboard;
};

const CameraField kCameraFields[] = {
    {"camera_make", {"Manufacturer", "制造商"}, 96, Qt::ImhNone},
    {"camera_model", {"Device model", "设备型号"}, 96, Qt::ImhNone},
    {"camera_lens", {"Lens model", "镜头型号"}, 96, Qt::ImhNone},
    {"camera_iso", "ISO", 5, Qt::ImhDigitsOnly},
};

/// A small copy of the workspace's paper photo, decoded off the interface thread.
class PaperThumbnail : public QObject {
public:
    // fields becomes the QObject parent and so deletes this object; callers need not.
    explicit PaperThumbnail(SettingsFields& fields) : QObject(&fields), fields_(fields) {
        fields.follow([this] {
            // Only a photo other than the last one taken up is decoded. Without this test, a
            // refresh after decoding that runs this callback again would start the work over.
            if (photo_ != fields_.workspace().background()) decode();
        });
    }

    const QImage& image() const { return image_; }

private:
    Task<> decode() {
        const QPointer alive(this);
        // photo_ is set before the wait, so a callback in the meantime does not decode the same
        // photo twice. The local copy stays with this call for the comparison afterwards.
        const std::optional<Upload> photo = photo_ = fields_.workspace().background();
        // Emptied at once, so image() does not go on giving the picture of a photo that was
        // replaced or removed.
        image_ = {};
        if (!photo) co_return;

        // Carries the bytes and not this, because it runs off the interface thread and the object
        // may be gone before it ends. A photo that cannot be decoded gives a null image.
        const auto shrink = [bytes = photo->bytes()] {
            return decodePicture(bytes, {720, 360}).value_or(QImage());
        };
        const QImage image = co_await inBackground(shrink);
        // alive comes first, as photo_ cannot be read after destruction. If the photo was changed
        // or removed during the wait, the result is out of date and is dropped.
        if (!alive || photo != photo_) co_return;
        image_ = image;
        // The image arrives long after the callbacks that led to the decoding, so the controls
        // that show it need another round.
        fields_.refresh();
    }

    SettingsFields& fields_;
    std::optional<Upload> photo_;
    QImage image_;
};

// Lines and dots are measured from 0 and not from the box's corner, so box is expected to start at
// the origin. They fall on multiples of kStep inside it: a height of 25 gives 6, 12, 18 and 24.
// The blank style matches no branch and keeps the plain white sheet.
void paintPaperSwatch(QPainter& painter, const QRectF& box, PaperStyle style) {
    constexpr int kStep = 6;
    const QColor ink = theme::argb(0xFFA2AAB4);
    fillRounded(painter, box, 3, Qt::white);
    painter.setPen(QPen(ink, 0.75));
    for (int y = kStep; y < box.height(); y += kStep) {
        if (style == PaperStyle::ruled || style == PaperStyle::grid)
            painter.drawLine(QLineF(0, y, box.width(), y));
    }
    for (int x = kStep; x < box.width(); x += kStep) {
        if (style == PaperStyle::grid) painter.drawLine(QLineF(x, 0, x, box.height()));
        // The style test sits in the loop's condition, so for styles other than dots the inner
        // loop ends before its first pass.
        for (int y = kStep; style == PaperStyle::dots && y < box.height(); y += kStep) {
            fillCircle(painter, QPointF(x, y), 0.85, ink);
        }
    }
}

QWidget* paperStyleTile(SettingsFields& fields, const PaperChoice& choice) {
    const PaperStyle style = choice.style;
    Label* name = label(choice.label, type::kLabelSmall)->align(Qt::AlignHCenter);
    Canvas* swatch = canvas({0, 25}, [style](QPainter& painter, const QRectF& box) {
        paintPaperSwatch(painter, box, style);
    });
    Tile* button = tile({.border = &ColorScheme::outlineVariant, .radius = 8},
                        column(padding(5), spacing(4), swatch, name))
                       ->whenSelected({.fill = &ColorScheme::secondaryContainer,
                                       .border = &ColorScheme::secondary})
                       ->id("paper-style-" + choice.name)
                       ->spokenName(choice.label)
                       ->onClick(fields.edited(
                           [style](Settings& settings) { settings.setPaperStyle(style); }));
    // Set only now, because the callback needs button, which is itself built around name. Asking
    // isSelected() inside it lets the name's colour go with the tile's fill.
    name->color([button](const ColorScheme& scheme) {
        return button->isSelected() ? scheme.onSecondaryContainer : scheme.onSurface;
    });
    // A click only edits the settings; the selection is derived from them here, so a style set by
    // other means marks the right tile too.
    fields.follow(
        [&fields, button, style] { button->setSelected(fields.settings().paperStyle() == style); });
    return fields.lockable(button);
}

QWidget* paperStylePicker(SettingsFields& fields) {
    // The four tiles stand in one row from a scaled width of 240 upwards and in two rows of two
    // below that.
    const Layout tiles =
        grid([](int width) { return width >= theme::scaled(240) ? 4 : 2; }, spacing(6));
    for (const PaperChoice& choice : kPaperChoices) {
        tiles.add(paperStyleTile(fields, choice));
    }
    return settingsFieldLabel({"Paper style", "纸张样式"}, tiles);
}

Text cameraSummary(const Fields& found) {
    if (found.empty()) {
        return {"No camera details found. Expand to enter them manually.",
                "未读到拍摄设备信息，可展开手动补填。"};
    }
    Text summary{"From the photo", "从底纸读取"};
    // Lines follow the order of kCameraFields, and a detail that was not found leaves no line. A
    // photo with only an ISO of 200 gives the heading and then "ISO · 200".
    for (const CameraField& field : kCameraFields) {
        if (const auto value = found.find(field.key))
            summary = summary + "\n" + field.label + " · " + *value;
    }
    return summary;
}

// Builds the input for one camera detail. The check, the storing and the reading back all go by
// key, so the same code serves the names and the ISO number.
QWidget* cameraInput(SettingsFields& fields, const CameraField& camera) {
    const QString key = camera.key;
    // An empty Text means that the value is acceptable.
    const auto complaint = [key](const QString& text) {
        return Settings::validCameraValue(key, text)
                   ? Text()
                   : Text{"Use printable ASCII for names and 1–65535 for ISO.",
                          "名称请用可打印的 ASCII 字符，ISO 范围为 1–65535。"};
    };
    const auto store = [key](Settings& settings, const QString& text) {
        // Clearing the field removes the entry, so settings.camera does not keep an empty string
        // for it.
        if (text.isEmpty()) {
            settings.camera.remove(key);
        } else {
            settings.camera.set(key, text);
        }
    };
    TextField* field = textField(camera.label)
                           ->accessibleId(key)
                           ->maxLength(camera.longest)
                           ->keyboard(camera.keyboard)
                           ->validator(complaint)
                           ->validateOnEdit()
                           ->onChange(fields.edited(store));
    // A renewal gives the field an id with the new suffix and clears its error, so a complaint
    // about earlier text does not linger.
    fields.onRenewal(
        [field, key](const QString& suffix) { field->id(key + suffix)->setError({}); });
    fields.follow([&fields, field, key] { field->setText(fields.settings().camera.value(key)); });
    return fields.lockable(field);
}

QWidget* paperCamera(SettingsFields& fields) {
    const Layout inputs =
        column(spacing(8), padding(0, 4, 0, 0),
               note({"Optional. Fill in missing photo metadata using the labels on your device.",
                     "可选。可按设备标注补全照片缺少的信息，原图已有的值优先。"}));
    for (const CameraField& camera : kCameraFields) {
        inputs.add(cameraInput(fields, camera));
    }
    Expander* panel = expander({"Paper camera", "底纸拍摄设备"}, {}, inputs);
    panel->header()->compact()->inset(0)->radius(8);
    // Without a photo the subtitle keeps its last text, which goes unseen because
    // backgroundControls shows this panel only when there is a photo.
    fields.follow([&fields, panel] {
        if (const auto& photo = fields.workspace().background())
            panel->setSubtitle(cameraSummary(paperCameraFields(*photo)));
    });
    return panel;
}

// These buttons only pass the click on to actions, held by reference, so it must outlive them.
// They make sense only with a photo, and it is the caller that hides them without one.
QWidget* photoTools(SettingsActions& actions) {
    return wrap(
        spacing(6, 4),
        tonalButton({"Adjust writing area", "不满意排版？"}, Icon::CropFree)
            ->id("adjust-paper-area")
            ->onClick([&actions] { actions.adjustPaperArea(); }),
        textButton({"Detect margins & spacing", "识别边距和行距"}, Icon::FormatLineSpacing)
            ->id("identify-paper")
            ->onClick([&actions] { actions.detectPaper(); }),
        textButton({"Remove", "移除"})->onClick([&actions] { actions.clearPaperBackground(); }));
}

// Puts two sets of controls in one column: the style picker without a photo, and the picture, its
// tools and the camera panel with one. The upload button and the transparency switch stay in both
// cases.
QWidget* backgroundControls(SettingsFields& fields, SettingsActions& actions,
                            const PaperThumbnail* thumbnail) {
    // A callback and not a stored bool, since the photo can come and go while the controls live.
    // Its negation shows the style picker, so picker and picture take turns.
    const auto hasPhoto = [&fields] { return fields.workspace().background().has_value(); };
    ImageView* picture = imageView()->radius(12)->id("paper-photo");
    Button* upload =
        tonalButton({}, Icon::Image)->onClick([&actions] { actions.uploadPaperBackground(); });
    fields.follow([&fields, thumbnail, picture, upload] {
        const std::optional<Upload>& photo = fields.workspace().background();
        // Null while a new photo is still being decoded; the thumbnail's refresh then brings the
        // picture.
        picture->setImage(thumbnail->image());
        upload->setLabel(photo ? photo->name() : Text{"Upload background", "上传背景"});
    });
    return column(spacing(8), fields.shownWhen(std::not_fn(hasPhoto), paperStylePicker(fields)),
                  fields.shownWhen(hasPhoto, fixedHeight(120, picture)), fields.lockable(upload),
                  fields.shownWhen(hasPhoto, fields.lockable(photoTools(actions))),
                  fields.settingSwitch({"Transparent PNG (ink only)", "透明 PNG（仅保留墨迹）"},
                                       &Settings::transparentBackground, Icon::Texture),
                  fields.shownWhen(hasPhoto, paperCamera(fields)));
}

// width and height must match in full, so a key such as line_width would stay out, while margins
// are recognised by their ending.
bool isDimensionKey(const QString& key) {
    return key == "width" || key == "height" || key.endsWith("_margin");
}

}  // namespace

// The PNG group is built in any case, and its condition is a callback, so its visibility can
// follow the workspace's capabilities later on.
SettingsGroups paperSettings(SettingsFields& fields, SettingsActions& actions) {
    // One thumbnail serves both the paper picture and the PNG finish, so a photo is decoded once
    // for the two. It must exist before the controls that read it.
    const auto* thumbnail = new PaperThumbnail(fields);
    return {
        settingsGroup("paper", {"Paper & background", "纸张与背景"}, Icon::Description,
                      backgroundControls(fields, actions, thumbnail)),
        fields.shownWhen(
            [&fields] { return fields.workspace().capabilities().exportBlur; },
            settingsGroup("png-blur", {"PNG finish", "PNG 成稿柔化"}, Icon::BlurOn,
                          pngBlurSettings(fields, [thumbnail] { return thumbnail->image(); }))),
        settingsGroup("dimensions", {"Size and margins", "尺寸与边距"}, Icon::Straighten,
                      parameterGrid(fields, parametersWhere(isDimensionKey))),
    };
}

}  // namespace talvine::desk
