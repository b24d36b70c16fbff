#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace talvine::desk::studio {

/// Standard LaTeX typeset on one line, which scrolls sideways when it is too wide. A formula that
/// cannot be typeset is shown as what `fallback` makes, by default as its own source in monospace.
QWidget* formulaLine(const QString& latex, double fontSize, Qt::Alignment horizontal,
                     std::function<QWidget*()> fallback = {});

}  // namespace talvine::desk::studio
