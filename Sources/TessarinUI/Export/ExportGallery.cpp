/*
 * Shows the objects of an export as a centred grid of square thumbnails with lighting, run marks
 * and part badges, and floats a parts list for one of them. setInputs stores the data and chooses
 * between growing and scrolling; relight turns the inputs and the export state into looks and
 * marks, which the grid reads while painting. The grid passes pointer and keys on to the hover
 * object and the focus callbacks. The hover object's `changed` signal leads back to showPartsList,
 * which creates, moves or drops the floating plate.
 */
#include "TessarinUI/Export/ExportGallery.h"

#include "TessarinUI/Export/ExportHover.h"
#include "TessarinUI/Export/ExportPartsList.h"
#include "TessarinUI/Export/ExportThumbLooks.h"
#include "TessarinUI/Kit/Animation.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/MenuMnemonics.h"
#include "TessarinUI/Kit/Symbols.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Kit/Tooltip.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Edit/EditTab.h"
#include "TessarinUI/Model/Export/ExportModel.h"
#include "TessarinUI/Model/Record/StoredPictures.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Sort/SortState.h"
#include "TessarinUI/Model/Subscription.h"
#include "TessarinUI/Shared/LazyPicture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace tessarin {

namespace {

constexpr int galleryGap = 8;
constexpr int galleryPadding = 8;
// The minimum decides how many columns fit; the maximum stops a few columns from spreading apart,
// and the width left over is split on both sides in `square`.
constexpr int galleryMinColumn = 84;
constexpr int galleryMaxColumn = 100;

// One capsule of a thumbnail's badge strip. `count` is finished text such as "3/5"; with `on`
// false the capsule is drawn pale and struck through.
struct GalleryBadge {
    QString symbol;
    QString count;
    bool on = true;
};

QPainterPath roundedSquare(const QRectF& square, qreal radius) {
    QPainterPath path;
    path.addRoundedRect(square, radius, radius);
    return path;
}

} // namespace

// The painted grid of thumbnails inside the gallery (or its scroll area).
class ExportGalleryGrid : public QWidget {
public:
    ExportGalleryGrid(ExportGallery& gallery) : QWidget(&gallery), gallery_(gallery) {
        // Without tracking, move events come only while a button is held, and neither the hover
        // reports nor the tooltip would follow the pointer.
        setMouseTracking(true);
        // The thumbnails are buttons: Tab or a click gives the grid the keys, the arrows move from
        // thumbnail to thumbnail and Space presses the one the keys are on. A thumbnail's badge strip
        // is a button of its own, the next Tab stop after it.
        setFocusPolicy(Qt::StrongFocus);
        // The scroll area gives the grid the height its width needs, and scrolls it when that is more.
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        tooltip_ = Tooltip::attach(this, QString(), gallery.env_.isSnapshot);
    }

    // Columns and their width for a width of the grid.
    std::pair<int, double> columns(int width) const {
        // A width of 400 leaves room for 384; (384 + 8) / 92 gives 4 columns, each (384 - 24) / 4
        // = 90 wide. The lower bound on the room keeps one column even at width 0, so callers can
        // divide by the count.
        const int room = std::max(galleryMinColumn, width - 2 * galleryPadding);
        const int count = std::max(1, (room + galleryGap) / (galleryMinColumn + galleryGap));
        const double column =
            std::min<double>(galleryMaxColumn, double(room - galleryGap * (count - 1)) / count);
        return {count, column};
    }
    // Rows are rounded up: 10 objects in 4 columns take (10 + 3) / 4 = 3 rows, so the height is 16
    // for the padding, 3 sides and 16 for two gaps. An empty grid returns early, as zero rows
    // would subtract a gap.
    int heightFor(int width) const {
        const int n = int(gallery_.inputs_.ids.size());
        if (n == 0)
            return 2 * galleryPadding;
        const int rows = (n + columns(width).first - 1) / columns(width).first;
        return 2 * galleryPadding + rows * ExportGallery::side + (rows - 1) * galleryGap;
    }
    // The block of columns is centred in the grid and each square in its column. At width 400 with
    // 4 columns of 90 the block is 384 wide and starts at 8; index 5 is row 1, column 1, whose
    // column starts at 8 + 98 = 106. Painting, hit testing and thumbBounds share this result.
    QRect square(int index) const {
        const auto [count, column] = columns(width());
        const double used = count * column + (count - 1) * galleryGap;
        const double left = (width() - used) / 2;
        const int row = index / count, col = index % count;
        const double x = left + col * (column + galleryGap) + (column - ExportGallery::side) / 2;
        const int y = galleryPadding + row * (ExportGallery::side + galleryGap);
        return QRect(int(std::round(x)), y, ExportGallery::side, ExportGallery::side);
    }
    // A point in the padding or in a gap between squares belongs to no thumbnail and gives -1.
    int indexAt(const QPoint& point) const {
        for (int i = 0; i < int(gallery_.inputs_.ids.size()); ++i)
            if (square(i).contains(point))
                return i;
        return -1;
    }
    QSize sizeHint() const override { return {width() > 0 ? width() : 600, heightFor(width())}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return heightFor(width); }

