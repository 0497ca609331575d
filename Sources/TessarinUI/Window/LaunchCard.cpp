/*
 * Covers a window with a blurred backdrop and a painted plate, then fades out and deletes itself.
 * The constructor sizes two child layers to the window and, when asked, prepares a timer that the
 * first show event starts. The timer and a mouse press both end in fade(), which animates an
 * opacity effect over the card and then schedules its deletion. An event filter on the window
 * keeps the card and its layers at the window's size. Painting starts in the plate layer's paint
 * event, which calls back into the card: shadow first, then the clipped plate with artwork, shade
 * and text, then the rim.
 */
#include "TessarinUI/Window/LaunchCard.h"

#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/Lightbox.h"
#include "TessarinUI/Model/AppModel.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QRadialGradient>
#include <QTimer>

namespace tessarin {

namespace {

constexpr int showMilliseconds = 3000;
constexpr int fadeMilliseconds = 350;
// Distance of the text column and the tile from the plate's left edge, of the tile from its top,
// and of the lowest text line from its bottom.
constexpr double inset = 34;

QColor white(double opacity) {
    QColor color = Qt::white;
    color.setAlphaF(float(opacity));
    return color;
}

QColor black(double opacity) {
    QColor color = Qt::black;
    color.setAlphaF(float(opacity));
    return color;
}

// Text with extra space between its letters, drawn from its baseline.
void drawTracked(QPainter& painter, QPointF baseline, const QString& text, double tracking) {
    // The baseline is the function's own copy, so moving it right letter by letter leaves the
    // caller's point alone. The font must be set on the painter beforehand, since the advances are
    // measured with it.
    const QFontMetricsF metrics(painter.font());
    for (const QChar letter : text) {
        painter.drawText(baseline, QString(letter));
        baseline.rx() += metrics.horizontalAdvance(letter) + tracking;
    }
}

// The artwork behind the text: a lit sherd lying on a measuring card, drawn rather than shipped.
void paintArtwork(QPainter& painter, const QRectF& plate) {
    // Right of the middle, which leaves the left side to the text. On a 720 by 405 plate this is
    // 489.6 across and 186.3 down from the corner of the rectangle passed in.
    const QPointF centre(plate.left() + plate.width() * 0.68, plate.top() + plate.height() * 0.46);
    QRadialGradient light(centre, plate.width() * 0.55);
    light.setColorAt(0, QColor(58, 54, 50));
    light.setColorAt(0.55, QColor(24, 23, 22));
    light.setColorAt(1, Qt::black);
    painter.fillRect(plate, light);

    QPainterPath sherd;
    // The unit of the whole drawing, about 109 on a plate 405 high. The outline, bands and scale
    // bar are placed in multiples of it, so they keep their proportions if the plate's height
    // changes.
    const double r = plate.height() * 0.27;
    sherd.moveTo(centre + QPointF(-r * 1.05, -r * 0.15));
    sherd.cubicTo(centre + QPointF(-r * 0.7, -r * 0.95), centre + QPointF(r * 0.45, -r * 1.0),
                  centre + QPointF(r * 1.0, -r * 0.42));
    sherd.lineTo(centre + QPointF(r * 0.78, r * 0.05));
    sherd.lineTo(centre + QPointF(r * 1.02, r * 0.48));
    sherd.cubicTo(centre + QPointF(r * 0.5, r * 0.92), centre + QPointF(-r * 0.35, r * 0.88),
                  centre + QPointF(-r * 0.82, r * 0.52));
    sherd.lineTo(centre + QPointF(-r * 0.66, r * 0.18));
    sherd.closeSubpath();
    // The shadow is the same path in translucent black, about 13 points lower. It has to be filled
    // before the clay, and the restore keeps the shift from reaching the sherd itself.
    painter.save();
    painter.translate(0, r * 0.12);
    painter.fillPath(sherd, black(0.55));
    painter.restore();
    QLinearGradient clay(centre + QPointF(-r, -r), centre + QPointF(r, r));
    clay.setColorAt(0, QColor(176, 112, 74));
    clay.setColorAt(0.5, QColor(140, 84, 56));
    clay.setColorAt(1, QColor(82, 48, 34));
    painter.fillPath(sherd, clay);
    painter.setPen(QPen(QColor(206, 150, 110, 120), 1.2));
    painter.drawPath(sherd);
    // Incised bands of the decoration.
    painter.setPen(QPen(QColor(60, 34, 24, 150), 2.0, Qt::SolidLine, Qt::RoundCap));
    for (int band = 0; band < 3; ++band) {
        // Gives -0.42r, -0.20r and 0.02r for the three bands; each rises by 0.12r towards its
        // right end.
        const double y = -r * 0.42 + band * r * 0.22;
        painter.drawLine(centre + QPointF(-r * 0.55, y), centre + QPointF(r * 0.62, y - r * 0.12));
    }

    // A scale bar of 5 cm in alternating black and white centimetres, under the object.
    const double cm = r * 0.32;
    // Half of the five segments lie left of the centre, so the bar sits centred under the sherd.
    // With r near 109 a segment is about 35 wide and the bar 175.
    const QPointF bar = centre + QPointF(-cm * 2.5, r * 1.25);
    for (int i = 0; i < 5; ++i) {
        painter.fillRect(QRectF(bar.x() + i * cm, bar.y(), cm, 7), i % 2 ? white(0.85) : QColor(20, 20, 20));
    }
    // The even segments are nearly as dark as the ground; this outline makes their edges visible.
    painter.setPen(QPen(white(0.5), 0.8));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(bar.x(), bar.y(), 5 * cm, 7));
    const Fonts::PaintedText scaleText(8.5);
    painter.setPen(white(0.45));
    scaleText.draw(painter, QPointF(bar.x(), bar.y() + 20), QStringLiteral("0"));
    scaleText.draw(painter, QPointF(bar.x() + 5 * cm - 18, bar.y() + 20), QStringLiteral("5 cm"));
}

} // namespace

