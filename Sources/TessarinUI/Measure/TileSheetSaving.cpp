/*
 * Saving asks for a path first, then builds the PDF in memory and writes it through a QSaveFile,
 * so a failure on the way leaves a file already at that path as it was.
 */
#include "TessarinUI/Measure/TileSheetSaving.h"

#include "TessarinCore/Markers/MarkerSheet.h"
#include "TessarinUI/Kit/UiLog.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QSaveFile>

namespace tessarin {

bool writeTileSheet(const QString& path) {
    const std::optional<QByteArray> pdf = MarkerSheet::pdf();
    if (!pdf)
        return false;
    QSaveFile file(path);
    // The chain stops at the first step that fails. Without commit() QSaveFile throws its
    // temporary file away, so a short write cannot replace the target.
    if (!file.open(QIODevice::WriteOnly) || file.write(*pdf) != pdf->size() || !file.commit()) {
        qCWarning(uiLog) << "The marker sheet could not be written to" << path << ":" << file.errorString();
        return false;
    }
    return true;
}

void saveTileSheet(QWidget* parent) {
    const QString path = QFileDialog::getSaveFileName(
        parent, QStringLiteral("Save the Marker Sheet"),
        QDir::home().filePath(QStringLiteral("TESSARIN markers A4.pdf")), QStringLiteral("PDF (*.pdf)"));
    if (path.isEmpty())
        return;
    if (!writeTileSheet(path))
        QMessageBox::warning(parent, QStringLiteral("TESSARIN"),
                             QStringLiteral("The marker sheet could not be made"));
}

} // namespace tessarin
