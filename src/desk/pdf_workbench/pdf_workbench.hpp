#pragma once

#include "desk/kit/kit.hpp"
#include "desk/pdf_workbench/pdf_session.hpp"

namespace talvine::desk {

class PdfWritingSurface;

/// The screen on which the user works through a PDF page by page, and exports it. `open` shows it.
class PdfWorkbench : public kit::PageFrame {
public:
    explicit PdfWorkbench(PdfWorkbenchInputs inputs);

private:
    QWidget* header();
    QWidget* statusArea();
    QWidget* navigation();

    void refresh();
    void refreshStatus();
    void refreshSurface();

    Task<> addBox(QRectF rect);
    Task<> editBox(std::size_t index);
    Task<> exportPdf();
    Task<> requestClose();

    PdfSession session_;
    kit::Button* export_;
    kit::Label* warning_;

    kit::Layout pageArea_ = kit::stack();
    /// There while a page is on show.
    PdfWritingSurface* surface_ = nullptr;
    QWidget* status_;
    kit::Progress* spinner_;
    kit::Label* message_;
    kit::Button* retry_;

    kit::Button* previous_;
    kit::Label* number_;
    kit::Button* next_;
};

}  // namespace talvine::desk
