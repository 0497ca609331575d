/*
 * Lays objects out in a grid of pictures with text lines beneath, and paints the pages into a
 * preview image or a PDF. sheetEntries gathers the text for all objects first, the layout is
 * computed from the options and the number of entries, and drawContactSheetPage then paints one
 * page for either output in millimetre coordinates. Pictures are loaded one by one while a page is
 * painted. Painting happens in turns under PlaceLabels::drawingLock, which is released while a
 * picture is read so that other drawing can go on in between.
 */
#include "TessarinCatalog/ContactSheet/ContactSheet.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/CollectionManagement/LocationMetadata.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/InventoryCSV/InventoryCSV.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/Logging/CatalogLogging.h"
#include "TessarinCatalog/ObjectPictures/DisplayFile.h"
#include "TessarinCatalog/Objects/Collections.h"
#include "TessarinCatalog/Objects/ObjectLookups.h"
#include "TessarinCatalog/Objects/RecordValues.h"
#include "TessarinCatalog/PlaceLabels/MillimetrePdf.h"
#include "TessarinCatalog/PlaceLabels/PlaceLabels.h"
#include "TessarinCatalog/StorePlaces/Places.h"
#include "TessarinCatalog/StorePlaces/StorageLevelsInUse.h"
#include "TessarinCore/CollectionManagement/StorageLevels.h"
#include "TessarinCore/Pdf/TruePageSize.h"
#include "TessarinCore/Picture/StopFlag.h"
#include "TessarinCore/Scale/ImageScaleMetadata.h"
#include "TessarinCore/Text/NameOrder.h"

#include <QCollator>
#include <QImageReader>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QScopeGuard>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <mutex>
#include <set>