// The plate and its shadow, over the blurred backdrop; clicks pass on to the card.
class LaunchCard::PlateLayer : public QWidget {
public:
    // A widget's own painting lies beneath its children, so the plate needs a child of its own to
    // appear above the backdrop. A plain QWidget ignores mouse presses, which is how they reach
    // the parent card.
    explicit PlateLayer(LaunchCard* card) : QWidget(card), card_(card) {}

protected:
    void paintEvent(QPaintEvent*) override { card_->paintPlateLayer(*this); }

private:
    LaunchCard* card_;
};

// The backdrop is made before the plate layer because the members are declared in that order.
// Later siblings are stacked on top, so swapping the declarations would put the blur over the
// plate.
LaunchCard::LaunchCard(AppModel& model, QWidget* window, bool fadesByItself)
    : QWidget(window), libraryName_(QDir(model.library().root()).dirName()), backdrop_(new WindowBlur(this)),
      plate_(new PlateLayer(this)) {
    setObjectName(QStringLiteral("launchCard"));
    setGeometry(window->rect());
    backdrop_->setGeometry(rect());
    plate_->setGeometry(rect());
    // The card is placed by hand and not by a layout, so it has to watch the window to follow its
    // size.
    window->installEventFilter(this);
    if (fadesByItself) {
        fadeTimer_ = new QTimer(this);
        fadeTimer_->setSingleShot(true);
        fadeTimer_->setInterval(showMilliseconds);
        connect(fadeTimer_, &QTimer::timeout, this, [this] { fade(); });
    }
    // If the window is not visible yet, show() merely marks the card as wanted. Its show event,
    // and with it the timer, then waits for the window.
    raise();
    show();
}

// False without a timer of its own, before the first showing and once the timer has fired.
bool LaunchCard::fadeScheduled() const {
    return fadeTimer_ && fadeTimer_->isActive();
}

void LaunchCard::showEvent(QShowEvent*) {
    // Started once: a later showing does not put the fade off again.
    if (fadeTimer_ && !fadeStarted_) {
        fadeStarted_ = true;
        fadeTimer_->start();
    }
}

QString LaunchCard::version() {
    const QString version = QCoreApplication::applicationVersion();
    return version.isEmpty() ? QStringLiteral("unbundled build") : version;
}

// Centred in whole pixels: in a 1440 by 900 window the plate's corner lands at (360, 247).
QRect LaunchCard::plateRect() const {
    QRect plate(QPoint(), plateSize());
    plate.moveCenter(rect().center());
    return plate;
}

void LaunchCard::fade() {
    // A click does not stop the timer, and a user can click twice, so this may be called again
    // during the animation. A second effect would replace and delete the one being animated. The
    // flag is never reset, as the card ends with the fade.
    if (fading_)
        return;
    fading_ = true;
    // An effect on the card covers its children too, so backdrop and plate fade as one.
    auto* opacity = new QGraphicsOpacityEffect(this);
    setGraphicsEffect(opacity);
    auto* animation = new QPropertyAnimation(opacity, "opacity", this);
    animation->setDuration(fadeMilliseconds);
    animation->setStartValue(1.0);
    animation->setEndValue(0.0);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    // The animation is a child of the card and is still emitting here; deleteLater lets it finish
    // before both are destroyed.
    connect(animation, &QPropertyAnimation::finished, this, &QObject::deleteLater);
    animation->start();
}

bool LaunchCard::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        backdrop_->setGeometry(rect());
        plate_->setGeometry(rect());
    }
    // The window must still receive its own resize event, so nothing is filtered out.
    return false;
}

