#pragma once

#include "TessarinCatalog/ContactSheet/ContactSheetLayout.h"

#include <QImage>
#include <QString>
#include <functional>
#include <map>
#include <vector>

class QPainter;

namespace tessarin {

class Catalog;
class TessarinLibrary;

// The caption lines of one object on a sheet: always as many as the options reserve, some empty.
struct SheetEntry {
    qint64 id = 0;
    std::vector<QString> lines;
    bool operator==(const SheetEntry&) const = default;
};

// The live members of a collection (and of every collection under it), angle views left out,
// sorted by file name as a file browser sorts them.
std::vector<qint64> objectsInFolder(const Catalog& catalog, qint64 folderId, bool below);
// The ids sorted by file name, numbers in numeric order; equal names keep their order.
std::vector<qint64> sortedByFilename(const Catalog& catalog, std::vector<qint64> ids);
// Rating stars, flag and colour label, joined with " · "; empty for an object without marks.
std::map<qint64, QString> sheetMarks(const Catalog& catalog, const std::vector<qint64>& ids);

std::vector<SheetEntry> sheetEntries(const TessarinLibrary& library, const std::vector<qint64>& ids,
                                     const ContactSheetOptions& options);
// The picture that shows the object best (its true-scale, calibrated or preview picture) decoded
// upright with its longer side at most `maxPixels`; null without one.
QImage sheetPicture(const TessarinLibrary& library, qint64 id, int maxPixels);
// The text shortened with "…" until its line in Helvetica fits the width; empty when nothing fits.
QString fitted(const QString& text, double widthMm, double sizeMm, bool bold);

// Draws one page on a painter set to millimetres from the paper's top left, under the drawing lock
// (PlaceLabels::drawingLock) turn by turn: `startPage` and the page's heading and number first, then
// each object's cell. Each picture is decoded outside the lock just before its cell is drawn and let
// go once drawn, so a page holds one decoded picture at a time. Answers the number of pictures drawn.
int drawContactSheetPage(QPainter& painter, const TessarinLibrary& library, int page,
                         const std::vector<SheetEntry>& entries, const ContactSheetLayout& layout,
                         const ContactSheetOptions& options, int maxPixels,
                         const std::function<void()>& startPage = {});
// One page as a picture `width` pixels wide; the page index is kept within the sheet. Null when
// there are no ids or the catalogue cannot be read.
QImage contactSheetPreview(const TessarinLibrary& library, const std::vector<qint64>& ids,
                           const ContactSheetOptions& options, int page, int width);
// Called after each page with (pages done, pages in all); answering false stops the writing.
using SheetProgress = std::function<bool(int, int)>;
// Writes the sheet as a PDF; answers the number of pictures drawn. An empty list or a file that
// cannot be written throws; a stop throws CancellationError. A stopped or failed writing leaves
// nothing at `path` that was not there before.
int exportContactSheet(const TessarinLibrary& library, const std::vector<qint64>& ids,
                       const ContactSheetOptions& options, const QString& path,
                       const SheetProgress& progress);

} // namespace tessarin
