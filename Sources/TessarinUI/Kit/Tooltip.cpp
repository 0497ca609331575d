/*
 * Shows one floating text plate for whichever view the pointer rests on. Tooltip follows a
 * widget's enter, leave and hide events, PointedTooltip follows text changes its owner reports,
 * and both pass them under their own id to the shared TooltipWindow. That window keeps the hovered
 * ids in order and displays the text of the last one, after a delay for the first plate and at
 * once while one is up. The plate measures and paints itself; the window decides where it goes and
 * how much of its shadow margin the panel keeps.
 */
#include "TessarinUI/Kit/Tooltip.h"

#include "TessarinCore/Settings/UserDefaults.h"
#include "TessarinUI/Kit/Compositing.h"
#include "TessarinUI/Kit/Fonts.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTextLayout>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace tessarin {

namespace {

constexpr int plateMaxTextWidth = 300;
constexpr int padX = 14;
constexpr int padY = 11;
constexpr int lineSpacing = 2;

// Breaks the text into lines `width` wide, each `lineSpacing` below the one before, and answers the
// height they take. The plate is measured and drawn from the same lines.
qreal layOut(QTextLayout& layout, int width) {
    layout.setFont(Fonts::system(12));
    QTextOption option;
    // A word longer than the line (a file name, a path) breaks inside itself rather than run past the plate.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        if (y > 0)
            y += lineSpacing;
        line.setLeadingIncluded(true);
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return y;
}

// QTextLayout does not break at a newline character, only at Unicode's line separator.
QString laidText(const QString& text) {
    QString lines = text;
    return lines.replace(QLatin1Char('\n'), QChar::LineSeparator);
}

// Rounded up, so that a fractional line height does not cut the last line.
int wrappedHeight(const QString& text, int width) {
    QTextLayout layout(laidText(text));
    return int(std::ceil(layOut(layout, width)));
}

void roundedShadow(QPainter& painter, const QRectF& plate, qreal radius, int blur, qreal dy, qreal opacity) {
    // A few widening rings stand in for a Gaussian shadow.
    const int steps = std::max(1, blur / 3);
    // Goes from the widest, faintest ring to the narrowest, and the overlaps add up to a shadow
    // that darkens inwards. With blur 22 there are 7 rings: the first reaches 11 pixels past the
    // plate at a seventh of the alpha the last one has.
    for (int i = steps; i >= 1; --i) {
        const qreal grow = blur * qreal(i) / steps;
        QColor color(0, 0, 0);
        color.setAlphaF(float(opacity / steps * (1.0 - qreal(i - 1) / steps)));
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawRoundedRect(plate.adjusted(-grow / 2, -grow / 2 + dy, grow / 2, grow / 2 + dy),
                                radius + grow / 2, radius + grow / 2);
    }
}

} // namespace

TooltipPlate::TooltipPlate(const QString& text, QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    setText(text);
}

void TooltipPlate::setText(const QString& text) {
    text_ = text;
    // The width of the text before wrapping, kept so that textRect need not measure it again.
    textWidth_ = QFontMetrics(Fonts::system(12)).horizontalAdvance(text_);
    resize(sizeHint());
    update();
}

QRect TooltipPlate::textRect() const {
    // The 2 spare pixels keep a text that just fits from wrapping through rounding. A text 120
    // wide gets 122; one 500 wide gets 300 and wraps.
    const int width = std::min(int(std::ceil(double(textWidth_))) + 2, plateMaxTextWidth);
    return QRect(0, 0, width, wrappedHeight(text_, width));
}

QSize TooltipPlate::plateSize() const {
    const QRect text = textRect();
    return QSize(text.width() + 2 * padX, text.height() + 2 * padY);
}

// A text 122 wide makes a plate of 150 and, with 56 of shadow room on both sides, a widget of 262.
QSize TooltipPlate::sizeHint() const {
    const int room = TooltipWindow::shadowRoom;
    return plateSize() + QSize(2 * room, 2 * room);
}

