#pragma once

#include <QColor>
#include <QRectF>
#include <functional>

#include "desk/theme/theme.hpp"

class QIcon;
class QPainter;

namespace talvine::desk::kit {

/// The outlined Material icons in use, named after their files. The build embeds the file of every
/// line here, so adding an icon takes one line.
enum class Icon {
    Add,
    AddPhotoAlternate,
    Animation,
    ArrowBack,
    ArrowDropDown,
    Article,
    AutoAwesome,
    BlurOn,
    Bookmarks,
    Cancel,
    Check,
    CheckCircle,
    ChevronLeft,
    ChevronRight,
    Close,
    CloudDone,
    CloudOff,
    Code,
    ContentCopy,
    Contrast,
    Crop,
    CropFree,
    Dashboard,
    DeleteOutline,
    Description,
    Download,
    Edit,
    EditNote,
    ErrorOutline,
    ExpandMore,
    Extension,
    FileOpen,
    FitScreen,
    FolderOpen,
    FolderZip,
    FontDownload,
    FormatClear,
    FormatLineSpacing,
    FormatSize,
    Functions,
    Gesture,
    HighlightAlt,
    Hub,
    Image,
    ImageNotSupported,
    Info,
    InsertPageBreak,
    IosShare,
    Mail,
    MenuBook,
    Notes,
    OpenInFull,
    OpenInNew,
    OpenWith,
    PanTool,
    PictureAsPdf,
    Preview,
    Redo,
    Refresh,
    RestartAlt,
    Restore,
    Save,
    Science,
    Search,
    SelectAll,
    StopCircle,
    Straighten,
    StrikethroughS,
    SystemUpdate,
    TableChart,
    Texture,
    TouchApp,
    Transform,
    Translate,
    Tune,
    Undo,
    UploadFile,
    Visibility,
    WarningAmber,
    ZoomIn,
    ZoomOut,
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
