/*
 * Lays out, paints and hit-tests single rows of the Sort list without keeping any state: each call
 * takes the row's input with its width or rectangle and works the geometry out afresh. Column
 * edges come from one function and the marks from another, and painting, clicks and tooltips of
 * object rows go through both, so what is drawn and what answers the pointer stay aligned.
 * Painting moves the origin to the row's corner, and pointer positions are expected relative to
 * that same corner. Group rows are painted separately, with thumbnail and name at the same left
 * edges.
 */
#include "TessarinUI/Sort/SortListRow.h"

#include "TessarinCatalog/Objects/FragmentGroups.h"
#include "TessarinUI/Kit/CheckBox.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/Symbols.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Shared/ArchiveCloud.h"
#include "TessarinUI/Sort/CardTile.h"

#include <QDate>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace tessarin::SortListRow {

namespace {

// Slots repeat every 20: 12 of mark and 8 of gap. A card has at most five marks, which take 5 × 20
// − 8 = 92 of the 120 the columns leave them; a seventh would run into the archive cell.
constexpr double markWidth = 12;
constexpr double markGap = 8;

// The marks cell's clickable parts from left to right: (part, symbol or "label", help).
struct PlacedMark {
    // What a click on the mark counts as. Marks with `row` have a tooltip but leave the click to
    // the row.
    Part part;
    QString symbol;
    // Invalid for the label, whose dot is coloured from the card, and for the notes mark when no
    // theme was given. Only painting reads it.
    QColor color;
    QString help;
};

// A mark's place in this list is its slot on screen, and absent marks leave no gap: the label
// stands in slot 0 on an unflagged card and in slot 1 on a flagged one. Painting and hit-testing
// must therefore both take their list from here. Callers that don't paint pass a null theme.
std::vector<PlacedMark> placed(const ObjectCard& card, const Theme* theme) {
    std::vector<PlacedMark> list;
    const QColor ink = theme ? theme->ink : QColor();
    if (card.flag == Flag::reject)
        list.push_back({Part::row, QStringLiteral("xmark"), Theme::danger, QStringLiteral("Reject")});
    else if (card.flag == Flag::pick)
        list.push_back({Part::row, QStringLiteral("checkmark"), Theme::ok, QStringLiteral("Selected")});
    list.push_back({Part::label, QStringLiteral("label"), QColor(), CardTile::labelTooltip(card.colorLabel)});
    // The culling note is not part of noteCount, so two notes and a culling note read "3 notes",
    // and a culling note alone still brings up the mark.
    if (card.noteCount > 0 || card.hasCullingNote)
        list.push_back({Part::notesMark, QStringLiteral("text.bubble"), ink,
                        QStringLiteral("%1 notes").arg(card.noteCount + (card.hasCullingNote ? 1 : 0))});
    if (card.isFragment)
        list.push_back({Part::row, QStringLiteral("square.on.square"), Theme::fragment,
                        QStringLiteral("One of %1 pieces").arg(card.fragmentCount)});
    // The count leaves out the card's own picture: one further view reads "2 pictures of this
    // object".
    if (card.viewCount >= 1)
        list.push_back({Part::viewsMark, QStringLiteral("globe"), QColor(0x0A, 0x84, 0xFF),
                        QStringLiteral("%1 pictures of this object").arg(card.viewCount + 1)});
    return list;
}

// The slot is 14 high and centred, from y 19 to 33 in a row of 52.
QRectF markRect(const Columns& c, size_t index) {
    return QRectF(c.marks + double(index) * (markWidth + markGap), (height - 14) / 2, markWidth, 14);
}

// The archive cell: 60 wide, as high as its cloud; the cloud stands at its leading edge.
constexpr double cloudSize = 15;
// The height is 15 × 1.1 = 16.5 rounded up to 17, which puts the top at 17.5.
QRectF archiveRect(const Columns& c) {
    const double h = std::ceil(cloudSize * 1.1);
    return QRectF(c.archive, (height - h) / 2, 60, h);
}

// Draws by symbol name around the slot's centre. A symbol without a branch here leaves its slot
// blank, so a new mark in the list above needs its drawing here as well.
void paintMark(QPainter& p, const QRectF& r, const PlacedMark& mark, const ObjectCard& card,
               const Theme& theme) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c = r.center();
    if (mark.symbol == "label") {
        CardTile::drawLabelDot(p, r, card.colorLabel, theme);
    } else if (mark.symbol == "xmark" || mark.symbol == "checkmark") {
        p.setPen(QPen(mark.color, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        if (mark.symbol == "xmark") {
            p.drawLine(c + QPointF(-3.5, -3.5), c + QPointF(3.5, 3.5));
            p.drawLine(c + QPointF(-3.5, 3.5), c + QPointF(3.5, -3.5));
        } else {
            QPainterPath tick;
            tick.moveTo(c + QPointF(-4, 0));
            tick.lineTo(c + QPointF(-1.2, 3));
            tick.lineTo(c + QPointF(4, -3.5));
            p.drawPath(tick);
        }
    } else if (mark.symbol == "text.bubble") {
        p.setPen(QPen(mark.color, 1.1));
        // The brush is cleared because the painter may arrive with one set, which would fill the
        // outline.
        p.setBrush(Qt::NoBrush);
        const QRectF bubble(c.x() - 5, c.y() - 4.5, 10, 7.5);
        p.drawRoundedRect(bubble, 2, 2);
        p.drawLine(QPointF(c.x() - 2, bubble.bottom()), QPointF(c.x() - 3, bubble.bottom() + 2.5));
        p.drawLine(QPointF(c.x() - 2.5, c.y() - 1.5), QPointF(c.x() + 2.5, c.y() - 1.5));
        p.drawLine(QPointF(c.x() - 2.5, c.y() + 0.7), QPointF(c.x() + 1.5, c.y() + 0.7));
    } else if (mark.symbol == "square.on.square") {
        p.setPen(QPen(mark.color, 1.1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(c.x() - 5, c.y() - 5, 7, 7), 1.2, 1.2);
        p.drawRoundedRect(QRectF(c.x() - 2, c.y() - 2, 7, 7), 1.2, 1.2);
    } else if (mark.symbol == "globe") {
        p.setPen(QPen(mark.color, 1.1));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(c, 5, 5);
        p.drawEllipse(c, 2.2, 5);
        p.drawLine(c + QPointF(-5, 0), c + QPointF(5, 0));
    }
    p.restore();
}

// Measures with the same font it draws with, so the shortened text fits the box. Rounding the box
// width down errs towards cutting a little earlier.
void text(QPainter& p, const QRectF& box, const QString& value, int size, QFont::Weight weight,
          const QColor& color, Qt::TextElideMode elide = Qt::ElideRight) {
    const QFont font = Fonts::system(size, weight);
    p.setFont(font);
    p.setPen(color);
    p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(font).elidedText(value, elide, int(box.width())));
}

void paintThumb(QPainter& p, const QRectF& square, const QImage& picture, const Theme& theme) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(square, 2, 2);
    p.fillPath(clip, theme.stage);
    if (picture.isNull()) {
        const int side = 12;
        p.drawPixmap(
            QPointF(square.center().x() - side / 2.0, square.center().y() - side / 2.0),
            Symbols::pixmap(QStringLiteral("photo"), side, theme.stone, p.device()->devicePixelRatioF()));
    } else {
        // The picture is drawn centred at its own logical size and never scaled here: a larger one
        // is cropped by the rounded square, a smaller one shows the stage colour around it. Using
        // the device-independent size keeps a picture with pixel ratio 2 from coming out twice as
        // large.
        const QSizeF size = picture.deviceIndependentSize();
        p.setClipPath(clip);
        p.drawImage(QRectF(square.center() - QPointF(size.width() / 2, size.height() / 2), size), picture);
    }
    p.restore();
}

} // namespace

