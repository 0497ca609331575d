/*
 * Shows the chosen objects as tiles, lets one be picked as the main angle and then groups them.
 * readCards() looks up the ids among the grid's cards and has Tiles size itself and fetch the
 * thumbnails; it runs once at the end of construction and again after the grid's cards change.
 * Tiles keeps only the pictures and takes cards and main angle from the sheet, so a click changes
 * main_ there and needs just a repaint. Nothing is grouped until treat(), which closes the sheet,
 * sets the selection and then groups it.
 */
#include "TessarinUI/Menus/TreatAsAnglesSheet.h"

#include "TessarinUI/Kit/SheetButton.h"
#include "TessarinUI/Kit/ThemeRestyle.h"
#include "TessarinUI/Kit/Tooltip.h"

#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/OncePerTurn.h"
#include "TessarinUI/Model/Record/StoredPictures.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Sort/SortState.h"
#include "TessarinUI/Model/Window/WindowState.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>
#include <cmath>
#include <map>

namespace tessarin {

// The ids and the main id are copied into the builder, so it does not depend on the caller's
// vector. The model is held by reference and has to outlive it.
void presentTreatAsAngles(AppModel& model, const std::vector<qint64>& ids, qint64 main) {
    model.part<WindowState>().presentLightbox(
        [&model, ids, main](const ViewEnv& env, const LightboxClose& close) {
            return new TreatAsAnglesSheet(model, ids, main, env, close);
        });
}

// One card still gets two columns, three get three and nine get four. Even a count of 0 gives 2,
// so the divisions by this number are never by zero.
int TreatAsAnglesSheet::columnsFor(int count) {
    return std::clamp(count, 2, 4);
}

int TreatAsAnglesSheet::gridHeightFor(int count) {
    const int columns = columnsFor(count);
    // Rounds up: five cards in four columns make (5 + 3) / 4 = 2 rows. Beyond 460 pixels the
    // scroll area takes over.
    const int rows = (count + columns - 1) / columns;
    return std::min(rows * rowHeight + 8, 460);
}

// The tiles, painted: the thumbnail on the stage colour, the main angle's badge and outline.
class TreatAsAnglesSheet::Tiles : public QWidget {
public:
    // Without mouse tracking, move events would arrive only while a button is held, and the
    // tooltip would not follow the pointer.
    explicit Tiles(TreatAsAnglesSheet& sheet) : QWidget(), sheet_(sheet) { setMouseTracking(true); }

    // Sized and pictured for the sheet's cards as they are now.
    void follow() {
        const int count = int(sheet_.cards_.size());
        const int columns = columnsFor(count);
        const int rows = (count + columns - 1) / columns;
        // A margin of 4 pixels runs round all tiles, and each row is the square, 6 pixels of space
        // and a 16-pixel name line. With no cards the row sum is minus one gap, which max() lifts
        // to 0. tileRect() and paintEvent() use the same numbers and must change with these.
        setFixedSize(8 + columns * tileSide + (columns - 1) * gap,
                     8 + std::max(0, rows * (tileSide + 6 + 16) + (rows - 1) * gap));
        // Emptied first so that pictures of cards no longer shown are not kept.
        pictures_.clear();
        for (const ObjectCard& card : sheet_.cards_)
            pictures_[card.id] = thumbnail(sheet_.model_, card);
        update();
    }

    // Among six cards, so in four columns, index 5 lands in the second column of the second row.
    // The rectangle takes in the name line, so a click on the name counts as well.
    QRect tileRect(int index) const {
        const int columns = columnsFor(int(sheet_.cards_.size()));
        const int x = 4 + (index % columns) * (tileSide + gap);
        const int y = 4 + (index / columns) * (tileSide + 6 + 16 + gap);
        return {x, y, tileSide, tileSide + 6 + 16};
    }