void TooltipPlate::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int room = TooltipWindow::shadowRoom;
    const QRectF plate(QPointF(room, room), plateSize());
    roundedShadow(painter, plate, 10, 22, 12, 0.28);
    roundedShadow(painter, plate, 10, 3, 1, 0.10);
    painter.setBrush(Qt::white);
    QColor edge(0, 0, 0);
    edge.setAlphaF(0.06f);
    painter.setPen(QPen(edge, 0.5));
    // Drawn a quarter pixel inside, so that the half-pixel edge stays within the plate's bounds.
    painter.drawRoundedRect(plate.adjusted(0.25, 0.25, -0.25, -0.25), 10, 10);
    painter.setPen(QColor::fromRgbF(0.36f, 0.36f, 0.36f));
    QTextLayout layout(laidText(text_));
    layOut(layout, textRect().width());
    layout.draw(&painter, QPointF(room + padX, room + padY));
}

TooltipWindow::TooltipWindow() : pending_(new QTimer(this)) {
    pending_->setSingleShot(true);
    pending_->setInterval(delayMilliseconds);
    connect(pending_, &QTimer::timeout, this, [this] { show(); });
}

// The destructors of Tooltip and PointedTooltip call this, so the window has to outlast every one
// of them.
TooltipWindow& TooltipWindow::shared() {
    static TooltipWindow* window = new TooltipWindow; // lives until the process ends
    return *window;
}

bool TooltipWindow::isWaiting() const {
    return pending_->isActive();
}

bool TooltipWindow::holds(const QUuid& id) const {
    return std::any_of(hovered_.begin(), hovered_.end(),
                       [&](const auto& entry) { return entry.first == id; });
}

// The plate keeps its last text after hiding, so shown_ has to be asked first.
QString TooltipWindow::shownText() const {
    if (!shown_ || !plate_)
        return {};
    return plate_->text();
}

// Entering again moves the id to the end, where the displayed entry is. While a plate is up the
// new text replaces it at once; otherwise the delay starts over.
void TooltipWindow::enter(const QUuid& id, const QString& text) {
    std::erase_if(hovered_, [&](const auto& entry) { return entry.first == id; });
    hovered_.emplace_back(id, text);
    if (!monitoring_)
        watchClicks();
    if (shown_)
        show();
    else
        schedule();
}

void TooltipWindow::leave(const QUuid& id) {
    const auto before = hovered_.size();
    std::erase_if(hovered_, [&](const auto& entry) { return entry.first == id; });
    // An id that is not hovered changes nothing, so a view that hides elsewhere does not take away
    // another view's plate.
    if (hovered_.size() == before)
        return;
    // When a view on top of another is left, the text of the one entered before it comes back. If
    // the delay is still running, it goes on for that one.
    if (hovered_.empty())
        hide();
    else if (shown_)
        show();
}

void TooltipWindow::update(const QUuid& id, const QString& text) {
    const auto found =
        std::find_if(hovered_.begin(), hovered_.end(), [&](const auto& entry) { return entry.first == id; });
    if (found == hovered_.end())
        return;
    found->second = text;
    // Only the last entry is on screen; a change to an earlier one is just stored. A text changed
    // during the delay is stored too, and show reads it when the timer fires.
    if (shown_ && std::next(found) == hovered_.end()) {
        if (text.isEmpty())
            hide();
        else
            show();
    }
}

// Also ends a running delay, so nothing appears later. The hovered entries stay; a caller that
// wants them forgotten clears them itself.
void TooltipWindow::hide() {
    pending_->stop();
    if (panel_)
        panel_->hide();
    shown_ = false;
}

void TooltipWindow::schedule() {
    pending_->start();
}

void TooltipWindow::watchClicks() {
    // Installed on the application, the filter sees the events of all its widgets. monitoring_
    // keeps it to one installation, made at the first enter.
    qApp->installEventFilter(this);
    monitoring_ = true;
}