Columns columns(double width) {
    Columns c{};
    // The fixed cells and both insets take 640. A row 1000 wide leaves 360, so name and notes get
    // 180 each, and the archive cell runs from 920 to 980, just inside the right inset. Below 640
    // both shrink to zero and the fixed cells keep their widths, running past the row's right
    // edge.
    const double free = std::max(0.0, width - 2 * inset - 30 - 54 - 16 - 130 - 110 - 80 - 120 - 60);
    c.check = inset;
    c.thumb = c.check + 30;
    c.name = c.thumb + 54;
    c.nameWidth = free / 2;
    c.notes = c.name + c.nameWidth;
    c.notesWidth = free / 2;
    c.size = c.notes + c.notesWidth + 16;
    c.added = c.size + 130;
    c.rating = c.added + 110;
    c.marks = c.rating + 80;
    c.archive = c.marks + 120;
    return c;
}

// Height comes first: 120 high and 85.5 wide reads "120.0 × 85.5 mm".
QString sizeText(const Input& in) {
    if (!in.card.isMetric)
        return QStringLiteral("No scale");
    // A size not yet read stays blank, so "No scale" doesn't flash up before the read is back.
    if (!in.size)
        return in.sizeRead ? QStringLiteral("No scale") : QString();
    return QString::asprintf("%.1f × %.1f mm", in.size->heightMm, in.size->widthMm);
}

