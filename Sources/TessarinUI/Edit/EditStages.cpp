#include "TessarinUI/Edit/EditStages.h"

#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCore/Settings/UserDefaults.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/StageZoom.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Kit/UiLog.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Edit/EditModel.h"
#include "TessarinUI/Model/Measure/MeasureModel.h"
#include "TessarinUI/Model/Window/WindowState.h"
#include "TessarinUI/Shared/RotationControl.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace tessarin {

namespace {
constexpr double pinRadius = 7;

} // namespace

ExposureStage::ExposureStage(AppModel& model, qint64 objectId, const ViewEnv& env, QWidget* parent)
    : PhotoStage(env, parent), model_(model), id_(objectId) {
    setObjectName(QStringLiteral("exposureStage"));
    grid_ = new TurningGrid(this);
    connect(&model.part<EditModel>(), &EditModel::changed, this, [this](EditModel::Field field) {
        using F = EditModel::Field;
        if (field == F::exposurePicture || field == F::exposureDeveloping || field == F::rotationDraft ||
            field == F::rotationWorking || field == F::rotationKept)
            refresh();
        else if (field == F::exposureCorners || field == F::exposurePointing || field == F::exposureReading ||
                 field == F::clippingOverlay || field == F::matteOverlay)
            update();
        else if (field == F::detailTile)
            update();
    });
    refresh();
}