namespace tessarin {

namespace {

// Joins ids for an SQL IN list, such as 3,8,15. The text goes straight into the statement instead
// of being bound, which is acceptable only because it is made from integers. Both callers make
// sure that there is at least one id.
QString idList(const std::vector<qint64>& ids) {
    QStringList text;
    for (qint64 id : ids)
        text << QString::number(id);
    return text.join(QLatin1Char(','));
}

// Moves the start of the line left by half its measured width. Measuring and drawing must use the
// same weight and size, or the text sits off centre.
void drawCentred(QPainter& painter, const QString& text, bool bold, double size, double centreX,
                 double baseline) {
    PlaceLabels::drawTextLine(painter, text, bold, size, 0,
                              QPointF(centreX - PlaceLabels::textWidth(text, bold, size) / 2, baseline));
}

} // namespace

std::vector<qint64> sortedByFilename(const Catalog& catalog, std::vector<qint64> ids) {
    if (ids.empty())
        return ids;
    const std::map<qint64, QString> names = filenames(catalog, ids);
    const QCollator collator = NameOrder::collator();
    // An id without a filename compares as an empty text instead of failing the sort.
    const auto nameOf = [&names](qint64 id) {
        const auto found = names.find(id);
        return found == names.end() ? QString() : found->second;
    };
    // The sort is stable, so objects whose names compare equal keep the order they came in.
    std::stable_sort(ids.begin(), ids.end(),
                     [&](qint64 a, qint64 b) { return collator.compare(nameOf(a), nameOf(b)) < 0; });
    return ids;
}

std::vector<qint64> objectsInFolder(const Catalog& catalog, qint64 folderId, bool below) {
    std::set<qint64> chosen{folderId};
    if (below) {
        const std::vector<FolderSummary> all = folders(catalog);
        // Folders may be listed before their parents, so the list is gone through until a pass
        // adds nothing. From folder 1, with 3 (under 2) listed before 2 (under 1), the first pass
        // adds 2, the second adds 3 and the third ends the loop. Only a newly inserted id counts
        // as growth, so folders that are each other's parents cannot keep it running.
        for (bool grew = true; grew;) {
            grew = false;
            for (const FolderSummary& folder : all)
                if (folder.parentID && chosen.contains(*folder.parentID) && chosen.insert(folder.id).second)
                    grew = true;
        }
    }
    const std::vector<qint64> folderIds(chosen.begin(), chosen.end());
    std::vector<qint64> ids = catalog.writer().read([&](Connection& db) {
        std::vector<qint64> found;
        // DISTINCT keeps an object that is in several of the chosen folders from appearing twice.
        // Deleted objects and those with view_of set are left out.
        for (const Row& row :
             db.fetchAll("SELECT DISTINCT fm.object_id FROM folder_members fm JOIN objects o ON "
                         "o.id = fm.object_id WHERE fm.folder_id IN (" +
                         idList(folderIds) + ") AND o.deleted_at IS NULL AND o.view_of IS NULL"))
            found.push_back(row[0].toInt());
        return found;
    });
    return sortedByFilename(catalog, std::move(ids));
}

// Puts rating, flag and colour label into one line, leaving out what is not set: a rating of 4,
// the flag "pick" and the label "red" give four stars, "selected" and "red" with dots between
// them. An object without marks still gets an entry, with an empty text.
std::map<qint64, QString> sheetMarks(const Catalog& catalog, const std::vector<qint64>& ids) {
    std::map<qint64, QString> marks;
    if (ids.empty())
        return marks;
    catalog.writer().read([&](Connection& db) {
        for (const Row& row : db.fetchAll("SELECT id, rating, flag, color_label FROM objects WHERE id IN (" +
                                          idList(ids) + ")")) {
            QStringList parts;
            const qint64 rating = row[1].isNull() ? 0 : row[1].toInt();
            // Ratings above 5 are drawn as 5, while null, zero and negative ratings add nothing.
            if (rating >= 1)
                parts << QString(int(std::min<qint64>(rating, 5)), QChar(0x2605));
            const QString flag = row[2].optText().value_or(QString());
            if (flag == QLatin1String("pick"))
                parts << QStringLiteral("selected");
            else if (flag == QLatin1String("reject"))
                parts << QStringLiteral("rejected");
            else if (!flag.isEmpty())
                parts << flag;
            const QString label = row[3].optText().value_or(QString());
            if (!label.isEmpty())
                parts << label;
            marks[row[0].toInt()] = parts.join(QStringLiteral(" · "));
        }
    });
    return marks;
}

std::vector<SheetEntry> sheetEntries(const TessarinLibrary& library, const std::vector<qint64>& ids,
                                     const ContactSheetOptions& options) {
    const Catalog& catalog = library.catalog();
    // The lookups for names, sizes, places and marks run once for all objects before the loop;
    // only the field values are read object by object.
    const auto names =
        options.filename && !ids.empty() ? filenames(catalog, ids) : std::map<qint64, QString>{};
    const auto sizes =
        options.measurements ? objectSizes(catalog, ids) : std::map<qint64, std::pair<double, double>>{};
    std::map<qint64, QString> placeWords;
    if (options.place) {
        const std::vector<QString> levels = storageLevels(catalog).levels;
        // The words for a place are made once and then shared by all objects that are there.
        std::map<qint64, QString> wordsOfPlace;
        for (const Place& place : places(catalog))
            wordsOfPlace[place.id] = locationText(place, levels);
        for (const auto& [object, place] : currentPlaces(catalog))
            placeWords[object] = wordsOfPlace[place];
    }
    const auto marks = options.marks && !ids.empty() ? sheetMarks(catalog, ids) : std::map<qint64, QString>{};
    const auto valueIn = [](const auto& map, qint64 id) {
        const auto found = map.find(id);
        return found == map.end() ? QString() : found->second;
    };
    std::vector<SheetEntry> entries;
    for (qint64 id : ids) {
        SheetEntry entry{id, {}};
        if (options.filename)
            entry.lines.push_back(valueIn(names, id));
        if (!options.fields.empty()) {
            const std::map<QString, QString> values = metadataValues(catalog, id);
            for (const ContactSheetField& field : options.fields) {
                const auto found = values.find(field.key);
                // A missing value and an empty one both leave a blank line, without a label
                // standing alone.
                entry.lines.push_back(found == values.end() || found->second.isEmpty()
                                          ? QString()
                                          : field.label + ": " + found->second);
            }
        }
        if (options.measurements) {
            const auto found = sizes.find(id);
            QString line;
            if (found != sizes.end()) {
                const auto [w, h] = found->second;
                // The larger side comes first, whichever it is, so 20 by 35 and 35 by 20 give the
                // same text.
                line = ImageScaleMetadata::number(std::max(w, h), 1) + " × " +
                       ImageScaleMetadata::number(std::min(w, h), 1) + " mm";
            }
            entry.lines.push_back(line);
        }
        if (options.place)
            entry.lines.push_back(valueIn(placeWords, id));
        if (options.marks)
            entry.lines.push_back(valueIn(marks, id));
        entries.push_back(std::move(entry));
    }
    return entries;
}

// Answers a null image when the object has no display file or the file cannot be decoded; drawCell
// then leaves the frame empty and still writes the text.
QImage sheetPicture(const TessarinLibrary& library, qint64 id, int maxPixels) {
    const std::optional<QString> file = displayFile(library, id);
    if (!file)
        return {};
    // Decoded straight at the printed size, so a sheet of many objects never holds a full picture.
    QImageReader reader(*file);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // Pictures are only ever made smaller: with maxPixels 1200, a picture of 6000 by 4000 is read
    // as 1200 by 800. The limit is a square, so it holds just as well for a picture that the
    // reader turns on its side afterwards.
    if (size.isValid() && std::max(size.width(), size.height()) > maxPixels)
        reader.setScaledSize(size.scaled(maxPixels, maxPixels, Qt::KeepAspectRatio));
    QImage picture = reader.read();
    if (picture.isNull()) {
        // A second try with a new reader and no scaled size, since a reader that has failed may
        // have moved through the file already. The result can exceed maxPixels; drawCell fits it
        // to the frame while painting.
        QImageReader whole(*file);
        whole.setAutoTransform(true);
        picture = whole.read();
    }
    return picture;
}

// Shortens a text from its end until it fits together with an ellipsis, trying "Amphor…" and then
// "Ampho…" for "Amphora". The width is in millimetres at the given size and weight. If not even
// one character fits beside the ellipsis, the answer is empty, never a lone ellipsis.
QString fitted(const QString& text, double widthMm, double sizeMm, bool bold) {
    if (PlaceLabels::textWidth(text, bold, sizeMm) <= widthMm)
        return text;
    QString shortened = text;
    while (!shortened.isEmpty()) {
        const QString candidate = shortened + QChar(0x2026);
        if (PlaceLabels::textWidth(candidate, bold, sizeMm) <= widthMm)
            return candidate;
        shortened.chop(1);
    }
    return {};
}

namespace {

// Draws the heading with its rule, and the page number, both only when asked for. The caller must
// hold the drawing lock. The 14 mm side margin matches the left edge that drawCell uses, so the
// rule's width is the paper's less 28.
void drawPageFurniture(QPainter& painter, int page, const ContactSheetLayout& layout,
                       const ContactSheetOptions& options) {
    if (options.heading) {
        PlaceLabels::drawTextLine(painter, *options.heading, true, 5, 0, QPointF(14, 15));
        PlaceLabels::drawTextLine(painter, QStringLiteral("Contact sheet · not to scale"), false, 2.6, 0,
                                  QPointF(14, 20));
        painter.fillRect(QRectF(14, 23, layout.paperW - 28, 0.2), QColor(0, 0, 0, 64));
    }
    // Pages are counted from 0 inside and from 1 on paper, so the first of three reads "1 / 3".
    if (options.pageNumbers)
        drawCentred(painter, QStringLiteral("%1 / %2").arg(page + 1).arg(layout.pages), false, 2.6,
                    layout.paperW / 2, layout.paperH - 7);
}

// One object's cell; answers whether its picture was drawn.
bool drawCell(QPainter& painter, int slot, const SheetEntry& entry, const QImage& picture,
              const ContactSheetLayout& layout, const ContactSheetOptions& options) {
    // Slots fill a row from left to right before the next row begins: with 3 columns, slot 5 is in
    // column 2 of row 1, both counted from 0.
    const double x = 14 + layout.cellWidth * (slot % layout.columns);
    const double y = layout.contentTop + layout.cellHeight * (slot / layout.columns);
    // The checks on width and height also keep the divisions below from dividing by zero.
    const bool drawn = !picture.isNull() && picture.width() >= 1 && picture.height() >= 1;
    if (drawn) {
        const QRectF box(x + 2, y, layout.frame, layout.frame);
        // Fits the full width first and goes by height only if that is too tall. In a 40 mm frame,
        // 3000 by 2000 pixels give 40 by 26.7 mm; 2000 by 3000 would give 40 by 60, so it becomes
        // 26.7 by 40.
        QSizeF fit(box.width(), box.width() * picture.height() / picture.width());
        if (fit.height() > box.height())
            fit = QSizeF(box.height() * picture.width() / picture.height(), box.height());
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(box.center() - QPointF(fit.width() / 2, fit.height() / 2), fit), picture);
        painter.restore();
    }
    // The text starts below the full frame, not below the picture, so the first lines in a row of
    // cells are level whatever shape the pictures have.
    double baseline = y + layout.frame + 3;
    for (size_t line = 0; line < entry.lines.size(); ++line) {
        // An empty line takes no height, so the lines after it move up.
        if (entry.lines[line].isEmpty())
            continue;
        const bool bold = line == 0 && options.filename;
        const double size = bold ? 2.5 : 2.3;
        // The text is shortened with the same size and weight it is drawn in, to a width that
        // leaves 2 mm free at either side of the cell.
        drawCentred(painter, fitted(entry.lines[line], layout.cellWidth - 4, size, bold), bold, size,
                    x + layout.cellWidth / 2, baseline);
        baseline += ContactSheetLayout::lineHeight;
    }
    return drawn;
}

} // namespace

