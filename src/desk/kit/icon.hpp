#pragma once

#include <QColor>
#include <QRectF>
#include <functional>

#include "desk/theme/theme.hpp"

class QIcon;
class QPainter;

namespace talvine::desk::kit {

/// The outlined Material icons in use, under their file names. The build embeds the file of every
/// line here, so adding an icon takes one line.
enum class Icon {
    add,
    add_photo_alternate,
    animation,
    arrow_back,
    arrow_drop_down,
    article,
    auto_awesome,
    blur_on,
    bookmarks,
    cancel,
    check,
    check_circle,
    chevron_left,
    chevron_right,
    close,
    cloud_done,
    cloud_off,
    code,
    content_copy,
    contrast,
    crop,
    crop_free,
    dashboard,
    delete_outline,
    description,
    download,
    edit,
    edit_note,
    error_outline,
    expand_more,
    extension,
    file_open,
    fit_screen,
    folder_open,
    folder_zip,
    font_download,
    format_clear,
    format_line_spacing,
    format_size,
    fullscreen_exit,
    functions,
    gesture,
    highlight_alt,
    hub,
    image,
    image_not_supported,
    info,
    insert_page_break,
    ios_share,
    mail,
    menu_book,
    notes,
    open_in_full,
    open_in_new,
    open_with,
    pan_tool,
    picture_as_pdf,
    preview,
    redo,
    refresh,
    restart_alt,
    restore,
    save,
    science,
    search,
    select_all,
    stop_circle,
    straighten,
    strikethrough_s,
    system_update,
    table_chart,
    texture,
    touch_app,
    transform,
    translate,
    tune,
    undo,
    upload_file,
    visibility,
    warning_amber,
    zoom_in,
    zoom_out,
};

/// Paints the icon in the square `box`, sharp at any device scale.
void paintIcon(QPainter& painter, Icon icon, const QRectF& box, const QColor& color);

/// The application's logo, for its window.
QIcon logoIcon();

/// A small picture beside a control's text: an icon, which takes the control's icon size and
/// colour, or any drawing with a size of its own. The default one is nothing.
class Graphic {
public:
    using Paint = std::function<void(QPainter&, const QRectF& box, const QColor& foreground)>;

    Graphic() = default;
    Graphic(Icon icon);
    /// An empty size stands for the control's icon size.
    Graphic(QSize size, Paint paint) : size_(size), paint_(std::move(paint)) {}

    explicit operator bool() const { return static_cast<bool>(paint_); }
    QSize size(int iconSize) const;
    void paint(QPainter& painter, const QRectF& box, const QColor& foreground) const;

private:
    QSize size_;
    Paint paint_;
};

/// The icon with a notification dot at its corner, in the error colour unless one is given.
Graphic withDot(Icon icon, theme::ThemedColor dot = {});

/// The chip that shows a colour, made opaque, beside its name.
Graphic colorSwatch(const QColor& color);

/// The icon on a hand-drawn disc, 36 across, that marks a panel, chapter or topic.
Graphic iconSeal(Icon icon);

}  // namespace talvine::desk::kit
