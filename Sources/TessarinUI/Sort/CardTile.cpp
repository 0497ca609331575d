/*
 * Paints one tile of the sort grid and tells which part of it lies under a point. Both paint() and
 * partAt() take their rectangles from the same small helpers, so a change to one of these moves
 * the drawing and its click area together. The helpers work in tile coordinates: paint() shifts
 * them by the tile's top left, while partAt() expects a point already relative to it. The look
 * comes from Input, the picture and the theme; what outlives a call is the cache of fonts and
 * metrics. The part that partAt() returns can be passed to tooltip() for its text.
 */
#include "TessarinUI/Sort/CardTile.h"

#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Shared/ArchiveCloud.h"

#include <QDate>
#include <QLocale>

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <map>

namespace tessarin::CardTile {

namespace {

constexpr double markGap = 8;
constexpr double markWidth = 12;
constexpr double markHeight = 14;
const QColor placeholderColor(0xB8, 0xB2, 0xA8);
const QColor blueGlobe(0x0A, 0x84, 0xFF);

QColor faded(QColor color, double opacity) {
    // The factor multiplies the alpha the colour already has: 0.5 faded by 0.3 gives 0.15.
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}

// The tile's few fonts and their metrics, made once: building a font and resolving its engine for
// every text of every tile costs more than drawing the tile.
const QFont& tileFont(int pixels, QFont::Weight weight) {
    // References into a std::map stay valid as it grows, so callers may hold a returned font while
    // others are added. The map is filled without a lock, which ties the callers to one thread.
    static std::map<std::pair<int, int>, QFont> fonts;
    auto& font = fonts[{pixels, int(weight)}];
    // operator[] has just made a default font when the size differs; it is set up here once and
    // found ready on later calls.
    if (font.pixelSize() != pixels) {
        font = QFont();
        font.setPixelSize(pixels);
        font.setWeight(weight);
    }
    return font;
}

// The key holds only pixel size and weight, so pass fonts from tileFont(): two families of the
// same size and weight would share one entry. QFontMetricsF has no default constructor, hence
// find() and emplace() where tileFont() can use operator[].
const QFontMetricsF& tileMetrics(const QFont& font) {
    static std::map<std::pair<int, int>, QFontMetricsF> metrics;
    const std::pair<int, int> key{font.pixelSize(), int(font.weight())};
    auto found = metrics.find(key);
    if (found == metrics.end())
        found = metrics.emplace(key, QFontMetricsF(font)).first;
    return found->second;
}

double radius(bool clean) {
    // A clean tile has square corners; fillRounded() then takes its plain one-rectangle path.
    return clean ? 0 : 3;
}

// The width of a mark: the fragment mark grows by its piece count, written after the symbol.
double markWidthOf(const ObjectCard& card, int index) {
    // Index 1 is the fragment mark, the only one that can grow. A count of 1 is not written, so
    // that mark stays 12 wide.
    if (index != 1 || !card.isFragment || card.fragmentCount <= 1)
        return markWidth;
    return markWidth + 1 +
           tileMetrics(tileFont(9, QFont::DemiBold)).horizontalAdvance(QString::number(card.fragmentCount));
}

// The six marks of the caption, left to right and 8 apart, in tile coordinates.
QRectF markRect(const Input& input, int index) {
    // The file name starts 9 below the picture and is 13 high, with a gap of 6 after it. At size
    // 176 the marks run from 204 to 218, in a tile 228 high.
    const double top = input.size + 9 + 13 + 6;
    // Widths are summed because the fragment mark varies. Without a count the last mark, index 5,
    // starts at 9 + 5 * 20 = 109; a count 7 wide makes the fragment mark 20 wide and moves the
    // marks after it right by 8.
    double left = 9;
    for (int i = 0; i < index; ++i)
        left += markWidthOf(input.card, i) + markGap;
    return {left, top, markWidthOf(input.card, index), markHeight};
}

QRectF filenameRect(const Input& input) {
    // At size 176 this spans 9 to 167 across and 185 to 198 down, ending above the marks.
    return {9, input.size + 9, input.size - 18, 13};
}
QRectF viewsRect(const Input& input) {
    return {input.size - 32, 0, 32, 32};
}
QRectF archiveRect() {
    return {6, 6, 22, 20};
}

void drawPlaceholder(QPainter& p, const QRectF& square) {
    // The icon is 22 by 18, so half of each is taken from the centre to find its top left. It
    // keeps this size whatever the tile's size.
    const QRectF icon(square.center() - QPointF(11, 9), QSizeF(22, 18));
    p.setPen(QPen(placeholderColor, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(icon, 2, 2);
    QPainterPath hill;
    hill.moveTo(icon.left() + 3, icon.bottom() - 3);
    hill.lineTo(icon.left() + 9, icon.top() + 8);
    hill.lineTo(icon.left() + 13, icon.top() + 12);
    hill.lineTo(icon.left() + 16, icon.top() + 9);
    hill.lineTo(icon.right() - 3, icon.bottom() - 3);
    p.drawPath(hill);
}

// The caller expresses on and off through `color`; `card` is read only for the piece count. The
// label mark is not drawn here but by drawLabelDot(), so it falls to the default case.
void drawMark(QPainter& p, Part part, const QRectF& r, const QColor& color, const ObjectCard& card) {
    p.setPen(QPen(color, 1.2));
    p.setBrush(Qt::NoBrush);
    const QPointF c = r.center();
    switch (part) {
    case Part::scale: {
        const QRectF body(c.x() - 5.5, c.y() - 2.5, 11, 5);
        p.drawRect(body);
        // Three ticks at 2.75, 5.5 and 8.25 divide the 11-wide body into quarters.
        for (int i = 1; i < 4; ++i)
            p.drawLine(QPointF(body.left() + i * 2.75, body.top()),
                       QPointF(body.left() + i * 2.75, body.top() + 2));
        break;
    }
    case Part::fragment: {
        // The symbol keeps the mark's first 12 points; the count follows it inside the mark.
        const QPointF s(r.left() + markWidth / 2, c.y());
        // Two squares of 7, the second moved by 3 both ways, together fill 10 by 10 around `s`.
        p.drawRect(QRectF(s.x() - 5, s.y() - 5, 7, 7));
        p.drawRect(QRectF(s.x() - 2, s.y() - 2, 7, 7));
        // This is the condition under which markWidthOf() widens the mark. The two must stay
        // alike, or the number would have no room or leave a gap.
        if (card.isFragment && card.fragmentCount > 1) {
            p.setFont(tileFont(9, QFont::DemiBold));
            p.drawText(QRectF(r.left() + markWidth + 1, r.top(), r.width() - markWidth - 1, r.height()),
                       Qt::AlignVCenter | Qt::AlignLeft, QString::number(card.fragmentCount));
        }
        break;
    }
    case Part::notes: {
        QPainterPath bubble;
        bubble.addRoundedRect(QRectF(c.x() - 5.5, c.y() - 4.5, 11, 7.5), 2, 2);
        // moveTo() starts a second, open line for the bubble's tail. The empty brush matters,
        // since a fill would close it.
        bubble.moveTo(c.x() - 2, c.y() + 3);
        bubble.lineTo(c.x() - 4, c.y() + 5.5);
        bubble.lineTo(c.x() + 1, c.y() + 3);
        p.drawPath(bubble);
        break;
    }
    case Part::pick:
        p.setPen(QPen(color, 1.6));
        p.drawPolyline(QPolygonF(
            {QPointF(c.x() - 4, c.y()), QPointF(c.x() - 1, c.y() + 3), QPointF(c.x() + 4.5, c.y() - 3.5)}));
        break;
    case Part::reject:
        p.setPen(QPen(color, 1.6));
        p.drawLine(QPointF(c.x() - 3.5, c.y() - 3.5), QPointF(c.x() + 3.5, c.y() + 3.5));
        p.drawLine(QPointF(c.x() + 3.5, c.y() - 3.5), QPointF(c.x() - 3.5, c.y() + 3.5));
        break;
    default:
        break;
    }
}

// An object with further views gets a larger blue globe, and any other a small faint one, so the
// place of the badge stays visible.
void drawGlobe(QPainter& p, const QRectF& frame, bool many, const Theme& theme) {
    const double d = many ? 13 : 10;
    const QColor color = many ? blueGlobe : faded(theme.stone, 0.3);
    const QRectF globe(frame.center() - QPointF(d / 2, d / 2), QSizeF(d, d));
    p.setPen(QPen(color, 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(globe);
    // Taking 0.3 of the width off each side leaves a meridian 0.4 as wide as the globe: 5.2 for
    // the 13 one.
    p.drawEllipse(globe.adjusted(d * 0.3, 0, -d * 0.3, 0));
    p.drawLine(QPointF(globe.left(), globe.center().y()), QPointF(globe.right(), globe.center().y()));
}

// A rectangle with rounded top corners (and bottom ones with `roundBottom`), filled from two
// overlapping rectangles and the corner discs: an antialiased path as large as a tile fills far slower.
void fillRounded(QPainter& p, const QRectF& rect, double r, const QColor& color, bool roundBottom) {
    if (r <= 0) {
        p.fillRect(rect, color);
        return;
    }
    // With `r` 3, this rectangle has the full width but starts 3 down, and the next has the full
    // height but starts 3 in. What they leave open are corners of 3 by 3, which discs 6 across
    // round off. Without `roundBottom` this one reaches the bottom edge and keeps those corners
    // square. The pieces overlap, so `color` must be opaque: a translucent one would show darker
    // where they meet.
    p.fillRect(rect.adjusted(0, r, 0, roundBottom ? -r : 0), color);
    p.fillRect(rect.adjusted(r, 0, -r, 0), color);
    // The discs need a brush and no pen; saving keeps the caller's own settings.
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    const QSizeF disc(2 * r, 2 * r);
    p.drawEllipse(QRectF(rect.topLeft(), disc));
    p.drawEllipse(QRectF(QPointF(rect.right() - 2 * r, rect.top()), disc));
    if (roundBottom) {
        p.drawEllipse(QRectF(QPointF(rect.left(), rect.bottom() - 2 * r), disc));
        p.drawEllipse(QRectF(QPointF(rect.right() - 2 * r, rect.bottom() - 2 * r), disc));
    }
    p.restore();
}

QRectF captionRect(const Input& input) {
    return {0, input.size, input.size, captionHeight};
}

// The caption of a reference-card photograph: its file name, the day of the sitting and how many
// objects measure their colours against the card.
void drawReferenceCaption(QPainter& p, const QRectF& caption, const Input& in, const Theme& theme) {
    const double width = caption.width() - 18;
    double y = caption.top() + 5;
    // Each call draws at `y` and then moves it down by the font's height plus 2, so the order of
    // the calls below is the order of the lines. The caller must have checked that `referenceCard`
    // is set, as it is dereferenced here without a test.
    const auto line = [&](const QFont& font, const QColor& color, const QString& text) {
        const double h = tileMetrics(font).height();
        p.setFont(font);
        p.setPen(color);
        p.drawText(QRectF(caption.left() + 9, y, width, h), Qt::AlignLeft | Qt::AlignVCenter,
                   tileMetrics(font).elidedText(text, Qt::ElideMiddle, width));
        y += h + 2;
    };
    line(tileFont(11, QFont::Normal), theme.ink, in.card.filename);
    line(tileFont(12, QFont::DemiBold), theme.ink, sittingDate(in.referenceCard->sessionDate));
    line(tileFont(10, QFont::Normal), theme.stone, cardUse(in.referenceCard->findCount));
}

} // namespace

double height(double size, bool clean) {
    // Size 176 gives 228 with the caption and 176 when clean.
    return clean ? size : size + captionHeight;
}

void paint(QPainter& p, const QRectF& tile, const Input& in, const QImage& picture, const Theme& theme) {
    const double r = radius(in.clean);
    // Only the top left of `tile` is used; the extent comes from `in.size`, the same value
    // partAt() measures with.
    const QRectF outline(tile.topLeft(), QSizeF(in.size, height(in.size, in.clean)));
    QPainterPath shape;
    shape.addRoundedRect(outline, r, r);

    // The glow is painted first so that the plate covers its middle and only the rim shows.
    if (in.lit) {
        QColor shadow = Theme::fragment;
        // Five outlines, 10 down to 2 larger on each side and all moved down by 6, are laid over
        // each other. Each pass also fills the unenlarged shape, so the faint alpha of about 0.09
        // adds up inwards: the outermost band is painted once, the area below the tile's own shape
        // ten times.
        for (int i = 5; i >= 1; --i) {
            shadow.setAlphaF(float(0.55 / 6));
            p.fillPath(QPainterPath(shape).translated(0, 6), shadow);
            QPainterPath grown;
            grown.addRoundedRect(outline.adjusted(-i * 2, -i * 2 + 6, i * 2, i * 2 + 6), r + i * 2,
                                 r + i * 2);
            p.fillPath(grown, shadow);
        }
    }

    // Everything inside keeps clear of the rounded corners, so the tile needs no clip (a path clip
    // costs more than the rest of the tile).
    p.save();
    fillRounded(p, outline, r, in.clean ? QColor(Qt::white) : theme.plate, true);
    const QRectF square(tile.topLeft(), QSizeF(in.size, in.size));
    // The stage goes over the top of the plate, with square lower corners where it meets the
    // caption. On a clean tile the outline and the square are the same white area.
    fillRounded(p, square, r, in.clean ? QColor(Qt::white) : theme.stage, false);
    if (picture.isNull()) {
        drawPlaceholder(p, square);
    } else {
        // The picture keeps 8 clear on each side. At size 176 the box is 160, and a picture of 320
        // by 200 becomes 160 by 100, centred 38 below the top.
        const QRectF inner = square.adjusted(8, 8, -8, -8);
        const QSizeF own = picture.deviceIndependentSize();
        const QSizeF fitted = own.scaled(inner.size(), Qt::KeepAspectRatio);
        const QPointF at = inner.center() - QPointF(fitted.width() / 2, fitted.height() / 2);
        const double scale = picture.devicePixelRatio();
        // The sizes are compared in device pixels, hence the factor `scale`. The painter must have
        // no transform, since otherwise the rounding below would not land on whole device pixels.
        if (std::abs(fitted.width() - own.width()) * scale < 0.5 &&
            std::abs(fitted.height() - own.height()) * scale < 0.5 && p.transform().isIdentity()) {
            // A picture already fitted to the box is copied at whole device pixels, not resampled.
            p.save();
            p.setRenderHint(QPainter::SmoothPixmapTransform, false);
            // At a ratio of 2, an x of 8.3 becomes 16.6 device pixels, is rounded to 17 and drawn
            // at 8.5.
            p.drawImage(QPointF(std::round(at.x() * scale) / scale, std::round(at.y() * scale) / scale),
                        picture);
            p.restore();
        } else {
            p.drawImage(QRectF(at, fitted), picture);
        }
    }

    // Worked out before the likeness note because the note moves up by 20 to make room for the
    // stars.
    const bool stars = !in.clean && in.card.rating > 0;
    if (in.similarityNote) {
        const QFont& font = tileFont(10, QFont::Medium);
        p.setFont(font);
        const QSizeF text = tileMetrics(font).size(Qt::TextSingleLine, *in.similarityNote);
        // The box adds 6 at each side of the text and 3 above and below, and ends 6 from the
        // square's edges. At size 176 a text of 40 by 12 gets a box from 118 to 170 across and 152
        // to 170 down, or 132 to 150 with stars. Clean tiles show the note too.
        const QRectF box(square.right() - 6 - text.width() - 12,
                         square.bottom() - 6 - (stars ? 20 : 0) - text.height() - 6, text.width() + 12,
                         text.height() + 6);
        p.setPen(Qt::NoPen);
        p.setBrush(theme.overlay);
        p.drawRoundedRect(box, 2, 2);
        p.setPen(theme.overlayInk);
        p.drawText(box, Qt::AlignCenter, *in.similarityNote);
    }
    if (stars) {
        const QFont& font = tileFont(12, QFont::Normal);
        p.setFont(font);
        // This constructor repeats the character, so a rating of 3 gives three stars.
        const QString text(in.card.rating, QChar(0x2605));
        const QSizeF size = tileMetrics(font).size(Qt::TextSingleLine, text);
        p.setPen(faded(theme.stone, 0.5));
        // The rectangle is 16 wider and 12 higher than the text, which is centred in it and so
        // stands 8 from the left and 6 from the bottom.
        p.drawText(QRectF(square.left(), square.bottom() - size.height() - 12, size.width() + 16,
                          size.height() + 12),
                   Qt::AlignCenter, text);
    }
    // A reference card's caption replaces the archive badge, the globe, the file name row and the
    // marks; partAt() makes the same distinction.
    if (!in.clean && in.referenceCard) {
        drawReferenceCaption(p, captionRect(in).translated(tile.topLeft()), in, theme);
    } else if (!in.clean) {
        ArchiveCloud::paint(p, archiveRect().translated(tile.topLeft()), ArchiveCloud::lookOf(in.archive), 15,
                            theme);
        drawGlobe(p, viewsRect(in).translated(tile.topLeft()), in.card.viewCount > 0, theme);

        const QFont& font = tileFont(11, QFont::Normal);
        p.setFont(font);
        p.setPen(theme.ink);
        const QRectF name = filenameRect(in).translated(tile.topLeft());
        p.drawText(name, Qt::AlignLeft | Qt::AlignVCenter,
                   tileMetrics(font).elidedText(in.card.filename, Qt::ElideMiddle, int(name.width())));

        const QColor off = faded(theme.stone, 0.35);
        const ObjectCard& c = in.card;
        // A culling note lights the mark even when no other note is counted.
        const bool notesOn = c.noteCount > 0 || c.hasCullingNote;
        // The indices 0 to 5 given to markRect() must follow the order of the `marks` table in
        // partAt(), or a click would reach another mark than the one drawn.
        drawMark(p, Part::scale, markRect(in, 0).translated(tile.topLeft()), c.isMetric ? theme.accent : off,
                 c);
        drawMark(p, Part::fragment, markRect(in, 1).translated(tile.topLeft()),
                 c.isFragment ? Theme::fragment : off, c);
        drawMark(p, Part::notes, markRect(in, 2).translated(tile.topLeft()), notesOn ? theme.ink : off, c);
        drawMark(p, Part::pick, markRect(in, 3).translated(tile.topLeft()),
                 c.flag == Flag::pick ? Theme::ok : off, c);
        drawMark(p, Part::reject, markRect(in, 4).translated(tile.topLeft()),
                 c.flag == Flag::reject ? Theme::danger : off, c);
        drawLabelDot(p, markRect(in, 5).translated(tile.topLeft()), c.colorLabel, theme);
    }
    p.restore();

    // The rings come last so that nothing inside the tile covers them, and the brush is cleared so
    // that drawPath() does not fill the shape.
    p.setBrush(Qt::NoBrush);
    if (in.selected) {
        p.setPen(QPen(Theme::selection, in.clean ? 0.5 : 2));
        // Hovering changes only the line of an unselected tile. An unselected clean tile gets no
        // line.
        p.drawPath(shape);
    } else if (!in.clean) {
        p.setPen(QPen(in.hovering ? theme.ink : theme.line, 0.5));
        p.drawPath(shape);
    }
    // Drawn after the selection and along the same path, so a missing original still shows on a
    // selected tile.
    if (!in.card.originalAvailable) {
        p.setPen(QPen(Theme::danger, 1.5));
        p.drawPath(shape);
    }
    if (in.proposed) {
        QPen dashed(theme.accent, 2);
        dashed.setDashPattern({3, 2}); // 6 on, 4 off at a width of 2
        p.setPen(dashed);
        // The dashed frame lies 4 outside the tile, so the grid has to leave that much room around
        // it.
        p.drawRoundedRect(outline.adjusted(-4, -4, 4, 4), r, r);
    }
}

Part partAt(const Input& in, QPointF point) {
    // The right and bottom edges still count as inside. The tests after this one go from the
    // special layouts to the small parts, and what no part claims is the picture, including the
    // gaps between the marks.
    if (point.x() < 0 || point.y() < 0 || point.x() > in.size || point.y() > height(in.size, in.clean))
        return Part::none;
    if (in.clean)
        return Part::picture;
    if (in.referenceCard)
        return captionRect(in).contains(point) ? Part::caption : Part::picture;
    if (archiveRect().contains(point))
        return Part::archive;
    if (viewsRect(in).contains(point)) {
        const QPointF d = point - viewsRect(in).center();
        // Only the circle of radius 16 in the 32 square takes the click. At size 176 its centre is
        // (160, 16): the point (174, 2) is 14 away both ways, 392 against 256, and falls through
        // to the picture.
        if (d.x() * d.x() + d.y() * d.y() <= 16 * 16)
            return Part::views;
    }
    static const Part marks[] = {Part::scale, Part::fragment, Part::notes,
                                 Part::pick,  Part::reject,   Part::label};
    for (int i = 0; i < 6; ++i)
        if (markRect(in, i).contains(point))
            return marks[i];
    if (filenameRect(in).contains(point))
        return Part::filename;
    return Part::picture;
}

QString tooltip(const Input& in, Part part) {
    const ObjectCard& c = in.card;
    switch (part) {
    case Part::picture:
        // The missing-original ring runs round the picture.
        if (!c.originalAvailable)
            return missingOriginalTooltip();
        return in.clean ? c.filename : QString();
    case Part::filename:
        return c.filename + QStringLiteral("\nDouble-click to rename");
    case Part::scale:
        return c.isMetric ? QStringLiteral("Has a scale — click for the measurements")
                          : QStringLiteral("No scale yet");
    case Part::fragment:
        // The text goes by the count alone, so a fragment with a count of 1 reads as not linked
        // although its mark is lit.
        return c.fragmentCount < 2
                   ? QStringLiteral("Not linked with other pieces")
                   : QStringLiteral("One of %1 pieces — click to see them all").arg(c.fragmentCount);
    case Part::notes:
        return c.hasCullingNote ? QStringLiteral("A culling note, and %1 pinned").arg(c.noteCount)
                                : QStringLiteral("%1 notes").arg(c.noteCount);
    case Part::pick:
        return QStringLiteral("Selected");
    case Part::reject:
        return QStringLiteral("Reject");
    case Part::label:
        return labelTooltip(c.colorLabel);
    case Part::views:
        // `viewCount` leaves out the picture itself: 3 further views read as 4 pictures, and 0 as
        // photographed once.
        return c.viewCount < 1
                   ? QStringLiteral("Photographed once")
                   : QStringLiteral("%1 pictures of this object — click to see them").arg(c.viewCount + 1);
    case Part::archive:
        return ArchiveCloud::tooltip(in.archive, true);
    case Part::caption:
        return in.referenceCard ? QStringLiteral("Reference card ") + in.referenceCard->name : QString();
    case Part::none:
        break;
    }
    return {};
}

QString labelTooltip(const std::optional<ColorLabel>& label) {
    return label ? QStringLiteral("Colour label: ") + toString(*label) : QStringLiteral("Colour label");
}

QString missingOriginalTooltip() {
    return QStringLiteral("The original file is not where the catalog says it is");
}

QString sittingDate(const std::optional<QString>& stored) {
    if (!stored)
        return QStringLiteral("Undated sitting");
    const QDate date = QDate::fromString(*stored, QStringLiteral("yyyy-MM-dd"));
    // Text that is no valid date, such as "2024-02-31", is returned unchanged.
    if (!date.isValid())
        return *stored;
    // The fixed locale keeps the month names English whatever the system's language is.
    return QLocale(QLocale::English, QLocale::UnitedKingdom).toString(date, QStringLiteral("d MMMM yyyy"));
}

QString cardUse(int findCount) {
    if (findCount == 0)
        return QStringLiteral("No objects use this card");
    if (findCount == 1)
        return QStringLiteral("1 object uses this card");
    return QStringLiteral("%1 objects use this card").arg(findCount);
}

void drawLabelDot(QPainter& p, const QRectF& r, const std::optional<ColorLabel>& label, const Theme& theme) {
    const QRectF dot(r.center() - QPointF(4.5, 4.5), QSizeF(9, 9));
    if (label) {
        p.setPen(Qt::NoPen);
        p.setBrush(Theme::color(*label));
        p.drawEllipse(dot);
    } else {
        p.setPen(QPen(theme.lineStrong, 1));
        p.setBrush(Qt::NoBrush);
        // The pen is 1 wide and centred on its path, so the inset of 0.5 makes the ring's outer
        // edge as wide as the filled dot.
        p.drawEllipse(dot.adjusted(0.5, 0.5, -0.5, -0.5));
    }
}

} // namespace tessarin::CardTile
