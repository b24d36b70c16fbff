#pragma once

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>

#include "desk/models/upload.hpp"

namespace talvine::test {

/// A PDF with a printed question at the top of each page. The sizes are in points.
inline desk::Upload worksheetPdf(const QList<QSize>& pageSizes) {
    QBuffer file;
    file.open(QIODevice::WriteOnly);
    QPdfWriter writer(&file);
    writer.setResolution(72);
    QPainter painter;
    for (const QSize& size : pageSizes) {
        writer.setPageSize(QPageSize(size, QString(), QPageSize::ExactMatch));
        if (painter.isActive()) {
            writer.newPage();
        } else {
            painter.begin(&writer);
        }
        painter.setFont(QFont("DejaVu Sans", 14));
        painter.drawText(20, 40, "Name the four seasons of the year.");
    }
    painter.end();
    return {"Worksheet.pdf", file.data()};
}

}  // namespace talvine::test