    std::optional<qint64> idAt(QPoint point) const {
        for (size_t i = 0; i < sheet_.cards_.size(); ++i)
            if (tileRect(int(i)).contains(point))
                return sheet_.cards_[i].id;
        // Points in the gaps and margins belong to no tile, so a click there leaves the main angle
        // as it is.
        return std::nullopt;
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const Theme& theme = sheet_.env_.colors();
        for (size_t i = 0; i < sheet_.cards_.size(); ++i) {
            const ObjectCard& card = sheet_.cards_[i];
            const bool isMain = card.id == sheet_.main_;
            const QRectF square(tileRect(int(i)).topLeft(), QSizeF(tileSide, tileSide));
            QPainterPath shape;
            shape.addRoundedRect(square, 6, 6);
            p.save();
            // The clip rounds the corners of the stage colour and the picture, and keeps the badge
            // inside the tile.
            p.setClipPath(shape);
            p.fillRect(square, theme.stage);
            const QImage& image = pictures_[card.id];
            if (!image.isNull()) {
                // Fits the picture, keeping its proportions, into the square less 8 pixels on each
                // side; a smaller picture is enlarged to fit.
                const QSizeF fitted =
                    QSizeF(image.size()).scaled(tileSide - 16, tileSide - 16, Qt::KeepAspectRatio);
                p.drawImage(QRectF(square.topLeft() + QPointF(8, 8), fitted), image);
            }
            if (isMain) {
                QFont font = p.font();
                font.setPixelSize(10);
                font.setWeight(QFont::DemiBold);
                p.setFont(font);
                const QString badge = QStringLiteral("Main angle");
                const QRectF text = p.fontMetrics().boundingRect(badge);
                // The capsule follows the measured text, with 7 pixels to spare left and right and
                // 3 above and below. Half its height as the radius gives it round ends.
                const QRectF capsule(square.topLeft() + QPointF(6, 6),
                                     QSizeF(text.width() + 14, text.height() + 6));
                p.setPen(Qt::NoPen);
                p.setBrush(Theme::ok);
                p.drawRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
                p.setPen(Qt::white);
                p.drawText(capsule, Qt::AlignCenter, badge);
            }
            // Lifts the clip before the outline is drawn. The pen straddles the path, so the clip
            // would cut off the outer half of the line.
            p.restore();
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(isMain ? Theme::ok : theme.line, isMain ? 2.5 : 1));
            p.drawPath(shape);
            QFont font = p.font();
            font.setPixelSize(11);
            // Set for each tile, because this font lies outside save() and restore() and would
            // carry the main angle's bold weight over to the next name.
            font.setWeight(isMain ? QFont::DemiBold : QFont::Normal);
            p.setFont(font);
            p.setPen(theme.ink);
            const QRectF name(square.left(), square.bottom() + 6, tileSide, 16);
            // Shortened in the middle, so that the start of a long name and its extension both
            // stay readable.
            p.drawText(name, Qt::AlignLeft | Qt::AlignVCenter,
                       p.fontMetrics().elidedText(card.filename, Qt::ElideMiddle, tileSide));
        }
    }

    void mousePressEvent(QMouseEvent* event) override {
        if (const auto id = idAt(event->position().toPoint()))
            sheet_.chooseMain(*id);
    }

    // The tile under the pointer explains itself, through the window's own tooltip so that the
    // choice to show no tooltips holds here too.
    void mouseMoveEvent(QMouseEvent* event) override {
        // Between tiles and in a snapshot there is no id, and the tooltip gets an empty text.
        const auto id = sheet_.env_.isSnapshot ? std::nullopt : idAt(event->position().toPoint());
        tooltip_.show(id ? sheet_.tileTooltip(*id) : QString());
    }
    void leaveEvent(QEvent*) override { tooltip_.clear(); }

private:
    TreatAsAnglesSheet& sheet_;
    PointedTooltip tooltip_;
    std::map<qint64, QImage> pictures_;
};

