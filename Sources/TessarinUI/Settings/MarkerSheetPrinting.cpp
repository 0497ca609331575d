/*
 * Brings the marker sheet to a printer or into a PDF file. Printing draws the sheet through a
 * painter set up in millimetres, while saving asks for a path and leaves the bytes to write. Both
 * first check that the sheet can be made, and tell the user in a warning box when a step fails.
 */
#include "TessarinUI/Settings/MarkerSheetPrinting.h"

#include "TessarinCore/Markers/MarkerSheet.h"
#include "TessarinUI/Kit/SavePanel.h"

#include <QDir>
#include <QMessageBox>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QSaveFile>

namespace tessarin::MarkerSheetPrinting {

namespace {

void warn(QWidget* parent, const QString& message, const QString& detail) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("TESSARIN"), message, QMessageBox::Ok, parent);
    box.setInformativeText(detail);
    box.exec();
}

} // namespace

void print(QWidget* parent) {
    // The PDF serves only as a test here and its bytes are not printed. Testing before the dialog
    // spares the user choosing a printer for a sheet that cannot be made.
    if (!MarkerSheet::pdf()) {
        warn(parent, QStringLiteral("The marker sheet could not be made"),
             QStringLiteral("Nothing was sent to the printer."));
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("TESSARIN markers"));
    printer.setFullPage(true);
    printer.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    QPrintDialog dialog(&printer, parent);
    if (dialog.exec() != QDialog::Accepted)
        return;
    QPainter painter;
    if (!painter.begin(&printer)) {
        warn(parent, QStringLiteral("The marker sheet could not be printed"),
             QStringLiteral("The printer could not be reached. Nothing was sent to it."));
        return;
    }
    // Millimetres from the paper's top-left corner, centred when the paper is not A4.
    const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
    // Read after the dialog, which may have changed the paper or the resolution. At 300 dpi a
    // millimetre is 300 / 25.4 = 11.8 pixels, so a 210 mm page takes 2480; on paper 2550 pixels
    // wide it starts (2550 - 2480) / 2 = 35 pixels in.
    const double perMm = printer.resolution() / 25.4;
    painter.translate((paper.width() - MarkerSheet::pageMm.width() * perMm) / 2,
                      (paper.height() - MarkerSheet::pageMm.height() * perMm) / 2);
    // Scaling comes after the shift because the shift is in device pixels; the other way round it
    // would be multiplied by perMm.
    painter.scale(perMm, perMm);
    MarkerSheet::draw(painter);
    painter.end();
}

void save(QWidget* parent) {
    const QString path = askSavePath(parent, QStringLiteral("Save the Marker Sheet"),
                                     QDir::home().filePath(QStringLiteral("TESSARIN markers A4.pdf")),
                                     QStringLiteral("PDF (*.pdf)"), QStringLiteral("pdf"));
    if (path.isEmpty())
        return;
    if (!MarkerSheet::pdf()) {
        warn(parent, QStringLiteral("The marker sheet could not be made"),
             QStringLiteral("Nothing was saved."));
        return;
    }
    QString error;
    if (!write(path, &error))
        warn(parent, QStringLiteral("The marker sheet was not saved"), error);
}

bool write(const QString& path, QString* error) {
    const std::optional<QByteArray> pdf = MarkerSheet::pdf();
    if (!pdf) {
        if (error)
            *error = QStringLiteral("The marker sheet could not be made.");
        return false;
    }
    QSaveFile file(path);
    // The order counts: QSaveFile collects the bytes in a temporary file and replaces the target
    // only at commit, so a failed open or a short write leaves an existing file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(*pdf) != pdf->size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace tessarin::MarkerSheetPrinting
