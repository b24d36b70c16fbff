#pragma once

#include "desk/async/async.hpp"
#include "desk/models/upload.hpp"
#include "desk/pdf_workbench/pdf_import_choice.hpp"

namespace talvine::desk {

class Workspace;

/// Shows the PDF workbench over the screen of `from`, with the workspace's engine, font and ink
/// colour, and completes when it has been closed. `mode` is `Layout` or `Fill`.
Task<> openPdf(const QWidget* from, const Workspace& workspace, const Upload& file,
               PdfImportMode mode);

}  // namespace talvine::desk
