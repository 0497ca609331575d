/*
 * Asks for a file name, lets a maker function build the inventory text from the catalogue, and
 * writes it as UTF-8 CSV. Places and collections differ only in the maker they pass; both go
 * through saveWithPanel and then write, which reports the result to the notice model.
 */
#include "TessarinUI/Sidebar/InventoryExport.h"

#include "TessarinCatalog/InventoryCSV/InventoryCSV.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinUI/Kit/SavePanel.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/NoticeModel.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace tessarin::InventoryExport {

namespace {

void saveWithPanel(AppModel& model, const QString& name, QWidget* parent, const Maker& maker) {
    const QString path =
        askSavePath(parent, QStringLiteral("Export Inventory"), QDir::home().filePath(suggestedName(name)),
                    QStringLiteral("CSV (*.csv)"), QStringLiteral("csv"));
    // An empty path means no file was chosen; nothing is then built or reported.
    if (!path.isEmpty())
        write(model, path, maker);
}

} // namespace

QString suggestedName(const QString& name) {
    // A slash would be read as a folder separator once the name is joined to the home path.
    return QString(name).replace(QLatin1Char('/'), QLatin1Char('-')) + QStringLiteral(".csv");
}

void exportPlace(AppModel& model, qint64 placeId, const QString& name, QWidget* parent) {
    saveWithPanel(model, name, parent,
                  [placeId](const Catalog& catalog) { return inventoryCSVInPlace(catalog, placeId); });
}

void exportFolder(AppModel& model, qint64 folderId, const QString& name, QWidget* parent) {
    saveWithPanel(model, name, parent,
                  [folderId](const Catalog& catalog) { return inventoryCSVInFolder(catalog, folderId); });
}

void write(AppModel& model, const QString& path, const Maker& maker) {
    auto& notices = model.part<NoticeModel>();
    QString text;
    try {
        // The text is built before the file is opened, so an exception here leaves the disk
        // untouched.
        text = maker(model.library().catalog());
    } catch (const std::exception& error) {
        notices.setFailure("The inventory could not be written: " + QString::fromUtf8(error.what()));
        return;
    }
    QSaveFile file(path);
    const QByteArray bytes = QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    // QSaveFile replaces the target only in commit(). If an earlier step fails, the chain stops
    // and an existing file at the path stays as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        notices.setFailure("The inventory could not be written: " + file.errorString());
        return;
    }
    // One line is taken off for the headings: three non-empty lines report 2 objects, headings
    // alone give 0.
    const qsizetype objects = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size() - 1;
    if (objects >= 1)
        notices.setNotice(QStringLiteral("%1 %2 written to %3.")
                              .arg(qint64(objects))
                              .arg(objects == 1 ? "object" : "objects", QFileInfo(path).fileName()));
    else
        notices.setNotice(QStringLiteral("Nothing is kept there, so the sheet has only its headings."));
}

} // namespace tessarin::InventoryExport