void LaunchCard::mousePressEvent(QMouseEvent*) {
    fade();
}

void LaunchCard::paintPlateLayer(QWidget& layer) const {
    QPainter painter(&layer);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRectF plate = plateRect();
    // The shadow: layered soft rounded rectangles, 14 points down.
    for (int ring = 0; ring < 12; ++ring) {
        // Spreads run from 3.3 to 40 points. Each ring is about 3 percent black, so next to the
        // plate, where all twelve overlap, the shadow reaches roughly a third, and it thins to a
        // single ring at the outside. The corner radius grows with the spread to keep the curves
        // parallel.
        const double spread = 40.0 * (ring + 1) / 12;
        painter.setPen(Qt::NoPen);
        painter.setBrush(black(0.45 / 14));
        painter.drawRoundedRect(plate.translated(0, 14).adjusted(-spread, -spread, spread, spread),
                                12 + spread, 12 + spread);
    }
    QPainterPath rounded;
    rounded.addRoundedRect(plate, 12, 12);
    painter.save();
    // The fills in paintPlate() are rectangular and the artwork is shifted past the right edge;
    // the clip cuts them to the rounded shape. It is lifted before the rim is drawn, or the outer
    // half of that line would be lost.
    painter.setClipPath(rounded);
    paintPlate(painter, plate);
    painter.restore();
    painter.setPen(QPen(white(0.12), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(rounded);
}

void LaunchCard::paintPlate(QPainter& painter, const QRectF& plate) const {
    painter.fillRect(plate, Qt::black);
    paintArtwork(painter, plate.translated(44, 0));
    // Darkens the left side for the text and is fully clear from 45 percent of the width, 324
    // points in. It also softens the edge where the artwork, moved 44 points right, begins.
    QLinearGradient shade(plate.topLeft(), plate.topRight());
    shade.setColorAt(0, black(0.9));
    shade.setColorAt(0.22, black(0.55));
    shade.setColorAt(0.45, black(0));
    painter.fillRect(plate, shade);

    const double left = plate.left() + inset;
    // The lower end of the space still free. Each block of text is drawn just above it and then
    // moves it up by the block's height plus a gap.
    double y = plate.bottom() - inset;
    // From the bottom up: the facts, the version line, the wordmark.
    const Fonts::PaintedText labelText(10.5);
    const Fonts::PaintedText valueText(11.5);
    // Label and value differ in size but share this baseline, taken from the larger one so that
    // its descenders stay inside the margin.
    const double baseline = y - valueText.descent();
    painter.setPen(white(0.4));
    labelText.draw(painter, QPointF(left, baseline), QStringLiteral("Library"));
    painter.setPen(white(0.82));
    // What remains after both margins and the 94 points of the label column: 720 - 68 - 94 = 558.
    // Longer folder names lose their middle and keep both ends.
    const double valueWidth = plate.width() - 2 * inset - 94;
    valueText.draw(painter, QPointF(left + 94, baseline),
                   valueText.elided(libraryName_, Qt::ElideMiddle, valueWidth));
    y -= valueText.height() + 18;

    const QFont versionFont = Fonts::system(11);
    const QFontMetricsF versionMetrics(versionFont);
    painter.setFont(versionFont);
    painter.setPen(white(0.45));
    painter.drawText(QPointF(left, y - versionMetrics.descent()), version());
    y -= versionMetrics.height() + 7;

    QFont mark = Fonts::system(31, QFont::Medium);
    painter.setFont(mark);
    painter.setPen(Qt::white);
    drawTracked(painter, QPointF(left, y - QFontMetricsF(mark).descent()), QStringLiteral("TESSARIN"), 8);

    // The mark above: a small tessera of four squares.
    const QRectF tile(left, plate.top() + inset, 42, 42);
    // Leaves a gap of 4 between the squares: 42 / 2 - 2 = 19, the second column starts at 23, and
    // 23 + 19 is 42 again.
    const double half = tile.width() / 2 - 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(white(0.92));
    painter.drawRoundedRect(QRectF(tile.topLeft(), QSizeF(half, half)), 2, 2);
    painter.setBrush(white(0.55));
    painter.drawRoundedRect(QRectF(tile.topLeft() + QPointF(half + 4, 0), QSizeF(half, half)), 2, 2);
    painter.setBrush(white(0.3));
    painter.drawRoundedRect(QRectF(tile.topLeft() + QPointF(0, half + 4), QSizeF(half, half)), 2, 2);
    painter.setBrush(QColor(176, 112, 74));
    painter.drawRoundedRect(QRectF(tile.topLeft() + QPointF(half + 4, half + 4), QSizeF(half, half)), 2, 2);
}

} // namespace tessarin
