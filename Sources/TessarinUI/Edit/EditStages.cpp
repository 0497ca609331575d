#include "TessarinUI/Edit/EditStages.h"

#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCore/Settings/UserDefaults.h"
#include "TessarinUI/Assessment/FocusSection.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/StageZoom.h"
#include "TessarinUI/Kit/Symbols.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Kit/Tooltip.h"
#include "TessarinUI/Kit/UiLog.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Background.h"
#include "TessarinUI/Model/CatalogChanges.h"
#include "TessarinUI/Model/Edit/EditModel.h"
#include "TessarinUI/Model/Measure/MeasureModel.h"
#include "TessarinUI/Model/OncePerTurn.h"
#include "TessarinUI/Model/Subscription.h"
#include "TessarinUI/Model/Undo/UndoModel.h"
#include "TessarinUI/Model/Window/WindowState.h"
#include "TessarinUI/Shared/RotationControl.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace tessarin {

namespace {

// The note's dot, 10 points across, and how near a click must come to its centre.
constexpr double pinRadius = 5;
constexpr double pinReach = 12;
// A note is dragged once the pointer has moved this many points.
constexpr double noteDragStart = 3;

QColor colorFromHexText(const QString& text) {
    const QString digits = text.startsWith(QLatin1Char('#')) ? text.mid(1) : text;
    bool ok = false;
    const uint value = digits.toUInt(&ok, 16);
    if (digits.isEmpty() || !ok)
        return QColor(Qt::gray);
    return QColor::fromRgb((value >> 16) & 0xff, (value >> 8) & 0xff, value & 0xff);
}

// A plain button on a plate over the stage.
class StageButton : public QAbstractButton {
public:
    StageButton(const QString& symbol, const QString& title, const ViewEnv& env, QWidget* parent)
        : QAbstractButton(parent), symbol_(symbol), env_(env) {
        setText(title);
        setCursor(Qt::PointingHandCursor);
        setFixedSize(sizeHint());
    }
    QSize sizeHint() const override {
        const int text = QFontMetrics(Fonts::system(12)).horizontalAdvance(this->text());
        return {4 + 8 + 11 + 5 + text + 8 + 4, 4 + 24 + 4};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const Theme& theme = env_.colors();
        QColor plate = theme.plate;
        plate.setAlphaF(0.95f);
        p.setPen(QPen(theme.line, 1));
        p.setBrush(plate);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
        p.drawPixmap(QPointF(12, (height() - 11) / 2.0),
                     Symbols::pixmap(symbol_, 11, theme.ink, devicePixelRatioF()));
        p.setPen(theme.ink);
        p.setFont(Fonts::system(12));
        p.drawText(QRectF(12 + 11 + 5, 0, width() - 28, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
    }

private:
    QString symbol_;
    ViewEnv env_;
};

} // namespace

ExposureStage::ExposureStage(AppModel& model, qint64 objectId, const ViewEnv& env, QWidget* parent)
    : PhotoStage(
          model, objectId,
          QStringLiteral("Fit the photograph again · pinch or Ctrl-scroll to zoom, drag or scroll to move"),
          env, parent) {
    setObjectName(QStringLiteral("exposureStage"));
    // The mask brush's outline follows the pointer.
    setMouseTracking(true);
    grid_ = new TurningGrid(this);
    // The crop is framed from this object's own crop and preview size, not the last one measured.
    measure().readCrop(objectId);
    connect(&model.part<EditModel>(), &EditModel::changed, this, [this](EditModel::Field field) {
        using F = EditModel::Field;
        if (field == F::exposurePicture || field == F::exposureDeveloping || field == F::rotationDraft ||
            field == F::rotationWorking || field == F::rotationKept)
            refresh();
        // These switch the crop framing on or off.
        else if (field == F::exposurePointing || field == F::exposureReading || field == F::matteTool) {
            refresh();
            // A reading found while nothing in the window has the keys gives them to the stage, so
            // Return can keep it; keys the user has on a control stay there.
            if (field == F::exposureReading && model_.part<EditModel>().edit().exposureReading &&
                isVisible() && !window()->focusWidget())
                setFocus(Qt::OtherFocusReason);
        } else if (field == F::exposureCorners || field == F::detailTile || field == F::dustSpots ||
                   field == F::dustTool || field == F::matteAdd || field == F::safetyCircle ||
                   field == F::safetyCheck || field == F::showSafetyZone || field == F::clippingOverlay ||
                   field == F::matteOverlay)
            update();
    });
    // Reset everything and the automatic set-up rewrite the photograph for seconds.
    connect(&model.part<MeasureModel>(), &MeasureModel::changed, this, [this](MeasureModel::Field field) {
        if (field == MeasureModel::Field::autoEverythingRunning)
            update();
    });
    refresh();
}

bool ExposureStage::isBusy() const {
    return model_.part<EditModel>().edit().exposureDeveloping ||
           model_.part<MeasureModel>().measure().autoEverythingRunning;
}

void ExposureStage::refresh() {
    const EditStepState& state = model_.part<EditModel>().edit();
    if (state.exposurePicture.cacheKey() != picture().cacheKey())
        setPicture(state.exposurePicture);
    grid_->setVisible(state.isTurning());
    update();
    viewChanged();
}

std::optional<QRectF> ExposureStage::cropFocus() const {
    const EditStepState& state = model_.part<EditModel>().edit();
    if (state.exposurePointing || state.exposureReading || state.matteTool || state.isTurning())
        return std::nullopt;
    return PhotoStage::cropFocus();
}

void ExposureStage::hovered(std::optional<QPointF> widgetPoint) {
    const std::optional<QPointF> at = model_.part<EditModel>().edit().matteTool ? widgetPoint : std::nullopt;
    if (at == brushAt_)
        return;
    brushAt_ = at;
    update();
}

double ExposureStage::previewTurn() const {
    const EditStepState& state = model_.part<EditModel>().edit();
    return state.isTurning() ? state.rotationDraft - state.rotationKept : 0;
}

bool ExposureStage::masksToCrop() const {
    return true;
}

void ExposureStage::keyPressEvent(QKeyEvent* event) {
    if (event->modifiers() & Qt::ControlModifier && event->key() == Qt::Key_Z) {
        model_.part<UndoModel>().undo();
        return;
    }
    // Keeping a chart reading as a card is what Return does while the reading is shown.
    const bool isReturn = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (isReturn && !(event->modifiers() & ~Qt::KeypadModifier)) {
        const EditStepState& state = model_.part<EditModel>().edit();
        if (state.exposureReading && !state.exposurePointing) {
            model_.part<WindowState>().setReferenceCardForm(
                ReferenceCardForm{ReferenceCardForm::Mode::keep, id_});
            return;
        }
    }
    PhotoStage::keyPressEvent(event);
}

void ExposureStage::resizeEvent(QResizeEvent* event) {
    PhotoStage::resizeEvent(event);
    grid_->setGeometry(rect());
}

void ExposureStage::viewChanged() {
    if (picture().isNull())
        return;
    const StageZoom::Visible shown = StageZoom::visible(size(), pictureRect(), picture().width());
    model_.part<EditModel>().askDetail(id_, DetailStage::exposure, shown.rect, shown.width, shown.needed);
}

void ExposureStage::paintOver(QPainter& painter) {
    EditModel& edit = model_.part<EditModel>();
    const EditStepState& state = edit.edit();
    const QRectF shown = pictureRect();
    // While a turn is set only the turned picture and the grid show.
    if (!state.isTurning()) {
        paintDetail(painter, state.detailTile, edit.detailKey(id_, DetailStage::exposure));
        if (!picture().isNull()) {
            if (!state.clippingOverlay.isNull())
                painter.drawImage(shown, state.clippingOverlay);
            if (state.matteTool && !state.matteOverlay.isNull())
                painter.drawImage(shown, state.matteOverlay);
        }
        if (state.matteTool && stroke_.size() > 1) {
            QPainterPath path(widgetPointOf(stroke_.front()));
            for (const QPointF& point : stroke_)
                path.lineTo(widgetPointOf(point));
            QColor ink = state.matteAdd ? QColor(Qt::blue) : QColor(Qt::red);
            ink.setAlphaF(0.5);
            painter.setPen(
                QPen(ink, state.matteBrush * shown.width() * 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(path);
        }
        if (state.matteTool && brushAt_) {
            const double radius = state.matteBrush * shown.width();
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(QColor(0, 0, 0, 153), 2.5));
            painter.drawEllipse(*brushAt_, radius, radius);
            painter.setPen(QPen(Qt::white, 1.5));
            painter.drawEllipse(*brushAt_, radius, radius);
        }
    }
    paintChartPoints(painter);
    paintSafetyCircle(painter);
    if (state.dustTool && !state.isTurning()) {
        const double width = 1.2;
        QPen outline(env_.colors().accent, width);
        // Qt counts dashes in pen widths: 3 points on, 2 off.
        outline.setDashPattern({3 / width, 2 / width});
        painter.setPen(outline);
        painter.setBrush(Qt::NoBrush);
        for (const DustSpot& spot : state.dustSpots) {
            const double radius = std::max(spot.r * shown.width(), 4.0);
            painter.drawEllipse(widgetPointOf({spot.x, spot.y}), radius, radius);
        }
    }
    paintPointedCorners(painter);
    if (isBusy()) {
        painter.setPen(env_.colors().muted);
        painter.drawText(rect().adjusted(0, 0, -12, -8), Qt::AlignRight | Qt::AlignBottom,
                         QStringLiteral("Developing…"));
    }
}

void ExposureStage::paintChartPoints(QPainter& painter) {
    const EditStepState& state = model_.part<EditModel>().edit();
    if (state.exposureReading) {
        const ChartReading& reading = *state.exposureReading;
        const auto isGrey = [&](std::size_t i) {
            return reading.target == ChartReading::Target::enhancement || i >= 18;
        };
        // On a chart shown small the level tags of neighbouring squares would run into each other:
        // then every other tag stands above its square instead of below.
        constexpr double tagRoom = 32;
        bool crowded = false;
        for (std::size_t i = 1; i < reading.centres.size(); ++i)
            if (isGrey(i) && isGrey(i - 1) &&
                QLineF(widgetPointOf({reading.centres[i].x, reading.centres[i].y}),
                       widgetPointOf({reading.centres[i - 1].x, reading.centres[i - 1].y}))
                        .length() < tagRoom)
                crowded = true;
        painter.setBrush(Qt::NoBrush);
        for (std::size_t i = 0; i < reading.centres.size(); ++i) {
            const QPointF at = widgetPointOf({reading.centres[i].x, reading.centres[i].y});
            // The colour squares of a classic chart faint; the grey ones bold and labelled with their level.
            const bool grey = isGrey(i);
            QColor ink(Qt::white);
            ink.setAlphaF(grey ? 1.0 : 0.7);
            painter.setPen(QPen(ink, grey ? 2 : 1));
            painter.drawRect(QRectF(at - QPointF(8, 8), QSizeF(16, 16)));
            if (grey && i < reading.squares.size()) {
                const QString level = QString::number(std::lround(reading.squares[i].level()));
                painter.setFont(Fonts::system(10, QFont::DemiBold));
                const QRectF tag = QFontMetricsF(painter.font()).boundingRect(level).adjusted(-3, 0, 3, 0);
                const double below = crowded && i % 2 == 1 ? -18 : 18;
                const QRectF placed(at.x() - tag.width() / 2, at.y() + below - tag.height() / 2, tag.width(),
                                    tag.height());
                painter.setPen(Qt::NoPen);
                painter.setBrush(QColor(0, 0, 0, 153));
                painter.drawRoundedRect(placed, 2, 2);
                painter.setPen(Qt::white);
                painter.drawText(placed, Qt::AlignCenter, level);
                painter.setBrush(Qt::NoBrush);
            }
        }
    }
}

void ExposureStage::paintSafetyCircle(QPainter& painter) {
    const EditStepState& state = model_.part<EditModel>().edit();
    if (!state.safetyCircle || !state.showSafetyZone || state.isTurning() || state.exposureReading ||
        state.exposurePointing)
        return;
    const double radius = state.safetyCircle->radius * pictureRect().width();
    const bool clean = !state.safetyCheck || state.safetyCheck->clean();
    QPen dashed(clean ? Theme::ok : Theme::danger, 1.5);
    dashed.setDashPattern({6.0 / 1.5, 4.0 / 1.5});
    painter.setPen(dashed);
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(widgetPointOf(state.safetyCircle->centre), radius, radius);
    if (state.safetyCheck && state.safetyCheck->worst) {
        painter.setPen(QPen(Theme::danger, 2));
        painter.drawEllipse(widgetPointOf(*state.safetyCheck->worst), 9, 9);
    }
}

void ExposureStage::paintPointedCorners(QPainter& painter) {
    const EditStepState& state = model_.part<EditModel>().edit();
    for (const QPointF& corner : state.exposureCorners) {
        painter.setPen(QPen(Qt::white, 2));
        painter.setBrush(env_.colors().accent);
        painter.drawEllipse(widgetPointOf(corner), 6, 6);
    }
    if (!state.exposurePointing)
        return;
    // The hint sits over the stage, outside the crop's mask.
    painter.setClipping(false);
    const QString hint =
        state.exposurePointingStrip
            ? QStringLiteral("Click the centres of the lightest and the darkest grey step. %1 of 2.")
                  .arg(state.exposureCorners.size())
            : QStringLiteral("Click the centres of the chart's four corner squares — any order. %1 of 4.")
                  .arg(state.exposureCorners.size());
    painter.setFont(Fonts::system(12, QFont::Medium));
    const QSizeF text = QFontMetricsF(painter.font()).size(Qt::TextSingleLine, hint);
    const QRectF capsule(width() / 2.0 - text.width() / 2 - 12, 14, text.width() + 24, text.height() + 12);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 191));
    painter.drawRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
    painter.setPen(Qt::white);
    painter.drawText(capsule, Qt::AlignCenter, hint);
}

bool ExposureStage::pressed(QPointF fraction) {
    // The mask stroke starts at once; the other tools wait for the click, so a drag with them pans.
    if (!model_.part<EditModel>().edit().matteTool)
        return false;
    stroke_ = {fraction};
    return true;
}

void ExposureStage::clicked(QPointF fraction, bool onPicture) {
    if (!onPicture)
        return;
    EditModel& edit = model_.part<EditModel>();
    if (edit.edit().exposurePointing)
        edit.exposurePoint(fraction, id_);
    else if (edit.edit().whiteBalanceTool)
        // The model switches the picker off once the balance is found, and leaves it on otherwise.
        edit.sampleWhiteBalance(fraction, id_);
    else if (edit.edit().dustTool)
        edit.dustClick(fraction, id_);
}

bool ExposureStage::pressedBeside(QPointF fraction) {
    // A mask stroke may begin off the picture; its points are not held to it.
    if (!model_.part<EditModel>().edit().matteTool)
        return false;
    stroke_ = {fraction};
    return true;
}

bool ExposureStage::pans() const {
    // Pointing at a chart or painting the mask, a drag is the tool's, even one that began beside the picture.
    const EditStepState& state = model_.part<EditModel>().edit();
    return !state.exposurePointing && !state.matteTool;
}

void ExposureStage::dragged(QPointF fraction) {
    if (stroke_.empty())
        return;
    stroke_.push_back(fraction);
    update();
}

void ExposureStage::released(QPointF) {
    // A click paints a stroke of the one point pressed.
    if (stroke_.empty())
        return;
    model_.part<EditModel>().addMatteStroke(std::exchange(stroke_, {}), id_);
    update();
}

QString ExposureStage::emptyText() const {
    return model_.part<EditModel>().edit().exposureDeveloping
               ? QStringLiteral("Developing…")
               : QStringLiteral("No preview for this object yet");
}

PreviewStage::PreviewStage(AppModel& model, qint64 objectId, const QImage& preview, const ViewEnv& env,
                           QWidget* parent)
    : PhotoStage(model, objectId,
                 QStringLiteral(
                     "Fit the photograph again (Z) · pinch or Ctrl-scroll to zoom, drag or scroll to move"),
                 env, parent) {
    setObjectName(QStringLiteral("previewStage"));
    focusMap_ = new FocusMapOverlay({}, {}, this);
    focusMap_->hide();
    auto* note = new StageButton(QStringLiteral("plus"), QStringLiteral("Note"), env_, this);
    note->setObjectName(QStringLiteral("noteButton"));
    note->move(10, 10);
    Tooltip::attach(note,
                    QStringLiteral("Pin a note to the object. Drag a note to move it; click it to edit."),
                    env_.isSnapshot);
    // The note is pinned at the centre of the crop when its text is committed.
    connect(note, &QAbstractButton::clicked, this,
            [this] { model_.part<WindowState>().setNamePrompt(NamePrompts::ObjectNote{id_}); });
    noteButton_ = note;
    // The Measure tab has read them when it was entered.
    if (model.part<EditModel>().edit().editTab != EditTab::measure)
        measure().readCrop(objectId);
    setPicture(preview);
    connect(&model.part<EditModel>(), &EditModel::changed, this, [this](EditModel::Field field) {
        using F = EditModel::Field;
        if (field == F::editTab)
            refresh();
        else if (field == F::detailTile)
            update();
        if (field == F::showFocusMap || field == F::assessmentTick || field == F::editTab)
            placeFocusMap();
    });
    // The notes are read again when this object's record is written, not another's.
    scheduleOnObject(
        new OncePerTurn(this, [this] { refresh(); }), model.part<CatalogChanges>(),
        [this] { return std::optional(id_); }, Change::record);
    // A moved note raises the measure tick.
    connect(&model.part<MeasureModel>(), &MeasureModel::changed, this, [this](MeasureModel::Field field) {
        if (field == MeasureModel::Field::measureTick)
            refresh();
    });
    refresh();
    placeFocusMap();
}

bool PreviewStage::onObjectTab() const {
    return model_.part<EditModel>().edit().editTab == EditTab::object;
}

void PreviewStage::placeFocusMap() {
    EditModel& edit = model_.part<EditModel>();
    std::optional<FocusMap> map;
    if (edit.edit().editTab == EditTab::info && edit.edit().showFocusMap && !picture().isNull())
        map = edit.focusMap(id_);
    if (!map) {
        focusMap_->hide();
        return;
    }
    focusMap_->setGeometry(rect());
    focusMap_->setMap(std::move(*map), pictureRect());
    focusMap_->show();
    focusMap_->raise();
}

namespace {

std::vector<ObjectNote> pinnedNotes(const Catalog& catalog, qint64 objectId) {
    try {
        return objectNotes(catalog, objectId);
    } catch (const std::exception& error) {
        qCWarning(uiLog) << "Reading the pinned notes failed:" << error.what();
        return {};
    }
}

} // namespace

void PreviewStage::refresh() {
    noteButton_->setVisible(onObjectTab());
    // The notes belong to the Object tab; elsewhere nothing is pinned or hit.
    if (!onObjectTab()) {
        notesRead_ = {};
        notes_.clear();
        update();
        return;
    }
    if (env_.isSnapshot) {
        // A still picture cannot wait for the background.
        notes_ = pinnedNotes(model_.library().catalog(), id_);
        update();
        return;
    }
    std::shared_ptr<TessarinLibrary> library = model_.sharedLibrary();
    runInBackground(
        this, notesRead_, [library, id = id_] { return pinnedNotes(library->catalog(), id); },
        [this](std::vector<ObjectNote> notes) {
            // A pin being dragged stays under the pointer; its release writes it and reads again.
            if (moving_)
                return;
            notes_ = std::move(notes);
            update();
        });
}

std::optional<qint64> PreviewStage::pinAt(QPointF widgetPoint) const {
    // The first in id order, though a later one is drawn on top of it.
    for (const ObjectNote& note : notes_)
        if (QLineF(widgetPointOf({note.x, note.y}), widgetPoint).length() <= pinReach)
            return note.id;
    return std::nullopt;
}

QColor PreviewStage::pinColor(const ObjectNote& note) {
    return note.color ? colorFromHexText(*note.color) : Theme::fragment;
}

void PreviewStage::viewChanged() {
    if (picture().isNull())
        return;
    if (focusMap_->isVisibleTo(this))
        placeFocusMap();
    const StageZoom::Visible shown = StageZoom::visible(size(), pictureRect(), picture().width());
    model_.part<EditModel>().askDetail(id_, DetailStage::measure, shown.rect, shown.width, shown.needed);
}

void PreviewStage::paintOver(QPainter& painter) {
    const EditModel& edit = model_.part<EditModel>();
    // The stored look is read only while there is a tile to check against it.
    if (edit.edit().detailTile)
        paintDetail(painter, edit.edit().detailTile, edit.detailKey(id_, DetailStage::measure));
    const Theme& theme = env_.colors();
    const QFont label = Fonts::system(11);
    const QFontMetricsF metrics(label);
    painter.setFont(label);
    for (const ObjectNote& note : notes_) {
        const QPointF pin = widgetPointOf({note.x, note.y});
        painter.setPen(QPen(Qt::white, 2));
        painter.setBrush(pinColor(note));
        painter.drawEllipse(pin, pinRadius, pinRadius);
        // The label beside the dot: at most three lines, 180 points wide.
        const QRectF room(0, 0, 180, metrics.lineSpacing() * 3);
        const QRectF text = metrics.boundingRect(room, Qt::TextWordWrap | Qt::AlignLeft, note.text);
        const QRectF plate(pin.x() + pinRadius + 6, pin.y() - pinRadius, std::min(text.width(), 180.0) + 12,
                           std::min(text.height(), room.height()) + 6);
        QColor fill = theme.plate;
        fill.setAlphaF(0.95f);
        QColor border = Theme::fragment;
        border.setAlphaF(0.5f);
        painter.setPen(QPen(border, 1));
        painter.setBrush(fill);
        painter.drawRoundedRect(plate, 3, 3);
        painter.setPen(theme.ink);
        painter.drawText(plate.adjusted(6, 3, -6, -3), Qt::TextWordWrap | Qt::AlignLeft, note.text);
    }
}

bool PreviewStage::pressed(QPointF fraction) {
    moving_ = pinAt(widgetPointOf(fraction));
    moved_ = false;
    grab_ = fraction;
    for (const ObjectNote& note : notes_)
        if (note.id == moving_)
            movedFrom_ = QPointF(note.x, note.y);
    return moving_.has_value();
}

bool PreviewStage::pressedBeside(QPointF fraction) {
    // A pin on the picture's edge reaches beyond it.
    return pressed(fraction);
}

void PreviewStage::dragged(QPointF fraction) {
    // A press that wanders less than a drag's start is still a click, which opens the note.
    if (!moving_ ||
        (!moved_ && QLineF(widgetPointOf(grab_), widgetPointOf(fraction)).length() < noteDragStart))
        return;
    moved_ = true;
    // The note keeps its place under the pointer where it was grabbed.
    for (ObjectNote& note : notes_)
        if (note.id == moving_) {
            note.x = std::clamp(movedFrom_.x() + fraction.x() - grab_.x(), 0.0, 1.0);
            note.y = std::clamp(movedFrom_.y() + fraction.y() - grab_.y(), 0.0, 1.0);
        }
    update();
}

void PreviewStage::released(QPointF) {
    const std::optional<qint64> id = std::exchange(moving_, std::nullopt);
    const auto note =
        std::find_if(notes_.begin(), notes_.end(), [&](const ObjectNote& n) { return n.id == id; });
    if (note == notes_.end())
        return;
    if (!moved_) {
        model_.part<WindowState>().setNamePrompt(NamePrompts::ObjectNoteEdit{note->id, note->text});
        return;
    }
    const ObjectNote moved = *note;
    model_.part<MeasureModel>().moveNote(moved.id, moved.x, moved.y);
    // Read again: a move the catalogue refused shows the note where it is stored.
    refresh();
}

} // namespace tessarin