    // The badges stand in a fixed order: angles, fragments, attachments. A kind the object lacks
    // adds none, and an object missing from the parts index gets an empty list.
    std::vector<GalleryBadge> badges(qint64 id) const {
        const auto found = gallery_.inputs_.partsIndex.find(id);
        if (found == gallery_.inputs_.partsIndex.end() || found->second.isEmpty())
            return {};
        const ObjectExportParts& parts = found->second;
        const ExportStepState& state = gallery_.model_.part<ExportModel>().exportStep();
        const ExportParts& chosen = state.exportParts;
        std::vector<GalleryBadge> badges;
        if (!parts.angles.empty()) {
            int out = 0;
            // Angle views and fragment members are counted against the same set of left-out
            // objects; attachments have a set of their own.
            for (const AngleView& view : parts.angles)
                out += int(chosen.leftOutObjects.count(view.id));
            // The archive target switches the angle badge off even while angles are chosen; the
            // other two badges don't depend on the target.
            badges.push_back({"rotate.3d", ExportGallery::count(int(parts.angles.size()), out),
                              chosen.angles && state.exportTarget != ExportTarget::archive});
        }
        if (parts.group) {
            int out = 0;
            for (const FragmentMember& member : parts.group->members)
                out += int(chosen.leftOutObjects.count(member.id));
            badges.push_back({"puzzlepiece.fill", ExportGallery::count(int(parts.group->members.size()), out),
                              chosen.fragments});
        }
        if (!parts.attachments.empty()) {
            int out = 0;
            for (const AttachmentRow& row : parts.attachments)
                out += int(chosen.leftOutAttachments.count(row.id));
            badges.push_back(
                {"paperclip", ExportGallery::count(int(parts.attachments.size()), out), chosen.attachments});
        }
        return badges;
    }
    // The width is 4 of padding, 8 of symbol, 2 of gap, the text and 4 of padding. paintBadges
    // places the text with the same sums, 14 from the left and 18 off the width, so both must
    // change together.
    static QSizeF badgeSize(const GalleryBadge& badge) {
        QFont font = Fonts::system(9, QFont::DemiBold);
        return {4 + 8 + 2 + double(QFontMetrics(font).horizontalAdvance(badge.count)) + 4, 13};
    }
    // This rectangle is used for painting, clicks, the tooltip and the focus ring. QRect's bottom
    // is the last row inside the square, hence the + 1 before going up 3 points and one strip
    // height. Without badges it is empty and contains no point.
    QRectF badgeStrip(int index) const {
        const std::vector<GalleryBadge> list = badges(gallery_.inputs_.ids[std::size_t(index)]);
        if (list.empty())
            return {};
        double width = 0;
        for (const GalleryBadge& badge : list)
            width += badgeSize(badge).width();
        width += 3 * (double(list.size()) - 1);
        const QRect sq = square(index);
        return QRectF(sq.left() + 3, sq.bottom() + 1 - 3 - 13, width, 13);
    }

    // Where an object stands among the shown thumbnails; -1 for one not shown.
    int indexOf(std::optional<qint64> id) const {
        const std::vector<qint64>& ids = gallery_.inputs_.ids;
        const auto found = id ? std::find(ids.begin(), ids.end(), *id) : ids.end();
        return found == ids.end() ? -1 : int(found - ids.begin());
    }
    // current_ is not cleared when the inputs change, so it is checked here against the objects
    // now shown.
    std::optional<qint64> current() const { return indexOf(current_) < 0 ? std::nullopt : current_; }
    // The flag alone is not enough: focusInEvent sets it from the focus reason without asking
    // whether the thumbnail has any badges.
    bool keysOnBadges() const { return onBadges_ && current() && hasParts(*current_); }
    void keysBackToBadges() {
        setFocus(Qt::OtherFocusReason);
        // Set after setFocus, because focusInEvent clears the flag for any reason but Shift+Tab.
        onBadges_ = true;
        update();
    }