bool TooltipWindow::eventFilter(QObject*, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
            button != Qt::LeftButton && button != Qt::RightButton)
            break;
        [[fallthrough]];
    case QEvent::KeyPress:
    // A key bound to a shortcut arrives only as this: the shortcut takes it, no key press follows.
    case QEvent::ShortcutOverride:
    case QEvent::Wheel:
        // Forgetting the views keeps the plate away while the pointer stays put: a view has to
        // enter again to get it back.
        hovered_.clear();
        hide();
        break;
    default:
        break;
    }
    // The filter only watches: the click, key or scroll still reaches its target.
    return false;
}

QPoint TooltipWindow::placement(const QPoint& pointer, const QSize& panel,
                                const std::optional<QRect>& visible) {
    // The results are the panel's corner, shadow margin included, so each rule adds or takes off
    // room to place the plate itself. For a pointer at (100, 100) the panel goes to (56, 62),
    // which puts the plate at (112, 118), 12 right of the pointer and 18 below.
    const int room = shadowRoom;
    int x = pointer.x() + 12 - room;
    int y = pointer.y() + 18 - room;
    if (!visible)
        return {x, y};
    const int left = visible->x();
    const int right = visible->x() + visible->width();
    const int bottom = visible->y() + visible->height();
    if (x <= left - room)
        x = left - room;
    // Checked after the left edge, so a plate wider than the screen area lines up with the right
    // one.
    if (right - panel.width() + room < x)
        x = right - panel.width() + room;
    // A plate that would pass the bottom flips above the pointer. In an area 1080 high, a panel
    // 149 high for a pointer at 1060 would end its plate at 1115, so it moves to y 949 and the
    // plate ends at 1042, 18 above the pointer.
    if (y + panel.height() - room > bottom)
        y = pointer.y() - 18 - panel.height() + room;
    return {x, y};
}

void TooltipWindow::show() {
    pending_->stop();
    if (hovered_.empty() || hovered_.back().second.isEmpty()) {
        hide();
        return;
    }
    // One panel and one plate serve every tooltip, made once; a show only sets the plate's text.
    if (!panel_) {
        // Asked once, when the panel is made: compositing that starts or stops later does not
        // change the panel's kind.
        translucent_ = Compositing::active();
        panel_ = std::make_unique<QWidget>(nullptr, Qt::ToolTip | Qt::FramelessWindowHint |
                                                        Qt::WindowDoesNotAcceptFocus |
                                                        Qt::WindowTransparentForInput);
        panel_->setObjectName(QStringLiteral("tooltipPanel"));
        panel_->setAttribute(Qt::WA_TranslucentBackground, translucent_);
        panel_->setAttribute(Qt::WA_ShowWithoutActivating);
        panel_->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    if (plate_) {
        plate_->setText(hovered_.back().second);
    } else {
        plate_ = new TooltipPlate(hovered_.back().second, panel_.get());
        plate_->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    const QSize size = plate_->sizeHint();
    const QPoint pointer = QCursor::pos();
    std::optional<QRect> visible;
    for (QScreen* screen : QGuiApplication::screens()) {
        // The full geometry finds the screen even when the pointer is over a desktop bar, which
        // the available area leaves out. With no match, placement does not keep the plate within
        // bounds.
        if (screen->geometry().contains(pointer)) {
            visible = screen->availableGeometry();
            break;
        }
    }
    const QRect whole(placement(pointer, size, visible), size);
    const QRect plateArea(whole.topLeft() + QPoint(shadowRoom, shadowRoom), plate_->plateSize());
    QRect panel = whole;
    if (!translucent_) {
        // Without a compositing manager the shadow's margin would show black: the panel is the
        // plate alone, cut to its rounded shape.
        panel = plateArea;
    } else if (pointer.y() < plateArea.top()) {
        // The shadow's margin stops short of the pointer: a window under the pointer, even one that
        // lets the clicks through, takes the hover from the view below, which would hide the tooltip
        // again at once.
        panel.setTop(std::max(panel.top(), pointer.y() + 1));
    } else {
        // Here the plate was flipped above the pointer, so the margin is cut at the bottom
        // instead.
        panel.setBottom(std::min(panel.bottom(), pointer.y() - 1));
    }
    panel_->setGeometry(panel);
    // Makes up for the cut margin, so the plate stays where placement put it. With the whole at y
    // 62 and the panel cut to 101, the plate sits at -39 inside the panel.
    plate_->setGeometry(QRect(whole.topLeft() - panel.topLeft(), size));
    if (!translucent_) {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(plateArea.size())), 10, 10);
        panel_->setMask(QRegion(shape.toFillPolygon().toPolygon()));
    }
    plate_->show();
    panel_->show();
    panel_->raise();
    shown_ = true;
}