int drawContactSheetPage(QPainter& painter, const TessarinLibrary& library, int page,
                         const std::vector<SheetEntry>& entries, const ContactSheetLayout& layout,
                         const ContactSheetOptions& options, int maxPixels,
                         const std::function<void()>& startPage) {
    {
        // startPage is called under the lock as well, since it may act on the device being
        // painted, as the PDF's page break does.
        const std::lock_guard drawing(PlaceLabels::drawingLock());
        if (startPage)
            startPage();
        drawPageFurniture(painter, page, layout, options);
    }
    int drawn = 0;
    for (int slot = 0; slot < layout.perPage; ++slot) {
        // With 12 objects a page, slot 3 of page 2 is entry 27, pages and slots both counted from
        // 0.
        const size_t index = size_t(page) * size_t(layout.perPage) + size_t(slot);
        // The last page may be only partly filled.
        if (index >= entries.size())
            break;
        // Read between turns at the lock: reading waits on the catalogue and on the picture file.
        const QImage picture = sheetPicture(library, entries[index].id, maxPixels);
        const std::lock_guard drawing(PlaceLabels::drawingLock());
        // The lock is held until the end of this turn of the loop, so it is free again before the
        // next picture is read.
        drawn += drawCell(painter, slot, entries[index], picture, layout, options) ? 1 : 0;
    }
    return drawn;
}