    // Pictures are keyed by object, not by position, so a new order of the thumbnails keeps those
    // already made.
    LazyPicture& pictureFor(qint64 id) {
        auto& slot = pictures_[id];
        if (!slot)
            slot = std::make_unique<LazyPicture>();
        return *slot;
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The glow reaches 6 points outside a square and the focus ring 4, so a thumbnail is
        // painted again when the damaged area comes within 10 points of it.
        for (int i = 0; i < int(gallery_.inputs_.ids.size()); ++i)
            if (square(i).adjusted(-10, -10, 10, 10).intersects(event->rect()))
                paintThumb(painter, i);
        // Drawn after all thumbnails, so a neighbour's glow can't cover the ring.
        paintFocusRing(painter);
    }
    void focusInEvent(QFocusEvent* event) override {
        // The keys land on the thumbnail they were on, else the window's focused object, else the first.
        const std::vector<qint64>& ids = gallery_.inputs_.ids;
        const std::optional<qint64> focused = gallery_.focus_.get ? gallery_.focus_.get() : std::nullopt;
        if (!current() && !ids.empty())
            current_ = indexOf(focused) < 0 ? ids.front() : *focused;
        // Coming back with Shift+Tab, the keys land on the last stop: the badges, where there are any.
        onBadges_ = event->reason() == Qt::BacktabFocusReason;
        // A click takes the keys to the thumbnail under the pointer, where the grid stands.
        if (event->reason() == Qt::MouseFocusReason)
            update();
        else
            showCurrent();
        QWidget::focusInEvent(event);
    }
    void focusOutEvent(QFocusEvent* event) override {
        update();
        QWidget::focusOutEvent(event);
    }
    void keyPressEvent(QKeyEvent* event) override {
        const std::vector<qint64>& ids = gallery_.inputs_.ids;
        const int at = indexOf(current_);
        // A key with a modifier is left to the base class. The keypad modifier is masked out
        // because arrow keys can carry it, as they do on macOS.
        if (at < 0 || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
            QWidget::keyPressEvent(event);
            return;
        }
        const int across = columns(width()).first;
        int to = at;
        switch (event->key()) {
        case Qt::Key_Left:
            to = at - 1;
            break;
        case Qt::Key_Right:
            to = at + 1;
            break;
        case Qt::Key_Up:
            to = at - across;
            break;
        case Qt::Key_Down:
            to = at + across;
            break;
        case Qt::Key_Space:
            // Space does what a click in the same place does, but pinByKeys also moves the keys
            // into the parts list.
            if (keysOnBadges())
                gallery_.pinByKeys(*current_);
            else
                gallery_.focus_.set(*current_);
            return;
        default:
            QWidget::keyPressEvent(event);
            return;
        }
        // With 10 thumbnails in 4 columns, Down from 7 gives 11 and lands on 9, and Up from 2
        // gives -2 and lands on 0; the keys stop at the ends and never wrap round.
        current_ = ids[std::size_t(std::clamp(to, 0, int(ids.size()) - 1))];
        onBadges_ = false;
        showCurrent();
    }
    // Tab steps from a thumbnail onto its badges before it leaves the grid, Shift+Tab back.
    bool focusNextPrevChild(bool next) override {
        // `next != onBadges_` holds for just the two inner steps: forward from the thumbnail and
        // back from the badges. Forward from the badges and back from the thumbnail fall through
        // to the base class and leave the grid.
        if (hasFocus() && current() && hasParts(*current_) && next != onBadges_) {
            onBadges_ = next;
            showCurrent();
            return true;
        }
        return QWidget::focusNextPrevChild(next);
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        track(indexAt(event->position().toPoint()), event->position());
    }
    void leaveEvent(QEvent*) override { track(-1, {}); }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton)
            return;
        const int index = indexAt(event->position().toPoint());
        if (index < 0)
            return;
        const qint64 id = gallery_.inputs_.ids[std::size_t(index)];
        current_ = id;
        // Taking the focus clears onBadges_, so the click settles it here; the ring and the next
        // Space then act on the part that was clicked.
        onBadges_ = badgeStrip(index).contains(event->position());
        update();
        if (onBadges_)
            gallery_.hover_.pin(id);
        else
            gallery_.focus_.set(id);
    }
    void contextMenuEvent(QContextMenuEvent* event) override {
        // From the keyboard, the menu is the thumbnail's the keys are on, and opens beside it.
        const bool fromKeys = event->reason() == QContextMenuEvent::Keyboard;
        const int index = fromKeys ? indexOf(current_) : indexAt(event->pos());
        if (index < 0)
            return;
        // The menu runs its own event loop, during which the inputs may change, so the actions
        // hold the object's id and not its index.
        const qint64 id = gallery_.inputs_.ids[std::size_t(index)];
        AppModel& model = gallery_.model_;
        auto open = [&model, id](std::optional<EditTab> tab) {
            if (tab)
                model.part<SortState>().openStraightOn(id, *tab);
            else
                model.part<SortState>().open(id);
        };
        QMenu menu(this);
        menu.addAction(QStringLiteral("Open in Record"), [open] { open(EditTab::record); });
        menu.addAction(QStringLiteral("Open in Measure"), [open] { open(EditTab::measure); });
        menu.addAction(QStringLiteral("Open"), [open] { open(std::nullopt); });
        giveMnemonics(&menu);
        menu.exec(fromKeys ? mapToGlobal(square(index).center()) : event->globalPos());
    }