Tooltip::Tooltip(QWidget* view, const QString& text, bool isSnapshot)
    : QObject(view), text_(text), isSnapshot_(isSnapshot) {
    setObjectName(QStringLiteral("tessarin-tooltip"));
    view->installEventFilter(this);
}

// Takes the plate away with a view that is destroyed while hovered.
Tooltip::~Tooltip() {
    TooltipWindow::shared().leave(id_);
}

Tooltip* Tooltip::attach(QWidget* view, const QString& text, bool isSnapshot) {
    // A second attach changes the text only; the first isSnapshot value stays.
    if (Tooltip* existing = of(view)) {
        existing->setText(text);
        return existing;
    }
    return new Tooltip(view, text, isSnapshot);
}

Tooltip* Tooltip::of(const QWidget* view) {
    // The object name set in the constructor is what marks the tooltip among the view's children.
    // Only direct children count, so a tooltip on a nested widget is not taken for this view's.
    return view ? view->findChild<Tooltip*>(QStringLiteral("tessarin-tooltip"), Qt::FindDirectChildrenOnly)
                : nullptr;
}

QString Tooltip::textOf(const QWidget* view) {
    const Tooltip* tooltip = of(view);
    return tooltip ? tooltip->text() : QString();
}

// Read at every call, so a changed setting counts from the next hover on.
bool tooltipsWanted() {
    const QVariant enabled = UserDefaults::standard().value(QStringLiteral("tooltipsEnabled"));
    return !enabled.isValid() || enabled.toBool();
}

bool Tooltip::active() const {
    return !isSnapshot_ && !text_.isEmpty() && tooltipsWanted();
}

void Tooltip::setText(const QString& text) {
    if (text == text_)
        return;
    text_ = text;
    // Sent whether or not the view is hovered, since update ignores an id it does not hold.
    TooltipWindow::shared().update(id_, text_);
}

bool Tooltip::eventFilter(QObject*, QEvent* event) {
    switch (event->type()) {
    case QEvent::Enter:
        if (active())
            TooltipWindow::shared().enter(id_, text_);
        break;
    case QEvent::Leave:
        if (active())
            TooltipWindow::shared().leave(id_);
        break;
    // A view can vanish under a resting pointer, so hiding counts as leaving, whatever active
    // says.
    case QEvent::Hide:
        TooltipWindow::shared().leave(id_);
        break;
    default:
        break;
    }
    return false;
}

PointedTooltip::~PointedTooltip() {
    TooltipWindow::shared().leave(id_);
}

void PointedTooltip::show(const QString& shown) {
    // Tooltips switched off count as an empty text, so the next call takes away a plate that is
    // still up.
    const QString text = tooltipsWanted() ? shown : QString();
    // The same text again does nothing, even after a click took the plate away; it comes back only
    // when the text changes. Going from empty to A enters, from A to B updates, and from B to
    // empty leaves.
    if (text == text_)
        return;
    // A text after a click, key or scroll forgot this view is a new hover, as entering another view is.
    if (!text.isEmpty() && (text_.isEmpty() || !TooltipWindow::shared().holds(id_)))
        TooltipWindow::shared().enter(id_, text);
    else if (text.isEmpty())
        TooltipWindow::shared().leave(id_);
    else
        TooltipWindow::shared().update(id_, text);
    text_ = text;
}

} // namespace tessarin