void ExposureStage::refresh() {
    const EditStepState& state = model_.part<EditModel>().edit();
    if (state.exposurePicture.cacheKey() != picture().cacheKey())
        setPicture(state.exposurePicture);
    grid_->setVisible(state.isTurning());
    update();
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
    paintDetail(painter, edit.edit().detailTile, edit.detailKey(id_, DetailStage::exposure));
    const QRectF shown = pictureRect();
    const EditStepState& state = model_.part<EditModel>().edit();
    if (!picture().isNull()) {
        if (!state.matteOverlay.isNull())
            painter.drawImage(shown, state.matteOverlay);
        if (!state.clippingOverlay.isNull())
            painter.drawImage(shown, state.clippingOverlay);
    }
    if (state.safetyCircle && safetyZoneOn(model_.defaults())) {
        const QPointF centre = widgetPointOf(state.safetyCircle->centre);
        const double radius = state.safetyCircle->radius * shown.width();
        painter.setPen(QPen(Theme::warn, 1.5, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(centre, radius, radius);
    }
    if (stroke_.size() > 1) {
        QPainterPath path(widgetPointOf(stroke_.front()));
        for (const QPointF& point : stroke_)
            path.lineTo(widgetPointOf(point));
        QColor ink = state.matteAdd ? Theme::ok : Theme::danger;
        ink.setAlphaF(0.5);
        painter.setPen(
            QPen(ink, state.matteBrush * shown.width() * 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(path);
    }
    paintChartPoints(painter);
    if (state.exposureDeveloping) {
        painter.setPen(env_.colors().muted);
        painter.drawText(rect().adjusted(0, 0, -12, -8), Qt::AlignRight | Qt::AlignBottom,
                         QStringLiteral("Developing…"));
    }
}

void ExposureStage::paintChartPoints(QPainter& painter) {
    const EditStepState& state = model_.part<EditModel>().edit();
    if (state.exposureReading) {
        const ChartReading& reading = *state.exposureReading;
        painter.setBrush(Qt::NoBrush);
        for (std::size_t i = 0; i < reading.centres.size(); ++i) {
            const QPointF at = widgetPointOf({reading.centres[i].x, reading.centres[i].y});
            // The colour squares of a classic chart faint; the grey ones bold and labelled with their level.
            const bool grey = reading.target == ChartReading::Target::enhancement || i >= 18;
            QColor ink(Qt::white);
            ink.setAlphaF(grey ? 1.0 : 0.7);
            painter.setPen(QPen(ink, grey ? 2 : 1));
            painter.drawRect(QRectF(at - QPointF(8, 8), QSizeF(16, 16)));
            if (grey && i < reading.squares.size()) {
                const QString level = QString::number(std::lround(reading.squares[i].level()));
                painter.setFont(Fonts::system(10, QFont::DemiBold));
                const QRectF tag = QFontMetricsF(painter.font()).boundingRect(level).adjusted(-3, 0, 3, 0);
                const QRectF placed(at.x() - tag.width() / 2, at.y() + 18 - tag.height() / 2, tag.width(),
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
    if (!state.exposurePointing)
        return;
    for (const QPointF& corner : state.exposureCorners) {
        const QPointF at = widgetPointOf(corner);
        painter.setPen(QPen(Qt::white, 2));
        painter.setBrush(Theme::danger);
        painter.drawEllipse(at, 5, 5);
    }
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
    EditModel& edit = model_.part<EditModel>();
    if (edit.edit().exposurePointing) {
        edit.exposurePoint(fraction, id_);
        return true;
    }
    if (edit.edit().whiteBalanceTool) {
        edit.sampleWhiteBalance(fraction, id_);
        edit.setWhiteBalanceTool(false);
        return true;
    }
    if (edit.edit().matteTool) {
        stroke_ = {fraction};
        return true;
    }
    if (edit.edit().dustTool) {
        edit.dustClick(fraction, id_);
        return true;
    }
    return false;
}

void ExposureStage::dragged(QPointF fraction) {
    if (stroke_.empty())
        return;
    stroke_.push_back(fraction);
    update();
}

void ExposureStage::released(QPointF fraction) {
    if (stroke_.empty())
        return;
    stroke_.push_back(fraction);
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
    : PhotoStage(env, parent), model_(model), id_(objectId) {
    setObjectName(QStringLiteral("previewStage"));
    setPicture(preview);
    connect(&model.part<EditModel>(), &EditModel::changed, this, [this](EditModel::Field field) {
        if (field == EditModel::Field::recordTick)
            refresh();
        else if (field == EditModel::Field::detailTile)
            update();
    });
    // A moved note raises the measure tick.
    connect(&model.part<MeasureModel>(), &MeasureModel::changed, this, [this](MeasureModel::Field field) {
        if (field == MeasureModel::Field::measureTick)
            refresh();
    });
    refresh();
}

void PreviewStage::refresh() {
    try {
        notes_ = objectNotes(model_.library().catalog(), id_);
    } catch (const std::exception& error) {
        qCWarning(uiLog) << "Reading the pinned notes failed:" << error.what();
        notes_.clear();
    }
    update();
}

std::optional<qint64> PreviewStage::pinAt(QPointF widgetPoint) const {
    for (auto note = notes_.rbegin(); note != notes_.rend(); ++note) {
        const QPointF pin = widgetPointOf({note->x, note->y});
        if (QLineF(pin, widgetPoint).length() <= pinRadius + 2)
            return note->id;
    }
    return std::nullopt;
}

void PreviewStage::addNoteAt(QPointF fraction) {
    if (fraction.x() < 0 || fraction.x() > 1 || fraction.y() < 0 || fraction.y() > 1)
        return;
    model_.part<WindowState>().setNamePrompt(NamePrompts::ObjectNoteAt{id_, fraction.x(), fraction.y()});
}

void PreviewStage::viewChanged() {
    if (picture().isNull())
        return;
    const StageZoom::Visible shown = StageZoom::visible(size(), pictureRect(), picture().width());
    model_.part<EditModel>().askDetail(id_, DetailStage::measure, shown.rect, shown.width, shown.needed);
}

void PreviewStage::paintOver(QPainter& painter) {
    const EditModel& edit = model_.part<EditModel>();
    // The stored look is read only while there is a tile to check against it.
    if (edit.edit().detailTile)
        paintDetail(painter, edit.edit().detailTile, edit.detailKey(id_, DetailStage::measure));
    painter.setFont(font());
    for (const ObjectNote& note : notes_) {
        const QPointF pin = widgetPointOf({note.x, note.y});
        QColor fill(note.color.value_or(QStringLiteral("#f59e0b")));
        if (!fill.isValid())
            fill = QColor(0xf5, 0x9e, 0x0b);
        painter.setPen(QPen(Qt::white, 2));
        painter.setBrush(fill);
        painter.drawEllipse(pin, pinRadius, pinRadius);
    }
}

bool PreviewStage::pressed(QPointF fraction) {
    moving_ = pinAt(widgetPointOf(fraction));
    moved_ = false;
    return moving_.has_value();
}

void PreviewStage::dragged(QPointF fraction) {
    for (ObjectNote& note : notes_)
        if (note.id == moving_) {
            note.x = std::clamp(fraction.x(), 0.0, 1.0);
            note.y = std::clamp(fraction.y(), 0.0, 1.0);
            moved_ = true;
        }
    update();
}

void PreviewStage::released(QPointF fraction) {
    const std::optional<qint64> note = std::exchange(moving_, std::nullopt);
    if (!note)
        return;
    if (!moved_) {
        for (const ObjectNote& each : notes_)
            if (each.id == *note)
                model_.part<WindowState>().setNamePrompt(NamePrompts::ObjectNoteEdit{each.id, each.text});
        return;
    }
    model_.part<MeasureModel>().moveNote(*note, std::clamp(fraction.x(), 0.0, 1.0),
                                         std::clamp(fraction.y(), 0.0, 1.0));
}

void PreviewStage::mouseDoubleClickEvent(QMouseEvent* event) {
    if (!pinAt(event->position()))
        addNoteAt(fractionAt(event->position()));
}

} // namespace tessarin