// Answers a null image instead of throwing when there are no objects, the width is not positive,
// the entries cannot be gathered or the image cannot be allocated.
QImage contactSheetPreview(const TessarinLibrary& library, const std::vector<qint64>& ids,
                           const ContactSheetOptions& options, int page, int width) {
    if (ids.empty() || width <= 0)
        return {};
    std::vector<SheetEntry> entries;
    try {
        entries = sheetEntries(library, ids, options);
    } catch (const std::exception&) {
        return {};
    }
    const ContactSheetLayout layout(options, int(entries.size()));
    // Follows the paper's proportions: 210 by 297 mm at a width of 420 pixels gives a height of
    // 594. At least one row of pixels remains for very small widths.
    const int height = std::max(1, int(std::lround(layout.paperH * width / layout.paperW)));
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    image.fill(Qt::white);
    // A page past either end shows the nearest one, so page 9 of a three-page sheet shows the
    // last.
    const int shown = std::clamp(page, 0, layout.pages - 1);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    // One unit becomes one millimetre, so the page is painted with the same coordinates as in the
    // PDF.
    painter.scale(width / layout.paperW, height / layout.paperH);
    // Pictures are read at about the size of the frame in preview pixels, and never limited to
    // fewer than 24: a 42 mm frame on 210 mm paper at 500 pixels wide gives about 100.
    drawContactSheetPage(painter, library, shown, entries, layout, options,
                         std::max(24, int(layout.frame / layout.paperW * width)));
    // Ended here by hand because the painter's destructor would run only after this lock had been
    // released.
    const std::lock_guard drawing(PlaceLabels::drawingLock());
    painter.end();
    return image;
}