TreatAsAnglesSheet::TreatAsAnglesSheet(AppModel& model, std::vector<qint64> ids, qint64 main,
                                       const ViewEnv& env, LightboxClose close, QWidget* parent)
    : QWidget(parent), model_(model), ids_(std::move(ids)), main_(main), env_(env), close_(std::move(close)) {
    // The sheet must be able to take the focus itself for keyPressEvent() to get Return and Escape
    // without a child passing them on.
    setFocusPolicy(Qt::StrongFocus);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(14);

    heading_ = new QLabel(this);
    QFont font = heading_->font();
    font.setPixelSize(15);
    font.setWeight(QFont::DemiBold);
    heading_->setFont(font);
    column->addWidget(heading_);

    auto* hint = new QLabel(QStringLiteral("Choose the main angle"), this);
    font.setPixelSize(11);
    font.setWeight(QFont::Medium);
    hint->setFont(font);
    // Looks the colour up through env_ each time it runs instead of keeping the one found at
    // construction.
    restyle(hint, [this, hint] {
        hint->setStyleSheet(QStringLiteral("color: %1").arg(env_.colors().muted.name()));
    });
    Tooltip::attach(
        hint,
        QStringLiteral("The main angle stands for the object in Sort; the others become its views, "
                       "each with its own scale and adjustments. Set which side each shows in Edit › "
                       "Object."),
        env_.isSnapshot);
    column->addWidget(hint);

    // Created without a parent because setWidget() below hands it over to the scroll area, which
    // then owns and deletes it.
    tiles_ = new Tiles(*this);
    scroller_ = new QScrollArea(this);
    scroller_->setFrameShape(QFrame::NoFrame);
    scroller_->setWidget(tiles_);
    column->addWidget(scroller_);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    auto* cancelButton = new SheetButton(
        QStringLiteral("Cancel"), false, env_.colors(), [this] { cancel(); }, this);
    auto* treatButton = new SheetButton(
        QStringLiteral("Treat as Angles"), true, env_.colors(), [this] { treat(); }, this);
    treatButton->setDefault(true);
    buttons->addWidget(cancelButton);
    buttons->addWidget(treatButton);
    column->addLayout(buttons);

    // Has to come after the heading, the tiles and the scroll area are made, since it fills and
    // sizes all three.
    readCards();
    auto* rereading = new OncePerTurn(this, [this] { readCards(); });
    // Other fields of SortModel change without concern to the tiles. With the sheet as context,
    // the connection ends when the sheet is destroyed.
    connect(&model_.part<SortModel>(), &SortModel::changed, this, [rereading](SortModel::Field field) {
        if (field == SortModel::Field::cards)
            rereading->schedule();
    });
}

void TreatAsAnglesSheet::readCards() {
    cards_.clear();
    // The outer loop runs over ids_, so the tiles keep the order given at opening and not that of
    // the grid. An id with no card in the grid is passed over but stays in ids_, so its tile
    // returns if a later reading finds the card again.
    for (qint64 id : ids_)
        for (const ObjectCard& card : model_.part<SortModel>().grid().cards)
            if (card.id == id) {
                cards_.push_back(card);
                break;
            }
    heading_->setText(title());
    // Must come before the width is read below, because follow() is what sets the size of the
    // tiles.
    tiles_->follow();
    scroller_->setFixedHeight(gridHeightFor(int(cards_.size())));
    scroller_->setFixedWidth(tiles_->width() + 16);
}

QString TreatAsAnglesSheet::title() const {
    return QStringLiteral("Treat %1 objects as angles").arg(qint64(cards_.size()));
}

QString TreatAsAnglesSheet::tileTooltip(qint64 id) const {
    return id == main_ ? QStringLiteral("The main angle") : QStringLiteral("Make this the main angle");
}

// Changes only the sheet's own choice. A repaint is enough, as the badge and the outline alter no
// tile's size.
void TreatAsAnglesSheet::chooseMain(qint64 id) {
    main_ = id;
    tiles_->update();
}

void TreatAsAnglesSheet::treat() {
    // Whatever is needed later is copied into locals first, so nothing after close_() reads a
    // member of a sheet that may be gone by then.
    const qint64 hero = main_;
    AppModel& model = model_;
    const std::set<qint64> selection(ids_.begin(), ids_.end());
    close_();
    // Must precede the grouping, which is passed only the main angle's id and takes the other
    // objects from the selection. The set drops any id given twice.
    model.part<SortModel>().setSelection(selection);
    model.part<SortState>().groupSelectionAsAngles(hero);
}

void TreatAsAnglesSheet::cancel() {
    close_();
}

void TreatAsAnglesSheet::keyPressEvent(QKeyEvent* event) {
    // Key_Enter is the one on the numeric keypad; both keys do what the Treat as Angles button
    // does.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        treat();
    else if (event->key() == Qt::Key_Escape)
        cancel();
    else
        QWidget::keyPressEvent(event);
}

} // namespace tessarin
