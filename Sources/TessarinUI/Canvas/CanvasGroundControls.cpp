/*
 * Builds two small controls for what lies behind the canvas: a floating panel for the picture's
 * opacity and a popup for the grey level. Neither keeps the value itself. Slider callbacks pass
 * changes to CanvasModel, and refresh reads the model's state back into slider and text, so it has
 * to run again when that state changes. Both constructors end with refresh, once the widgets it
 * touches exist.
 */
#include "TessarinUI/Canvas/CanvasGroundControls.h"

#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/InkSlider.h"
#include "TessarinUI/Kit/Symbols.h"
#include "TessarinUI/Kit/ThemeRestyle.h"
#include "TessarinUI/Kit/Tooltip.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Canvas/CanvasModel.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

namespace tessarin {

namespace {

// Levels are doubles, so they are compared with a tolerance: a level 0.00005 away from greyCard
// still counts as the card, one 0.001 away does not.
bool isGreyCard(double level) {
    return std::abs(level - CanvasModel::greyCard) < 0.0001;
}

} // namespace

CanvasOpacityPanel::CanvasOpacityPanel(AppModel& model, const ViewEnv& env, QWidget* parent)
    : QWidget(parent), model_(model), env_(env) {
    setObjectName(QStringLiteral("canvasOpacity"));
    const Theme& theme = env.colors();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(6);
    auto* top = new QHBoxLayout;
    auto* title = new QLabel(QStringLiteral("Background opacity"), this);
    title->setFont(Fonts::system(11, QFont::DemiBold));
    top->addWidget(title);
    top->addStretch(1);
    percentage_ = new QLabel(this);
    percentage_->setFont(Fonts::system(11));
    restyle(percentage_, [this, &theme] {
        percentage_->setStyleSheet(QStringLiteral("color: %1").arg(theme.muted.name()));
    });
    top->addWidget(percentage_);
    auto* close = new QPushButton(this);
    close->setFlat(true);
    close->setFixedSize(18, 18);
    restyle(close, [close, &theme] {
        close->setIcon(
            QIcon(Symbols::pixmap(QStringLiteral("xmark"), 9, theme.stone, close->devicePixelRatioF())));
    });
    Tooltip::attach(close, QStringLiteral("Close"), env.isSnapshot);
    // Closing goes through the model: the opacity position is cleared there, and the panel does
    // not hide itself.
    connect(close, &QPushButton::clicked, this,
            [this] { model_.part<CanvasModel>().setBackgroundOpacityAt(std::nullopt); });
    top->addWidget(close);
    column->addLayout(top);
    slider_ = new InkSlider({0.05, 1, std::nullopt, 0, std::nullopt, 200, 1.0, 15}, this);
    CanvasModel& canvases = model.part<CanvasModel>();
    // Both callbacks are needed: changed passes the value on, and released ends the adjustment.
    // Without the second, the model would not be told where the undo step stops.
    slider_->changed = [&canvases](double value) { canvases.setCanvasBackgroundOpacity(value); };
    slider_->released = [&canvases] { canvases.endCanvasBackgroundOpacity(); };
    column->addWidget(slider_);
    setFixedWidth(228);
    // It floats over the canvas: a soft shadow lifts it off the pieces beneath.
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(QColor::fromRgbF(0, 0, 0, 0.18));
    shadow->setBlurRadius(24);
    shadow->setOffset(0, 4);
    setGraphicsEffect(shadow);
    refresh();
}

void CanvasOpacityPanel::refresh() {
    const auto& background = model_.part<CanvasModel>().state().background;
    const double opacity = background ? background->alpha() : 1.0;
    slider_->setValue(opacity);
    percentage_->setText(QString::number(std::lround(opacity * 100)) + QStringLiteral(" %"));
    adjustSize();
}

void CanvasOpacityPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(env_.colors().line, 0.5));
    painter.setBrush(env_.colors().plate);
    // Half a pixel is taken off each side so that the antialiased outline stays inside the widget:
    // at width 228 it runs from 0.5 to 227.5.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
}

CanvasGreySettings::CanvasGreySettings(AppModel& model, QWidget* parent)
    : QWidget(parent, Qt::Popup), model_(model) {
    setObjectName(QStringLiteral("canvasGreySettings"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(12);
    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    // Room for the swatch, which is no child widget but is drawn by paintEvent, 38 wide and
    // starting at the 14 margin. These numbers have to change together.
    top->addSpacing(38);
    auto* words = new QVBoxLayout;
    words->setSpacing(1);
    auto* title = new QLabel(QStringLiteral("Grey ground"), this);
    title->setFont(Fonts::system(12, QFont::DemiBold));
    // The popup is white in either theme, so its title is black rather than the palette's text.
    title->setObjectName(QStringLiteral("greyGroundTitle"));
    title->setStyleSheet(QStringLiteral("color: black"));
    words->addWidget(title);
    readout_ = new QLabel(this);
    readout_->setFont(Fonts::system(11));
    words->addWidget(readout_);
    top->addLayout(words);
    top->addStretch(1);
    column->addLayout(top);
    slider_ = new InkSlider({0.1, 0.95, CanvasModel::greyCard, CanvasModel::greyCardSnap,
                             QStringLiteral("18 %"), 230, std::nullopt, 15},
                            this);
    slider_->changed = [this](double level) { model_.part<CanvasModel>().setGreyLevel(level); };
    column->addWidget(slider_);
    refresh();
}

// The percentage is rounded but the card test uses the exact level, so two levels that show the
// same percentage can differ in whether they are named the grey card.
QString CanvasGreySettings::readout(double level) {
    return QString::number(std::lround(level * 100)) + QStringLiteral(" % · ") + CanvasModel::greyHex(level) +
           (isGreyCard(level) ? QStringLiteral(" · grey card") : QString());
}

void CanvasGreySettings::refresh() {
    const double level = model_.part<CanvasModel>().state().greyLevel;
    slider_->setValue(level);
    readout_->setText(readout(level));
    // The alpha is out of 255: 217 is about 85 % black for the grey card, 128 about 50 % for other
    // levels, so the text darkens when the card is reached.
    readout_->setStyleSheet(QStringLiteral("color: rgba(0, 0, 0, %1)").arg(isGreyCard(level) ? 217 : 128));
    // The swatch is painted straight from the state, so the popup itself needs a repaint; changing
    // the label does not ask for one here.
    update();
}

void CanvasGreySettings::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), Qt::white);
    const double level = model_.part<CanvasModel>().state().greyLevel;
    painter.setPen(QPen(QColor::fromRgbF(0, 0, 0, 0.15), 1));
    painter.setBrush(QColor::fromRgbF(level, level, level));
    painter.drawRoundedRect(QRectF(14.5, 18.5, 38, 24), 3, 3);
}

} // namespace tessarin