// Writes all pages to a PDF and answers how many pictures were drawn, which is less than the
// number of ids when some could not be read. A progress callback that returns false stops the work
// with a CancellationError.
int exportContactSheet(const TessarinLibrary& library, const std::vector<qint64>& ids,
                       const ContactSheetOptions& options, const QString& path,
                       const SheetProgress& progress) {
    if (ids.empty())
        throw FileError(QStringLiteral("There is nothing to put on the sheet."), path);
    // Gathered before the file is opened, so a failed lookup leaves nothing begun on disk.
    const std::vector<SheetEntry> entries = sheetEntries(library, ids, options);
    const ContactSheetLayout layout(options, int(entries.size()));
    // Turns the frame from millimetres into pixels at 300 to the inch, kept between 200 and 2400:
    // a frame of 50.8 mm gives 600.
    const int maxPixels = std::clamp(int(layout.frame / 25.4 * 300), 200, 2400);
    int drawn = 0;
    bool stopped = false;
    // Written beside the destination and put in its place only when whole: a stop or a failure
    // leaves a file of the same name as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw FileError(QStringLiteral("The file could not be written."), path);
    {
        // The writer and painter live in a block of their own because both must be finished before
        // the file is committed.
        QPdfWriter writer(&file);
        QPainter painter;
        // Ending the painter writes the fonts into the file, so it is ended under the lock too,
        // however the writing ends.
        const auto ended = qScopeGuard([&painter] {
            // The guard is declared after the painter, so it runs before the painter's destructor.
            // It takes the lock itself; the locks used while painting are in inner blocks and are
            // released before it runs, also when an exception passes through. The painter is
            // inactive here if beginning the PDF failed.
            const std::lock_guard drawing(PlaceLabels::drawingLock());
            if (painter.isActive())
                painter.end();
        });
        {
            const std::lock_guard drawing(PlaceLabels::drawingLock());
            if (!beginMillimetrePdf(writer, painter,
                                    QPageSize(QSizeF(layout.paperW, layout.paperH), QPageSize::Millimeter)))
                throw FileError(QStringLiteral("The file could not be written."), path);
            painter.setRenderHint(QPainter::Antialiasing);
        }
        // Each page's progress is told between turns at the lock.
        for (int page = 0; page < layout.pages; ++page) {
            drawn += drawContactSheetPage(painter, library, page, entries, layout, options, maxPixels,
                                          [&writer, page] {
                                              // The writer already has its first page once
                                              // painting has begun, so a break is needed only
                                              // before the later ones.
                                              if (page > 0)
                                                  writer.newPage();
                                          });
            if (progress && !progress(page + 1, layout.pages)) {
                // Only noted here and thrown after the block, when the painter has been ended. The
                // save file is then dropped without a commit, which discards what was written.
                stopped = true;
                break;
            }
        }
    }
    if (stopped)
        throw CancellationError(QStringLiteral("The contact sheet was stopped."));
    if (!file.commit())
        throw FileError(QStringLiteral("The file could not be written."), path);
    // Works on the finished file by its path, so it has to follow the commit. A failure here is
    // only logged, since the sheet itself is already in place.
    if (!TruePageSize::setMediaBoxes(path, QSizeF(layout.paperW, layout.paperH)))
        qCWarning(logCatalog) << "The contact sheet keeps Qt's rounded page size";
    return drawn;
}

} // namespace tessarin