private:
    // The thumbnail the keys are on brought into view, in the gallery's scroll area and the column's.
    void showCurrent() {
        update();
        const int index = indexOf(current_);
        if (index < 0)
            return;
        const QRect sq = square(index);
        // The walk goes from the inner scroll area outwards, so mapTo for an outer area already
        // measures from the scrolled position. The margins of half a square plus a gap around the
        // centre bring the whole square into view.
        for (QWidget* up = parentWidget(); up; up = up->parentWidget())
            if (auto* area = qobject_cast<QScrollArea*>(up); area && area->widget()) {
                const QPoint centre = mapTo(area->widget(), sq.center());
                area->ensureVisible(centre.x(), centre.y(), sq.width() / 2 + galleryGap,
                                    sq.height() / 2 + galleryGap);
            }
    }
    void paintFocusRing(QPainter& painter) {
        const int index = indexOf(current_);
        if (!hasFocus() || index < 0)
            return;
        painter.setBrush(Qt::NoBrush);
        painter.setOpacity(1.0);
        painter.setPen(QPen(gallery_.env_.colors().accent, 2));
        if (keysOnBadges())
            painter.drawRoundedRect(badgeStrip(index).adjusted(-2, -2, 2, 2), 8, 8);
        else
            painter.drawRoundedRect(QRectF(square(index)).adjusted(-3, -3, 3, 3), 6, 6);
    }

    // The hover object hears of a thumbnail only when the one under the pointer changes, and the
    // old one is reported left before the new one is reported entered. An index of -1 reports only
    // the leaving.
    void track(int index, const QPointF& at) {
        const std::optional<qint64> now =
            index < 0 ? std::nullopt : std::optional<qint64>(gallery_.inputs_.ids[std::size_t(index)]);
        if (now != under_) {
            if (under_)
                gallery_.hover_.thumb(*under_, false, hasParts(*under_));
            under_ = now;
            if (now)
                gallery_.hover_.thumb(*now, true, hasParts(*now));
        }
        // Set on each move, not just on a change of thumbnail, since the text differs between the
        // badge strip and the rest of the same square.
        QString text;
        if (index >= 0)
            text = badgeStrip(index).contains(at) ? QStringLiteral("Click to list what goes with this image")
                                                  : gallery_.thumbTooltip(*now);
        tooltip_->setText(text);
    }
    bool hasParts(qint64 id) const {
        const auto found = gallery_.inputs_.partsIndex.find(id);
        return found != gallery_.inputs_.partsIndex.end() && !found->second.isEmpty();
    }

    void paintThumb(QPainter& painter, int index) {
        const Inputs& in = gallery_.inputs_;
        const qint64 id = in.ids[std::size_t(index)];
        const Theme& theme = gallery_.env_.colors();
        const ExportStepState& state = gallery_.model_.part<ExportModel>().exportStep();
        const QRectF sq = square(index);
        const ExportThumbLook look = gallery_.looks_->look(id);
        const bool finished = state.exportDone.count(id) || state.exportFailed.count(id);
        // An object waits while a run is busy, it belongs to that run, and it has neither
        // succeeded nor failed yet.
        const bool waiting =
            state.exportBusy && !finished &&
            std::find(state.exportRun.begin(), state.exportRun.end(), id) != state.exportRun.end();
        const std::optional<qint64> focus = gallery_.focus_.get ? gallery_.focus_.get() : std::nullopt;

        painter.save();
        // The two fadings multiply: a waiting thumbnail that is also fully unlit is painted at
        // 0.45 * 0.3 = 0.135.
        painter.setOpacity((waiting ? 0.45 : 1.0) * (1.0 - 0.7 * look.unlit));
        if (look.lit > 0) {
            // A soft glow in the lighting colour, six points wide.
            for (int ring = 6; ring >= 1; --ring) {
                QColor glow = look.color;
                // At full light the outermost ring has an alpha of about 0.02 and the innermost
                // 0.121. The filled rings lie over each other, so the glow thickens towards the
                // square.
                glow.setAlphaF(look.lit * 0.55 * 0.22 * (1.0 - double(ring - 1) / 6));
                painter.setPen(Qt::NoPen);
                painter.setBrush(glow);
                painter.drawRoundedRect(sq.adjusted(-ring, -ring, ring, ring), 4 + ring, 4 + ring);
            }
        }
        // The rounded clip is for the plate and the picture only. It is lifted before the badges,
        // whose strip may be wider than the square.
        painter.save();
        painter.setClipPath(roundedSquare(sq, 4));
        painter.fillRect(sq, theme.plate);
        const std::optional<QString> path = gallery_.thumbPath(id);
        LazyPicture& picture = pictureFor(id);
        picture.setPicture(tessarin::picture(gallery_.model_, path));
        const qreal scale = devicePixelRatioF();
        const QImage image = picture.current(ExportGallery::side, scale, gallery_.env_.isSnapshot);
        // While no image is ready, a live view asks for one and repaints when it arrives; the
        // placeholder symbol below is drawn until then.
        if (image.isNull() && picture.picture() && !gallery_.env_.isSnapshot)
            picture.request(ExportGallery::side, scale, [this] { update(); });
        if (!image.isNull()) {
            QSizeF size = image.size();
            size.scale(sq.adjusted(3, 3, -3, -3).size(), Qt::KeepAspectRatio);
            painter.drawImage(QRectF(sq.center() - QPointF(size.width() / 2, size.height() / 2), size),
                              image);
        } else {
            const QPixmap mark = Symbols::pixmap(QStringLiteral("photo"), 22, theme.stone, scale);
            painter.drawPixmap(sq.center() - QPointF(11, 11), mark);
        }
        painter.restore();

        painter.setBrush(Qt::NoBrush);
        // The opacity is multiplied into the current one, so a faded thumbnail keeps a faded
        // outline. Insetting by half the pen's width keeps the whole stroke inside the square.
        const auto outline = [&](const QPen& pen, double opacity) {
            if (opacity <= 0)
                return;
            const double before = painter.opacity();
            painter.setOpacity(before * opacity);
            painter.setPen(pen);
            const qreal inset = pen.widthF() / 2;
            painter.drawRoundedRect(sq.adjusted(inset, inset, -inset, -inset), 4, 4);
            painter.setOpacity(before);
        };
        // The plain outline gives way as the coloured one comes in: at a lit share of 0.25 they
        // are drawn at 0.75 and 0.25.
        outline(focus == id ? QPen(theme.ink, 1.5) : QPen(theme.line, 0.5), 1.0 - look.lit);
        outline(QPen(look.color, 3), look.lit);
        QPen dashes(theme.stone, 1);
        dashes.setDashPattern({3, 3});
        outline(dashes, look.border);
        // paintMark lowers the painter's opacity for its own fade; saving around it keeps that
        // from reaching the badges.
        painter.save();
        paintMark(painter, sq, id);
        painter.restore();
        paintBadges(painter, index, theme);
        painter.restore();
    }

    void paintMark(QPainter& painter, const QRectF& sq, qint64 id) {
        const std::optional<LightOrPending> light = gallery_.looks_->markLight(id);
        if (!light)
            return;
        painter.setOpacity(painter.opacity() * gallery_.looks_->markOpacity(id));
        // The disc lies 3 points inside the top right corner. This is a QRectF, whose right is the
        // true edge, so it needs no + 1 as badgeStrip does.
        const QRectF disc(sq.right() - 3 - 15, sq.top() + 3, 15, 15);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::color(*light));
        painter.drawEllipse(disc);
        QPen white(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.setPen(white);
        const QPointF c = disc.center();
        // Red gets a cross, amber an exclamation mark and anything else a tick, so the marks
        // differ by shape as well as by colour.
        if (*light == LightOrPending::red) {
            painter.drawLine(c + QPointF(-3, -3), c + QPointF(3, 3));
            painter.drawLine(c + QPointF(-3, 3), c + QPointF(3, -3));
        } else if (*light == LightOrPending::amber) {
            painter.drawLine(c + QPointF(0, -3.8), c + QPointF(0, 1));
            painter.drawPoint(c + QPointF(0, 3.6));
        } else {
            painter.drawPolyline(
                QPolygonF({c + QPointF(-3.5, 0.2), c + QPointF(-1, 2.8), c + QPointF(3.6, -2.6)}));
        }
    }

    void paintBadges(QPainter& painter, int index, const Theme& theme) {
        const std::vector<GalleryBadge> list = badges(gallery_.inputs_.ids[std::size_t(index)]);
        QRectF strip = badgeStrip(index);
        double x = strip.left();
        const QFont font = Fonts::system(9, QFont::DemiBold);
        for (const GalleryBadge& badge : list) {
            const QRectF capsule(QPointF(x, strip.top()), badgeSize(badge));
            QColor fill = badge.on ? theme.selected : theme.plate;
            fill.setAlphaF(badge.on ? 0.85 : 0.9);
            painter.setBrush(fill);
            painter.setPen(badge.on ? QPen(Qt::NoPen) : QPen(theme.line, 0.5));
            painter.drawRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
            const QColor ink = badge.on ? QColor(Qt::white) : theme.stone;
            const QPixmap symbol = Symbols::pixmap(badge.symbol, 8, ink, devicePixelRatioF());
            painter.drawPixmap(QPointF(capsule.left() + 4, capsule.center().y() - 4), symbol);
            painter.setFont(font);
            painter.setPen(ink);
            const QRectF text(capsule.left() + 14, capsule.top(), capsule.width() - 18, capsule.height());
            painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, badge.count);
            if (!badge.on) {
                painter.setPen(QPen(ink, 1));
                painter.drawLine(QPointF(capsule.left() + 3, capsule.center().y()),
                                 QPointF(capsule.right() - 3, capsule.center().y()));
            }
            // The same gap of 3 is counted in badgeStrip; if the two differed, the clickable strip
            // would no longer match the capsules.
            x += capsule.width() + 3;
        }
    }

    using Inputs = ExportGallery::Inputs;
    ExportGallery& gallery_;
    Tooltip* tooltip_;
    // The object last reported as entered, kept so that `track` can report leaving it.
    std::optional<qint64> under_;
    // The object the keys are on, held by id so that it survives a change in the order of the
    // thumbnails.
    std::optional<qint64> current_;
    bool onBadges_ = false;
    std::map<qint64, std::unique_ptr<LazyPicture>> pictures_;
};