// Only the date part is used, with no change of time zone, so "2024-03-05T23:30:00Z" is 5 Mar 2024
// everywhere. Both locales are fixed, which keeps the month names English whatever the system's
// language.
QString added(const QString& createdAt) {
    const QString prefix = createdAt.left(10);
    const QDate date = QLocale(QStringLiteral("en_US_POSIX")).toDate(prefix, QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid())
        return prefix;
    return QLocale(QStringLiteral("en_GB")).toString(date, QStringLiteral("d MMM yyyy"));
}

QString notesLine(const std::vector<QString>& notes) {
    QStringList lines;
    // Taken by value because replacing the line breaks changes the string, and the caller's notes
    // must stay as they are.
    for (QString note : notes)
        lines << note.replace('\n', ' ');
    return lines.join(QStringLiteral(" · "));
}

// One star per point, so 3 gives three stars; zero and below give a dash.
QString ratingText(int rating) {
    return rating < 1 ? QStringLiteral("–") : QString(rating, QChar(0x2605));
}

std::vector<Mark> marks(const ObjectCard& card) {
    std::vector<Mark> list;
    for (const PlacedMark& mark : placed(card, nullptr))
        if (mark.symbol != "label")
            list.push_back({mark.symbol, mark.help});
    return list;
}

// Layers go from back to front: background, cells, selection bar, then the outline for a missing
// original. The painter's state is saved and restored around the shifted origin.
void paint(QPainter& p, const QRectF& row, const Input& in, const QImage& thumbnail, const Theme& theme) {
    p.save();
    p.translate(row.topLeft());
    const Columns c = columns(row.width());
    const QRectF whole(0, 0, row.width(), height);
    // Selection wins over hovering, so a selected row looks the same under the pointer.
    if (in.selected) {
        p.fillRect(whole, theme.chosen);
    } else if (in.hovering) {
        QColor hover = theme.sunken;
        hover.setAlphaF(hover.alphaF() * 0.5);
        p.fillRect(whole, hover);
    }
    paintCheckMark(p, QRectF(c.check + 4.5, (height - 13) / 2, 13, 13),
                   in.selected ? CheckMark::on : CheckMark::off, in.selected ? theme.ink : theme.stone);
    paintThumb(p, QRectF(c.thumb, (height - 40) / 2, 40, 40), thumbnail, theme);
    // Cut in the middle, so that the end of the file name with its extension stays readable. The 8
    // taken off keeps it clear of the notes.
    text(p, QRectF(c.name, 0, c.nameWidth - 8, height), in.card.filename, 12,
         in.selected ? QFont::DemiBold : QFont::Normal, theme.ink, Qt::ElideMiddle);
    if (in.notes.empty()) {
        text(p, QRectF(c.notes, 0, c.notesWidth, height), QStringLiteral("–"), 12, QFont::Normal,
             theme.stone);
    } else {
        const QFont font = Fonts::system(12);
        p.setFont(font);
        p.setPen(theme.muted);
        const QFontMetrics metrics(font);
        const QRectF box(c.notes, 6, c.notesWidth, height - 12);
        // Line breaks are already gone here, so wrapping follows the cell width alone. For a cell
        // 180 wide the text is cut to 2 × 180 − 12 = 348 before it wraps.
        const QString line = notesLine(in.notes);
        // Two lines at most, shortened at the end.
        p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
                   metrics.elidedText(line, Qt::ElideRight, int(box.width() * 2 - 12)));
    }
    text(p, QRectF(c.size, 0, 126, height), sizeText(in), 12, QFont::Normal,
         in.size ? theme.ink : theme.stone);
    text(p, QRectF(c.added, 0, 106, height), added(in.card.createdAt), 12, QFont::Normal, theme.muted);
    text(p, QRectF(c.rating, 0, 76, height), ratingText(in.card.rating), 11, QFont::Normal,
         in.card.rating < 1 ? theme.stone : theme.ink);
    const auto list = placed(in.card, &theme);
    for (size_t i = 0; i < list.size(); ++i)
        paintMark(p, markRect(c, i), list[i], in.card, theme);
    const QRectF cell = archiveRect(c);
    // The cloud fills only 23 of the cell's 60, while clicks and the tooltip answer across the
    // whole cell.
    ArchiveCloud::paint(p, QRectF(cell.topLeft(), QSizeF(std::ceil(cloudSize * 1.5), cell.height())),
                        ArchiveCloud::lookOf(in.archive), cloudSize, theme);
    if (in.selected)
        p.fillRect(QRectF(0, 0, 2, height), Theme::selection);
    if (!in.card.originalAvailable) {
        p.setPen(QPen(Theme::danger, 1));
        p.setBrush(Qt::NoBrush);
        // A pen of width 1 is centred on its path, so moving in by half keeps the whole line
        // inside the row.
        p.drawRect(whole.adjusted(0.5, 0.5, -0.5, -0.5));
    }
    p.restore();
}

