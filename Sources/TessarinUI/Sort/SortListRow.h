#pragma once

#include "TessarinCatalog/Archive/ArchiveSync.h"
#include "TessarinCatalog/Objects/CardQuery.h"
#include "TessarinCatalog/Scale/Dimensions.h"

#include <QImage>
#include <QRectF>
#include <QString>
#include <optional>
#include <vector>

class QPainter;

namespace tessarin {

struct FragmentGroup;
struct Theme;

// One object of the Sort list as a painted row: check box, thumbnail, name, notes, size, date added,
// rating, marks and archive state; and the fragment-group row that stands for a group.
namespace SortListRow {

constexpr double height = 52;
constexpr double inset = 20;

// The left edges and widths of the nine cells for a row `width` wide; the name and the notes share
// what the fixed cells leave.
struct Columns {
    double check, thumb, name, nameWidth, notes, notesWidth, size, added, rating, marks, archive;
};
Columns columns(double width);

// What one row shows beyond its card: the row-local reads and the pointer.
struct Input {
    ObjectCard card;
    bool selected = false;
    bool hovering = false;
    std::vector<QString> notes;
    std::optional<ObjectSizeMm> size;
    bool sizeRead = false;
    std::optional<ArchiveSyncState> archive; // absent when the object was never sent
    bool operator==(const Input&) const = default;
};

// The parts of a row that act on their own instead of selecting the row.
enum class Part { row, check, notes, label, notesMark, viewsMark, archive };

void paint(QPainter& painter, const QRectF& row, const Input& input, const QImage& thumbnail,
           const Theme& theme);
void paintGroup(QPainter& painter, const QRectF& row, const FragmentGroup& group, const QImage& thumbnail,
                const Theme& theme);
// The part under `point` (row coordinates).
Part partAt(const Input& input, double width, QPointF point);
QString tooltip(const Input& input, double width, QPointF point);

QString sizeText(const Input& input);
// "2024-03-05T10:22:00Z" as "5 Mar 2024"; what is no date as its first ten characters.
QString added(const QString& createdAt);
// The notes on one line each, joined with " · ".
QString notesLine(const std::vector<QString>& notes);
QString ratingText(int rating);

// The marks shown for a card, in their order, as (symbol, help) pairs; the colour label is always
// there and has no entry.
struct Mark {
    QString symbol;
    QString help;
};
std::vector<Mark> marks(const ObjectCard& card);

} // namespace SortListRow
} // namespace tessarin