ExportGallery::ExportGallery(AppModel& model, ExportHover& hover, Focus focus, const ViewEnv& env,
                             QWidget* parent)
    : QWidget(parent), model_(model), hover_(hover), focus_(std::move(focus)), env_(env) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // The callback uses grid_, which is set only on the next line, so it must not run while the
    // looks are being constructed.
    looks_ = new ExportThumbLooks([this] { grid_->update(); }, this);
    grid_ = new ExportGalleryGrid(*this);
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // An unfilled viewport lets the rounded ground from paintEvent show through behind the
    // thumbnails.
    scroll_->viewport()->setAutoFillBackground(false);
    scroll_->setWidget(grid_);
    // Scrolling moves the squares within the gallery without resizing it, so listeners must be
    // told and an open parts list moved along.
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        emit thumbBoundsChanged();
        showPartsList();
    });
    // The badges, run marks and lighting follow the export's parts, target and run.
    auto* again = new OncePerTurn(this, [this] { relight(); });
    scheduleOnFields(again, model_.part<ExportModel>(),
                     {ExportModel::Field::exportParts, ExportModel::Field::exportTarget,
                      ExportModel::Field::exportBusy, ExportModel::Field::exportDone,
                      ExportModel::Field::exportFailed, ExportModel::Field::exportPartial,
                      ExportModel::Field::exportRun});
    connect(&hover_, &ExportHover::changed, this, [this] { showPartsList(); });
    // Comes last because it uses both the grid and the scroll area.
    setScrolling(false);
}