void paintGroup(QPainter& p, const QRectF& row, const FragmentGroup& group, const QImage& thumbnail,
                const Theme& theme) {
    p.save();
    p.translate(row.topLeft());
    // Comes to 50, the thumbnail edge of an object row, and the name then starts at 50 + 40 + 14 =
    // 104, again as there. A change to the column widths has to be repeated here.
    const double thumbX = inset + 16 + 14;
    paintThumb(p, QRectF(thumbX, (height - 40) / 2, 40, 40), thumbnail, theme);
    const double x = thumbX + 40 + 14;
    const double w = row.width() - x - inset;
    text(p, QRectF(x, height / 2 - 16, w, 16), group.name.value_or(QStringLiteral("Fragment group")), 12,
         QFont::Medium, theme.ink);
    text(p, QRectF(x, height / 2 + 1, w, 15), QStringLiteral("%1 pieces").arg(group.members.size()), 11,
         QFont::Normal, Theme::fragment);
    p.restore();
}

// Cells are tried from the most specific, and whatever is left over belongs to the row.
Part partAt(const Input& in, double width, QPointF point) {
    const Columns c = columns(width);
    // Only x is compared, so the check box answers over the row's full height and over 22 rather
    // than its drawn 13.
    if (point.x() >= c.check && point.x() < c.check + 22)
        return Part::check;
    // Without notes the cell shows just a dash and a click there falls through to the row.
    if (!in.notes.empty() && point.x() >= c.notes && point.x() < c.notes + c.notesWidth)
        return Part::notes;
    const auto list = placed(in.card, nullptr);
    // The target grows by 2 at the sides and 4 above and below. With slots 8 apart that leaves 4
    // between neighbours, so no point hits two marks.
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].part != Part::row && markRect(c, i).adjusted(-2, -4, 2, 4).contains(point))
            return list[i].part;
    if (archiveRect(c).contains(point))
        return Part::archive;
    return Part::row;
}

QString tooltip(const Input& in, double width, QPointF point) {
    const Columns c = columns(width);
    if (point.x() >= c.check && point.x() < c.check + 22)
        return in.selected ? QStringLiteral("Uncheck") : QStringLiteral("Check");
    if (!in.notes.empty() && point.x() >= c.notes && point.x() < c.notes + c.notesWidth) {
        QStringList all;
        for (const QString& note : in.notes)
            all << note;
        return all.join(QStringLiteral("\n\n"));
    }
    // Unlike the click test this includes the `row` marks, so the flag and the fragment mark
    // explain themselves too.
    const auto list = placed(in.card, nullptr);
    for (size_t i = 0; i < list.size(); ++i)
        if (markRect(c, i).adjusted(-2, -4, 2, 4).contains(point))
            return list[i].help;
    if (archiveRect(c).contains(point))
        return ArchiveCloud::tooltip(in.archive, false);
    // Reached only where no cell had a text of its own, so the missing original is explained on
    // the rest of the row.
    if (!in.card.originalAvailable)
        return CardTile::missingOriginalTooltip();
    return {};
}

} // namespace tessarin::SortListRow
