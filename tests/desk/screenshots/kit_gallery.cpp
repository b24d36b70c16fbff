// Every control of the kit, which also shows how each is used.

#include "desk/kit/color_picker.hpp"
#include "desk/kit/kit.hpp"
#include "desk/kit/project_source_link.hpp"
#include "desk/kit/theme_color_editor.hpp"
#include "desk/screenshots/scene.hpp"
#include "desk/theme/ornaments.hpp"

namespace {

using namespace talvine::desk;
using namespace talvine::desk::kit;

// Text pairs put the English wording first and the Chinese second. This paragraph fills the
// dropdown's helper, both expanders, the chapter heading, the selectable text and the snack bar,
// so a longer wording changes the layout of several controls at once.
const Text kProse{
    "Paste a formula and select Generate preview. Common fractions, roots and scripts are "
    "supported.",
    "粘贴公式，再点「生成预览」。支持常见的分式、根式和上下标，也可以直接书写正文。"};

// Switches off the control it is given and returns that same object, so the call can sit inline
// among a layout's children. The result is a plain QWidget*, which has none of the kit's setters:
// they must be chained inside, as in disabled(slider(0, 100)->setNumber(70)).
QWidget* disabled(QWidget* control) {
    control->setEnabled(false);
    return control;
}

// Builds the button, choice and progress panel as a single nested expression. The setters return
// the control, which lets a state such as selected, stacked or on be set right where the control
// is listed. Several controls appear in two states so that one picture compares them, for example
// the filled button, enabled with an icon and disabled without.
QWidget* buttons() {
    const Text generate{"Generate preview", "生成预览"};
    return column(
        spacing(12),
        wrap(spacing(8), filledButton(generate, Icon::Visibility),
             tonalButton({"Upload", "上传背景"}, Icon::Image),
             outlinedButton({"Export PDF", "导出 PDF"}, Icon::PictureAsPdf),
             textButton({"Undo", "撤销"}, Icon::Undo),
             iconButton(withDot(Icon::MenuBook), {"Guide", "使用指南"}),
             disabled(filledButton(generate)), disabled(outlinedButton({"Remove", "移除"})),
             textButton({"Paper", "纸张"}, Icon::Description)->setSelected(true),
             textButton({"Settings", "参数"}, Icon::Tune)->stacked(),
             projectSourceLink([](const QUrl&) {})),
        wrap(spacing(6), chip({"Live preview", "即时预览"})->setSelected(true),
             chip({"Save preset", "保存预设"}),
             chip({"Blue", "蓝色"}, colorSwatch(QColor(0, 51, 153))),
             disabled(chip({"Off", "关闭"})), badge({"Bundled", "内置"})),
        segmentedButton({{{"Standard", "标准排版"}}, {{"Homework notes", "作业笔记"}}}),
        tabBar({{{"Library", "扩展包库"}, Icon::Extension},
                {{"Editor", "编辑"}, Icon::Edit},
                {{"Try", "演练场"}, Icon::Science}}),
        slider(0, 2, 20)->setNumber(0.6), disabled(slider(0, 100)->setNumber(70)),
        row(spacing(16), expanded(progressBar()->setFraction(0.4)), progressRing(24, 3),
            toggleSwitch(), toggleSwitch()->setOn(true), disabled(toggleSwitch()->setOn(true))),
        errorBanner(label({"The queue is full.", "队列已满，请稍后重试。"}),
                    textButton({"Close", "关闭"}, Icon::Close)));
}

// Shows the inputs filled, empty, in error and disabled. The dropdown is wrapped in
// named("gallery-menu", ...) because kit_menu_and_snack_bar finds it by that name; a rename has to
// be made in both places.
QWidget* fields() {
    return column(
        spacing(12),
        textField({"Sample text", "试写文字"})->setGraphic(Icon::Edit)->setText("春风拂纸 Talvine"),
        textField({"Manufacturer", "制造商"}),
        textField()
            ->hint({"Search font names", "搜索字体名称"})
            ->setGraphic(Icon::Search)
            ->trailing(iconButton(Icon::Close, {"Clear", "清除"})->compact()),
        row(spacing(8), align(Qt::AlignTop),
            expanded(textField()->setText("12.5")->setError({"Check the size.", "请检查尺寸。"})),
            expanded(disabled(textField()->setText("100")->suffix("%")->alignEnd()))),
        named("gallery-menu", dropdown({{{"Neat", "工整"}}, {{"Loose handwriting", "潦草手写"}}})
                                  ->setLabel({"Math handwriting", "数学符号笔形"})
                                  ->setGraphic(Icon::Functions)
                                  ->helper(kProse)),
        textArea({"JSON source", "JSON 源码"})
            ->textStyle(type::kBodyMedium.monospace())
            ->setText("{\n  \"id\": \"custom\"\n}"),
        switchRow({"Reduce motion", "减少动态效果"}, Icon::Animation)
            ->setSubtitle({"Simplify animations.", "简化页面动画。"})
            ->setOn(true),
        expander({"Strikethrough", "删除线"}, Icon::StrikethroughS, label(kProse))->tonal());
}

// Adapts the theme's paint functions to canvas(), which wants a callable taking a painter and the
// box to fill. The size given to canvas() therefore decides the box, and each drawing is shown at
// a single size.
QWidget* ornaments() {
    const auto tendrils = [](QPainter& painter, const QRectF& box) {
        theme::paintAtelierTendrils(painter, box, nullptr);
    };
    const auto iris = [](QPainter& painter, const QRectF& box) {
        theme::paintAtelierIris(painter, box, nullptr);
    };
    // The colors are looked up inside the lambda, at the time of painting. Looked up outside and
    // captured, they would stay those of the moment the gallery was built, even if the appearance
    // changed afterwards.
    const auto bud = [](QPainter& painter, const QRectF& box) {
        theme::paintAtelierBud(
            painter, box,
            {colors().onSurfaceVariant, colors().secondaryContainer, colors().primaryContainer});
    };
    // The iris stands here twice at 78 pixels, once painted through a canvas and once as the kit's
    // own atelierIris, so the two can be compared side by side.
    return column(
        spacing(12),
        chapterHeading({"Quick start", "新手教程"}, kProse, iconView(iconSeal(Icon::MenuBook))),
        wrap(spacing(8), canvas({78, 78}, iris), atelierIris(78), canvas({47, 78}, bud),
             imageView(logoIcon().pixmap(64).toImage()), canvas({340, 84}, tendrils)),
        irisQuill(180), selectableText(kProse),
        expander({"Formulas and circuits", "渲染公式和电路"}, iconSeal(Icon::Functions),
                 note(kProse))
            ->setOpen(true));
}

// Builds a new widget tree on each call. The screenshot program runs a scene once for every wanted
// variant, each time with another window, so the tree must not be cached or shared between calls.
// The panels sit in a scrolling area because together they may be taller than the window.
QWidget* gallery() {
    return scrolling(grid(columnsFrom(900, 3), padding(12), spacing(12),
                          panel({"Buttons & choices", "按钮与选项"}, Icon::Tune, buttons()),
                          panel({"Fields", "输入"}, Icon::Edit, fields()),
                          panel({"Ornaments", "装饰"}, Icon::Gesture, ornaments())));
}

}  // namespace

// The macro's argument is also the key in the scene list and the start of the picture's file name,
// as in kit_controls-dark-zh-narrow.png. Renaming a scene renames its pictures and changes which
// patterns match it.
SCENE(kit_controls) {
    scene.window.present(gallery());
}

// The gallery has to be presented first, since the click looks for the dropdown in the window. The
// snack bar is shown last, after the menu's click, so that click comes before anything is laid
// over the page.
SCENE(kit_menu_and_snack_bar) {
    scene.window.present(gallery());
    scene.window.click("gallery-menu");
    showSnack(&scene.window, kProse);
}

// Lays the editor over the gallery in a sheet. The content is set before the sheet opens, and the
// palette is clicked only after that, when the editor can be found in the window.
SCENE(theme_color_editor) {
    scene.window.present(gallery());
    auto* sheet = new Sheet<>;
    sheet->setContent(new ThemeColorEditor({}, {}));
    sheet->open(&scene.window);
    scene.window.click("palette-celadon");
}

// Here the editor is the page itself, without a sheet, and the click on its primary color brings
// up the picker.
SCENE(theme_color_picker) {
    scene.window.present(scrolling(new ThemeColorEditor({}, {})));
    scene.window.click("pick-primary-theme-color");
}
