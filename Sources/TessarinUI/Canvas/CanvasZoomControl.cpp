/*
 * Writes zoom changes from the slider, the 1:1 button and the fit button into the canvas model,
 * and reads the resulting viewport back from the stage. The slider works in positions from 0 to 1,
 * which position and scaleAt convert to and from scales. Within this code refresh runs only at
 * construction, so it has to be called again whenever the viewport or the screen changes.
 */
#include "TessarinUI/Canvas/CanvasZoomControl.h"

#include "TessarinUI/Canvas/CanvasStage.h"
#include "TessarinUI/Canvas/DisplayScale.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/InkSlider.h"
#include "TessarinUI/Kit/Symbols.h"
#include "TessarinUI/Kit/Tooltip.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Canvas/CanvasModel.h"
#include "TessarinUI/Model/NoticeModel.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <cmath>

namespace tessarin {

namespace {

const QString noTrueSize = QStringLiteral(
    "This display does not report its physical size, so an object cannot be shown at true size on it. "
    "The scale bar still measures what is on the canvas.");

// The alpha becomes a whole number out of 255, rounded down: 0.35 gives 89.
QString inkStyle(double alpha, bool bold = false) {
    return QStringLiteral(
               "QLabel, QPushButton { color: rgba(0, 0, 0, %1); border: none; background: transparent;%2 }")
        .arg(int(alpha * 255))
        .arg(bold ? QStringLiteral(" font-weight: 600;") : QString());
}

} // namespace

// Logarithmic, so equal slider steps multiply the scale by equal factors. Over a range of 1 to
// 100, a scale of 10 sits at log 10 / log 100 = 0.5. The scale must be above zero.
double CanvasZoomControl::position(double scale) {
    return std::log(scale / CanvasViewport::minScale) /
           std::log(CanvasViewport::maxScale / CanvasViewport::minScale);
}

// The inverse of position: over a range of 1 to 100, 0.5 gives exp(0.5 · ln 100) = 10. The clamp
// holds the ends against rounding and against positions outside 0 to 1.
double CanvasZoomControl::scaleAt(double position) {
    return std::clamp(CanvasViewport::minScale *
                          std::exp(position * std::log(CanvasViewport::maxScale / CanvasViewport::minScale)),
                      CanvasViewport::minScale, CanvasViewport::maxScale);
}

CanvasZoomControl::CanvasZoomControl(AppModel& model, CanvasStage& stage, const ViewEnv& env)
    : QWidget(&stage), model_(model), stage_(stage) {
    setObjectName(QStringLiteral("canvasZoom"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(6);
    const auto label = [this](const QString& text, double alpha) {
        auto* shown = new QLabel(text, this);
        shown->setFont(Fonts::system(13));
        shown->setStyleSheet(inkStyle(alpha));
        return shown;
    };
    row->addWidget(label(QStringLiteral("−"), 0.35));
    slider_ = new InkSlider({0, 1, std::nullopt, 0, std::nullopt, 150, std::nullopt, 15}, this);
    slider_->changed = [this](double t) { zoomTo(scaleAt(t)); };
    row->addWidget(slider_);
    row->addWidget(label(QStringLiteral("+"), 0.35));
    // Stands in for the percentage and the 1:1 button when the screen's scale is unknown; a click
    // repeats the tooltip's explanation as a notice.
    unknown_ = new QPushButton(QStringLiteral("— %"), this);
    unknown_->setFont(Fonts::system(11));
    unknown_->setStyleSheet(inkStyle(0.4));
    Tooltip::attach(unknown_, noTrueSize, env.isSnapshot);
    connect(unknown_, &QPushButton::clicked, this,
            [this] { model_.part<NoticeModel>().setNotice(noTrueSize); });
    row->addWidget(unknown_);
    readout_ = new QLabel(this);
    readout_->setFont(Fonts::system(11));
    readout_->setStyleSheet(inkStyle(0.55));
    // A fixed width keeps the 1:1 button from shifting as the percentage gains or loses digits.
    readout_->setFixedWidth(44);
    readout_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Tooltip::attach(readout_,
                    QStringLiteral("Of true size: 100 % is the object as large on the screen as in the hand"),
                    env.isSnapshot);
    row->addWidget(readout_);
    trueSize_ = new QPushButton(QStringLiteral("1:1"), this);
    trueSize_->setFont(Fonts::system(11, QFont::DemiBold));
    trueSize_->setStyleSheet(inkStyle(0.75, true));
    Tooltip::attach(trueSize_, QStringLiteral("Show the canvas at true size"), env.isSnapshot);
    connect(trueSize_, &QPushButton::clicked, this, [this] {
        // Looked up at the click, since the window may have moved to another screen. Scales are in
        // points per millimetre, so the screen's own value is exactly 100 %.
        if (const auto p = pointsPerMm())
            zoomTo(*p);
    });
    row->addWidget(trueSize_);
    auto* fit = new QPushButton(this);
    fit->setIcon(QIcon(Symbols::pixmap(QStringLiteral("viewfinder"), 12, QColor::fromRgbF(0, 0, 0, 0.75),
                                       devicePixelRatioF())));
    fit->setStyleSheet(inkStyle(0.75));
    Tooltip::attach(fit, QStringLiteral("Centre everything in view (Z)"), env.isSnapshot);
    connect(fit, &QPushButton::clicked, this, [this] {
        // The stored viewport is cleared first, so the stage does not find the previous zoom in
        // the model when it settles.
        model_.part<CanvasModel>().setViewport(std::nullopt);
        stage_.settleViewport();
    });
    row->addWidget(fit);
    refresh();
}

std::optional<double> CanvasZoomControl::pointsPerMm() const {
    // Falls back to the primary screen; if that is null too, DisplayScale returns no value.
    const QScreen* screen =
        window() && window()->screen() ? window()->screen() : QGuiApplication::primaryScreen();
    return DisplayScale::pointsPerMm(screen);
}

void CanvasZoomControl::zoomTo(double scale) {
    const CanvasViewport view = stage_.viewport();
    // Zooming refers to the middle of the stage, not to the pointer or the canvas origin.
    const QPointF centre(stage_.width() / 2.0, stage_.height() / 2.0);
    model_.part<CanvasModel>().setViewport(view.zoomed(scale, centre));
}

void CanvasZoomControl::refresh() {
    const CanvasViewport view = stage_.viewport();
    slider_->setValue(position(view.scale));
    const std::optional<double> p = pointsPerMm();
    // Either the placeholder shows, or the percentage with the 1:1 button, never both.
    unknown_->setVisible(!p);
    readout_->setVisible(p.has_value());
    trueSize_->setVisible(p.has_value());
    // A scale of 6 on a screen with 4 points per millimetre reads 150 %.
    if (p)
        readout_->setText(QString::number(std::lround(view.scale / *p * 100)) + QStringLiteral(" %"));
    // The two sets of widgets differ in width, so the control is fitted to its contents again.
    adjustSize();
}

void CanvasZoomControl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // A nearly opaque white plate keeps the black ink readable over whatever the stage draws
    // beneath.
    painter.setBrush(QColor::fromRgbF(1, 1, 1, 0.85));
    painter.drawRoundedRect(QRectF(rect()), 3, 3);
}

} // namespace tessarin
