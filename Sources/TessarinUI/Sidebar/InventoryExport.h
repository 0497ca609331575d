#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace tessarin {

class AppModel;
class Catalog;

// Inventory sheets saved as CSV files: the user picks the file, the catalogue writes the text, and
// the notice line tells how many objects went in.
namespace InventoryExport {

using Maker = std::function<QString(const Catalog&)>;

void exportPlace(AppModel& model, qint64 placeId, const QString& name, QWidget* parent);
void exportFolder(AppModel& model, qint64 folderId, const QString& name, QWidget* parent);
// "Shelf 2/3" → "Shelf 2-3.csv"
QString suggestedName(const QString& name);
// Writes the sheet with a byte-order mark, whole or not at all, and reports in the notice or failure line.
void write(AppModel& model, const QString& path, const Maker& maker);

} // namespace InventoryExport

} // namespace tessarin
