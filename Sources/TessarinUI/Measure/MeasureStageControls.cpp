/*
 * Paints and wires the small controls that lie over the measuring stage: a zoom badge, a padlock
 * and a toolbar. The badge and the padlock show what their setters last gave them and act on no
 * click themselves. The toolbar's clicks write to MeasureModel, and refresh() reads the model's
 * state back into the buttons, so it has to run after a change for the toolbar to show it. The
 * fixed numbers in the size hints, in the layout and in the painting belong together and must be
 * changed together.
 */
#include "TessarinUI/Measure/MeasureStageControls.h"

#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/IconToggle.h"
#include "TessarinUI/Kit/Symbols.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Kit/Tooltip.h"
#include "TessarinUI/Measure/MeasureStage.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Measure/MeasureModel.h"

#include <QPainter>
#include <cmath>

namespace tessarin {

namespace {

// Rounds to whole percent, so 1.256 becomes 125.6 and then "126 %".
QString zoomText(double z) {
    return QString::number(std::lround(z * 100)) + QStringLiteral(" %");
}

QString releaseTitle(bool released) {
    return released ? QStringLiteral("Show Crop") : QStringLiteral("Release Crop");
}

// The plain text button of the stage's toolbar.
class StageTextButton : public QAbstractButton {
public:
    StageTextButton(const ViewEnv& env, QWidget* parent) : QAbstractButton(parent), env_(env) {
        setCursor(Qt::PointingHandCursor);
        setFont(Fonts::system(12));
    }
    QSize sizeHint() const override {
        // Measured on "Release Crop" whichever title is showing, so the button keeps its width
        // when refresh() swaps the titles.
        return {QFontMetrics(font()).horizontalAdvance(releaseTitle(false)) + 16, 25};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (underMouse()) {
            p.setPen(Qt::NoPen);
            QColor hover = env_.colors().ink;
            hover.setAlphaF(0.06f);
            p.setBrush(hover);
            p.drawRoundedRect(QRectF(rect()), 4, 4);
        }
        p.setPen(env_.colors().ink);
        p.setFont(font());
        p.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    ViewEnv env_;
};

} // namespace

ZoomBadge::ZoomBadge(const ViewEnv& env, QWidget* parent)
    : ZoomBadge(QStringLiteral("Fit the photograph again (Z) · pinch or Ctrl+scroll to zoom, scroll to pan"),
                env, parent) {}

ZoomBadge::ZoomBadge(const QString& tooltip, const ViewEnv& env, QWidget* parent)
    : QAbstractButton(parent), env_(env) {
    setCursor(Qt::PointingHandCursor);
    setText(zoomText(1));
    Tooltip::attach(this, tooltip, env_.isSnapshot);
}

// The text has to be set before the size, because sizeHint() measures the current text; "100 %"
// needs a wider badge than "50 %".
void ZoomBadge::setZoom(double z) {
    setText(zoomText(z));
    setFixedSize(sizeHint());
    update();
}

QSize ZoomBadge::sizeHint() const {
    const int text = QFontMetrics(Fonts::system(11)).horizontalAdvance(this->text());
    // Left margin 8, symbol 10, gap 4, text, right margin 8: a text 40 wide gives a badge 70 wide.
    // paintEvent() starts the text at 22, which is 8 + 10 + 4, and must use the same font as the
    // measurement above.
    return {8 + 10 + 4 + text + 8, 24};
}

void ZoomBadge::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Theme& theme = env_.colors();
    QColor plate = theme.plate;
    plate.setAlphaF(0.95f);
    p.setPen(QPen(theme.line, 1));
    p.setBrush(plate);
    // The half-point inset keeps the one-point border inside the widget; on the bare rectangle
    // half of the line would be clipped away.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    p.drawPixmap(QPointF(8, (height() - 10) / 2.0),
                 Symbols::pixmap(QStringLiteral("arrow.down.right.and.arrow.up.left"), 10, theme.ink,
                                 devicePixelRatioF()));
    p.setPen(theme.ink);
    p.setFont(Fonts::system(11));
    p.drawText(QRect(22, 0, width() - 22 - 8, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
}

Padlock::Padlock(const ViewEnv& env, QWidget* parent) : QAbstractButton(parent), env_(env) {
    setCursor(Qt::PointingHandCursor);
    setFixedSize(24, 24);
    // Attached without text, and before setLocked(), which writes through tooltip_ without a check
    // and supplies the first text.
    tooltip_ = Tooltip::attach(this, {}, env_.isSnapshot);
    setLocked(true);
}

// Changes the look and the tooltip only. The class does not call this on a click, so its owner has
// to react to the click and pass the new state in.
void Padlock::setLocked(bool locked) {
    locked_ = locked;
    tooltip_->setText(
        locked ? QStringLiteral("Closed: a corner resizes the box and it stays square. Click to open "
                                "— each corner then moves on its own.")
               : QStringLiteral("Open: each corner moves on its own, so a side can follow an object "
                                "that does not sit square. Click to close."));
    update();
}

void Padlock::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Theme& theme = env_.colors();
    p.setPen(QPen(theme.line, 1));
    p.setBrush(theme.plate);
    p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    const QColor color = locked_ ? theme.accent : MeasureStage::referenceColor();
    // Centres the 11-point symbol in the 24-point circle: (24 - 11) / 2 = 6.5.
    p.drawPixmap(QPointF(6.5, 6.5),
                 Symbols::pixmap(locked_ ? QStringLiteral("lock.fill") : QStringLiteral("lock.open.fill"), 11,
                                 color, devicePixelRatioF()));
}

MeasureStageToolbar::MeasureStageToolbar(AppModel& model, qint64 objectId, const ViewEnv& env,
                                         QWidget* parent)
    : QWidget(parent), model_(model), id_(objectId), env_(env),
      crop_(new IconToggle(QStringLiteral("crop"), QStringLiteral("Crop 1:1"), {}, env, this)),
      ruler_(new IconToggle(QStringLiteral("ruler"), {}, {}, env, this)),
      grid_(new IconToggle(QStringLiteral("grid"), {}, {}, env, this)),
      release_(new StageTextButton(env, this)) {
    // The click handlers below hold a reference to this part of the model, so the model has to
    // outlive the toolbar.
    MeasureModel& measure = model_.part<MeasureModel>();
    Tooltip::attach(release_, {}, env_.isSnapshot);
    connect(crop_, &QAbstractButton::clicked, this, [this, &measure] {
        // A second click on the active crop tool goes back to calibrating, not to the tool that
        // was in use before cropping.
        measure.selectMeasureTool(measure.measure().measureTool == MeasureTool::crop ? MeasureTool::calibrate
                                                                                     : MeasureTool::crop,
                                  id_);
    });
    connect(ruler_, &QAbstractButton::clicked, this,
            [&measure] { measure.setShowRuler(!measure.measure().showRuler); });
    connect(grid_, &QAbstractButton::clicked, this,
            [&measure] { measure.setShowGrid(!measure.measure().showGrid); });
    connect(release_, &QAbstractButton::clicked, this, [&measure] {
        measure.setCropReleased(!measure.measure().cropReleased);
        // Back to the default zoom, because a zoom and pan chosen while the crop filled the stage
        // does not suit the whole photograph, nor the reverse.
        measure.setMeasureZoom(MeasureZoom{});
    });
    // Runs last because it needs the four buttons and the tooltip attached to release_ above.
    refresh();
}

void MeasureStageToolbar::setHasScale(bool hasScale) {
    // Stored only; the help texts follow at the next refresh().
    hasScale_ = hasScale;
}

void MeasureStageToolbar::refresh() {
    const MeasureStepState& s = model_.part<MeasureModel>().measure();
    crop_->setOn(s.measureTool == MeasureTool::crop);
    ruler_->setOn(s.showRuler);
    grid_->setOn(s.showGrid);
    ruler_->setHelp(hasScale_ ? QStringLiteral("Ruler") : QStringLiteral("Ruler — needs a scale"));
    grid_->setHelp(hasScale_ ? QStringLiteral("Millimetre grid")
                             : QStringLiteral("Millimetre grid — needs a scale"));
    // Offered only while a crop is kept and the crop tool is not active. Visibility and title are
    // set before layOut(), which leaves out a hidden button.
    release_->setVisible(s.measureCrop.has_value() && s.measureTool != MeasureTool::crop);
    release_->setText(releaseTitle(s.cropReleased));
    Tooltip::of(release_)->setText(
        s.cropReleased ? QStringLiteral("Fit the crop to the stage again.")
                       : QStringLiteral("Show the whole photograph. The crop is kept; this only "
                                        "changes what Measure shows."));
    layOut();
    update();
}

QSize MeasureStageToolbar::sizeHint() const {
    // Three toggles of 28, two gaps of 4 and a margin of 4 at either end make 100.
    int width = 4 + 3 * 28 + 2 * 4 + 4;
    // isHidden() tells whether the button itself was hidden. isVisible() would also be false while
    // the toolbar is not yet on screen, and the width would come out too small.
    if (!release_->isHidden())
        width += 4 + release_->sizeHint().width();
    return {width, 4 + IconToggle::faceHeight + 4};
}

void MeasureStageToolbar::layOut() {
    int x = 4;
    for (QWidget* toggle :
         {static_cast<QWidget*>(crop_), static_cast<QWidget*>(ruler_), static_cast<QWidget*>(grid_)}) {
        toggle->setGeometry(x, 4, IconToggle::faceWidth, IconToggle::faceHeight);
        // One toggle of 28 plus a gap of 4. After three steps x is 100, where the release button
        // begins; sizeHint() adds 4 more than its width, which leaves the right margin.
        x += 32;
    }
    if (!release_->isHidden())
        release_->setGeometry(x, 4, release_->sizeHint().width(), 25);
}

void MeasureStageToolbar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor plate = env_.colors().plate;
    plate.setAlphaF(0.95f);
    p.setPen(QPen(env_.colors().line, 1));
    p.setBrush(plate);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
}

} // namespace tessarin