void ExportGallery::setInputs(Inputs inputs) {
    // Equal inputs change nothing, so a caller may hand them over again without causing a relayout
    // or repaint.
    if (inputs == inputs_)
        return;
    const bool scrolling = !env_.isSnapshot && inputs.ids.size() >= std::size_t(scrollingFrom);
    const bool moved = inputs.ids != inputs_.ids;
    inputs_ = std::move(inputs);
    // A change of mode renews the geometry by itself; the other branch is for new objects within
    // the same mode.
    if (scrolling != scrolls()) {
        setScrolling(scrolling);
    } else if (moved) {
        // The scroll area gives the grid the height its new rows need.
        grid_->updateGeometry();
        updateGeometry();
        // Called directly because the gallery's own size may stay the same while its squares move;
        // resizeEvent doesn't read its argument, so null will do.
        resizeEvent(nullptr);
    }
    // Both this and showPartsList read inputs_, so they run after the new inputs are stored.
    relight();
    grid_->update();
    showPartsList();
}

void ExportGallery::relight() {
    const bool eased = !env_.isSnapshot && Animation::enabled();
    std::map<qint64, ExportThumbLook> looks;
    for (qint64 id : inputs_.ids) {
        // With no lighting set, nothing is lit or unlit. With one, the ids in it get a lit share
        // of 1 and the others an unlit share of 1. The dashed border marks an object that was
        // pulled in, unless it is lit.
        const bool lit = inputs_.lit && inputs_.lit->ids.count(id);
        const auto plan = inputs_.planIndex.find(id);
        const bool pulledIn = plan != inputs_.planIndex.end() && plan->second.pulledIn;
        looks[id] =
            ExportThumbLook{lit ? 1.0 : 0.0, inputs_.lit && !lit ? 1.0 : 0.0, pulledIn && !lit ? 1.0 : 0.0,
                            inputs_.lit ? inputs_.lit->color : QColor()};
    }
    looks_->setLooks(looks, eased);

    const ExportStepState& state = model_.part<ExportModel>().exportStep();
    std::map<qint64, LightOrPending> marks;
    // Failure wins over success, and a success that is also partial turns amber. An object with
    // neither result gets no mark.
    for (qint64 id : inputs_.ids)
        if (state.exportFailed.count(id))
            marks[id] = LightOrPending::red;
        else if (state.exportDone.count(id))
            marks[id] = state.exportPartial.count(id) ? LightOrPending::amber : LightOrPending::green;
    looks_->setMarks(marks, eased);
    grid_->update();
}

