#pragma once

// The questions that decide what becomes of an imported PDF. Each yields nothing when cancelled.

#include <optional>

#include "desk/async/async.hpp"
#include "desk/l10n/text.hpp"

class QWidget;

namespace talvine::desk {

enum class PdfImportMode {
    Text,    ///< Its text goes into the editor.
    Layout,  ///< Its lines are rewritten by hand where they stand.
    Fill     ///< The user writes into rectangles on its pages.
};

Text labelOf(PdfImportMode mode);

/// Also warns that the file will leave this machine, unless the engine is local.
Task<std::optional<PdfImportMode>> choosePdfImport(const QWidget* from,
                                                   const QString& engineAddress);

/// For a PDF whose extracted text is incomplete: `Fill`, or `Text` to keep what there is.
Task<std::optional<PdfImportMode>> choosePartialPdfImport(const QWidget* from);

}  // namespace talvine::desk