double ExportGallery::litShare(qint64 id) const {
    return looks_->look(id).lit;
}

double ExportGallery::markOpacity(qint64 id) const {
    return looks_->markOpacity(id);
}

void ExportGallery::setScrolling(bool on) {
    // The flag changes before the geometry is renewed, because heightForWidth reads it to choose
    // the height.
    scrolls_ = on;
    scroll_->setVerticalScrollBarPolicy(on ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    grid_->updateGeometry();
    updateGeometry();
    resizeEvent(nullptr);
}

// A scrolling gallery takes the full maximum height; otherwise it is as high as its rows need, up
// to that maximum.
int ExportGallery::heightForWidth(int width) const {
    return scrolls_ ? maxHeight : std::min(maxHeight, grid_->heightFor(width));
}

QSize ExportGallery::sizeHint() const {
    // Before the first layout the width is 0, which would be measured as a single column; 600
    // stands in for it.
    const int shownWidth = width() > 0 ? width() : 600;
    return {shownWidth, heightForWidth(shownWidth)};
}

void ExportGallery::resizeEvent(QResizeEvent*) {
    scroll_->setGeometry(rect());
    emit thumbBoundsChanged();
}

void ExportGallery::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(env_.colors().ground);
    painter.drawRoundedRect(QRectF(rect()), 4, 4);
}

// The bounds are in the gallery's coordinates with the scroll offset included. Thumbnails scrolled
// out of sight are listed too, with rectangles outside the visible area.
std::map<qint64, QRect> ExportGallery::thumbBounds() const {
    std::map<qint64, QRect> bounds;
    for (int i = 0; i < int(inputs_.ids.size()); ++i) {
        const QRect sq = grid_->square(i);
        bounds[inputs_.ids[std::size_t(i)]] = QRect(grid_->mapTo(this, sq.topLeft()), sq.size());
    }
    return bounds;
}

// The object's card comes first. When there is no card, or it has no thumbnail, the object's own
// entry in its fragment group is used; failing that, the grid draws the placeholder symbol.
std::optional<QString> ExportGallery::thumbPath(qint64 id) const {
    const std::map<qint64, ObjectCard>& cards = model_.part<SortModel>().cardIndex();
    if (const auto card = cards.find(id); card != cards.end() && card->second.thumbPath)
        return card->second.thumbPath;
    if (const auto parts = inputs_.partsIndex.find(id);
        parts != inputs_.partsIndex.end() && parts->second.group)
        for (const FragmentMember& member : parts->second.group->members)
            if (member.id == id)
                return member.thumbPath;
    return std::nullopt;
}

// An object with parts gets an empty text here. For the others, the file name, the note on the
// fragment group and the missing items follow one another, a line each, where they apply.
QString ExportGallery::thumbTooltip(qint64 id) const {
    if (const auto parts = inputs_.partsIndex.find(id);
        parts != inputs_.partsIndex.end() && !parts->second.isEmpty())
        return {};
    QStringList lines;
    const std::map<qint64, ObjectCard>& cards = model_.part<SortModel>().cardIndex();
    if (const auto card = cards.find(id); card != cards.end())
        lines.append(card->second.filename);
    if (const auto plan = inputs_.planIndex.find(id);
        plan != inputs_.planIndex.end() && plan->second.pulledIn)
        lines.append(QStringLiteral("Comes with its fragment group"));
    if (const auto fitness = inputs_.fitnessIndex.find(id);
        fitness != inputs_.fitnessIndex.end() && !fitness->second.missing.empty())
        lines.append("Missing: " + QStringList(fitness->second.missing.begin(), fitness->second.missing.end())
                                       .join(QStringLiteral(", ")));
    return lines.join(QLatin1Char('\n'));
}

QWidget* ExportGallery::grid() const {
    return grid_;
}

std::optional<qint64> ExportGallery::current() const {
    return grid_->current();
}

bool ExportGallery::keysOnBadges() const {
    return grid_->keysOnBadges();
}

// The flag is up only during `pin`: a `changed` signal sent from within it runs showPartsList at
// once, which then moves the keys into the list. A signal sent after `pin` returned would leave
// the keys in the grid.
void ExportGallery::pinByKeys(qint64 id) {
    keysToList_ = true;
    hover_.pin(id);
    keysToList_ = false;
}

// Five in all with two left out gives "3/5"; with none left out it gives "5".
QString ExportGallery::count(int total, int leftOut) {
    if (leftOut == 0)
        return QString::number(total);
    return QString::number(total - leftOut) + "/" + QString::number(total);
}

void ExportGallery::letGoOfPartsList() {
    // The member is cleared before the plate is hidden, so a call that comes back here during the
    // closing finds nothing left to close.
    const QPointer<ExportPartsListPlate> plate = std::exchange(plate_, nullptr);
    if (!plate)
        return;
    // Asked before hiding, since hiding a widget takes the focus away from it.
    const bool heldKeys = plate->isAncestorOf(QApplication::focusWidget());
    plate->hide();
    // Deletion is put off because this can run inside the list's own close callback, while the
    // list is still in use.
    plate->deleteLater();
    // Keys held in the closing list go back to the badges they opened it from, not to nowhere.
    if (heldKeys && isVisible())
        grid_->keysBackToBadges();
}

void ExportGallery::showPartsList() {
    const std::optional<qint64> listed = hover_.listed();
    const std::map<qint64, QRect> bounds = thumbBounds();
    const auto parts = listed ? inputs_.partsIndex.find(*listed) : inputs_.partsIndex.end();
    const auto thumb = listed ? bounds.find(*listed) : bounds.end();
    // The list closes when nothing is listed, when the object is no longer shown or has no parts
    // left, or when the gallery is hidden. The end tests come first, so `parts` is not read
    // without an entry.
    if (parts == inputs_.partsIndex.end() || parts->second.isEmpty() || thumb == bounds.end() ||
        !isVisible()) {
        letGoOfPartsList();
        return;
    }
    // The list's object name holds the id it was built for. For the same object the plate is kept
    // and only moved, so scrolling doesn't rebuild it or take its focus.
    if (!plate_ || plate_->list()->objectName() != QString::number(*listed)) {
        letGoOfPartsList();
        QString filename;
        const std::map<qint64, ObjectCard>& cards = model_.part<SortModel>().cardIndex();
        if (const auto card = cards.find(*listed); card != cards.end())
            filename = card->second.filename;
        else if (parts->second.group)
            for (const FragmentMember& member : parts->second.group->members)
                if (member.id == *listed)
                    filename = member.filename;
        const auto plan = inputs_.planIndex.find(*listed);
        auto* list = new ExportPartsList(
            model_, parts->second, filename, plan != inputs_.planIndex.end() && plan->second.pulledIn,
            [this] { hover_.close(); }, env_);
        list->setObjectName(QString::number(*listed));
        // The plate's parent is the list area, or the whole window if none is set, so the
        // gallery's edges don't cut the plate off.
        plate_ =
            new ExportPartsListPlate(list, hover_, env_.colors(), listArea_ ? listArea_.data() : window());
        plate_->adjustSize();
        plate_->show();
        plate_->raise();
    }
    // Pinned from the keys, the list takes them: its first tick, else its close button.
    if (keysToList_) {
        const QList<QAbstractButton*> rows = plate_->list()->rows();
        QWidget* first =
            rows.isEmpty() ? plate_->list()->findChild<QWidget*>(QStringLiteral("close")) : rows.front();
        if (first)
            first->setFocus(Qt::TabFocusReason);
    }
    QWidget* column = plate_->parentWidget();
    // mapTo needs `column` to be an ancestor of the gallery, so a list area must contain it. The
    // place is worked out on each call, which keeps the plate beside its thumbnail as that moves.
    const QRect inColumn(mapTo(column, thumb->second.topLeft()), thumb->second.size());
    plate_->move(ExportPartsListPlate::placement(inColumn, plate_->sizeHint().height(), column->width()));
}

} // namespace tessarin
