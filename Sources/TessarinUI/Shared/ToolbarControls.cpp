/*
 * Paints and handles a toolbar's controls: a choice of segments, a minimum of stars, a card size
 * and a button. A press on a segment or star updates the control first and then calls chosen, so
 * the owner's callback finds the new value in place. Setting a value from outside repaints without
 * calling back, which lets an owner copy its own state in without a loop. The theme is held by
 * reference and read at each paint, so it must outlive the controls.
 */
#include "TessarinUI/Shared/ToolbarControls.h"

#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/Symbols.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Kit/ThemeRestyle.h"
#include "TessarinUI/Kit/Tooltip.h"

#include <QHBoxLayout>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSlider>

namespace tessarin {

namespace {

void drawSymbol(QPainter& p, const QString& name, const QRectF& box, int size, const QColor& color,
                qreal ratio) {
    const QPixmap symbol = Symbols::pixmap(name, size, color, ratio);
    // The offset is half of size and not half of the pixmap's own pixel count, which grows with
    // the ratio on dense screens.
    p.drawPixmap(QPointF(box.center().x() - size / 2.0, box.center().y() - size / 2.0), symbol);
}

} // namespace

Segmented::Segmented(Options options, std::map<int, QString> symbols, const Theme& theme, QWidget* parent)
    : QWidget(parent), options_(std::move(options)), symbols_(std::move(symbols)), theme_(theme) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    // Without tracking, move events would arrive just while a button is held, and the help for
    // symbol segments would not follow a hovering pointer.
    setMouseTracking(true);
    tooltip_ = Tooltip::attach(this, QString());
    // The first option starts out chosen, without a call to chosen.
    if (!options_.empty())
        selection_ = options_.front().first;
}

void Segmented::setSelection(int value) {
    if (selection_ != value) {
        selection_ = value;
        update();
    }
}

std::vector<int> Segmented::widths() const {
    // Names are measured in the heavier weight of the chosen segment even when they are drawn in
    // the normal one, so choosing another segment does not change any width or move its
    // neighbours.
    const QFontMetrics bold(Fonts::system(11, QFont::DemiBold));
    std::vector<int> result;
    for (const auto& [value, name] : options_)
        result.push_back(symbols_.count(value) ? 14 + 16 : bold.horizontalAdvance(name) + 16);
    return result;
}

// Painting, presses and hover help all use this rectangle, so they cannot drift apart. Widths of
// 30, 30 and 50 put the segments at x = 2, 34 and 66, with gaps of 2 between them. The index must
// be that of an existing option, as it is not checked.
QRect Segmented::segmentRect(int index) const {
    const auto w = widths();
    int x = 2;
    for (int i = 0; i < index; ++i)
        x += w[size_t(i)] + 2;
    return QRect(x, 2, w[size_t(index)], 24);
}

QSize Segmented::sizeHint() const {
    // Counts the gap before the first segment and one after each: widths of 30, 30 and 50 give 2 +
    // 32 + 32 + 52 = 118.
    int width = 2;
    for (int w : widths())
        width += w + 2;
    return QSize(width, 28);
}

void Segmented::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(theme_.line, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    for (size_t i = 0; i < options_.size(); ++i) {
        const auto& [value, name] = options_[i];
        const bool on = value == selection_;
        const QRectF box = segmentRect(int(i));
        if (on) {
            p.setPen(Qt::NoPen);
            p.setBrush(theme_.chosen);
            p.drawRoundedRect(box, 2, 2);
        }
        const QColor color = on ? theme_.ink : theme_.muted;
        if (auto symbol = symbols_.find(value); symbol != symbols_.end()) {
            drawSymbol(p, symbol->second, box, 12, color, devicePixelRatioF());
        } else {
            p.setFont(Fonts::system(11, on ? QFont::DemiBold : QFont::Normal));
            p.setPen(color);
            p.drawText(box, Qt::AlignCenter, name);
        }
    }
}

void Segmented::mousePressEvent(QMouseEvent* event) {
    for (size_t i = 0; i < options_.size(); ++i)
        if (segmentRect(int(i)).contains(event->position().toPoint())) {
            setSelection(options_[i].first);
            // Called even when the pressed segment was already chosen, so the owner has to cope
            // with repeats.
            if (chosen)
                chosen(options_[i].first);
            return;
        }
}

// A symbol segment is explained by its name; elsewhere the control shows the tooltip its owner gave
// it (a text the control did not set itself), or none.
void Segmented::mouseMoveEvent(QMouseEvent* event) {
    QString help;
    for (size_t i = 0; i < options_.size(); ++i)
        if (segmentRect(int(i)).contains(event->position().toPoint()) && symbols_.count(options_[i].first))
            help = options_[i].second;
    // This has to run before segmentHelp_ is overwritten, because a text that differs from the
    // last one set here must come from the owner. If the owner set "View", it is saved; over a
    // segment named "Grid" the tooltip says "Grid", and once the pointer leaves that segment
    // "View" returns.
    if (tooltip_->text() != segmentHelp_)
        ownerHelp_ = tooltip_->text();
    segmentHelp_ = help;
    tooltip_->setText(help.isEmpty() ? ownerHelp_ : help);
}

Stars::Stars(const Theme& theme, QWidget* parent) : QWidget(parent), theme_(theme) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    Tooltip::attach(this, QStringLiteral("Show only objects with at least this many stars"));
}

void Stars::setMinimum(int minimum) {
    if (minimum_ != minimum) {
        minimum_ = minimum;
        update();
    }
}

QSize Stars::sizeHint() const {
    // Five stars 18 wide with four gaps of 1 between them, 94 in all, which fits the step of 19
    // used for painting and presses.
    return QSize(5 * 18 + 4, 24);
}

void Stars::paintEvent(QPaintEvent*) {
    QPainter p(this);
    for (int n = 1; n <= 5; ++n) {
        // A minimum of 3 fills the first three stars, and 0 fills none.
        const bool filled = minimum_ >= n;
        drawSymbol(p, filled ? QStringLiteral("star.fill") : QStringLiteral("star"),
                   QRectF((n - 1) * 19, 0, 18, 24), 12, filled ? theme_.accent : theme_.stone,
                   devicePixelRatioF());
    }
}

void Stars::mousePressEvent(QMouseEvent* event) {
    // Each star owns the gap to its right: x = 40 gives 40 / 19 = 2, plus 1, so star 3. The clamp
    // keeps a place outside the row from giving a star below 1 or above 5.
    const int n = std::clamp(int(event->position().x() / 19) + 1, 1, 5);
    setMinimum(afterClick(minimum_, n));
    // Passes on the minimum that afterClick settled on, not the number of the star pressed.
    if (chosen)
        chosen(minimum_);
}

TileSizeControl::TileSizeControl(const Theme& theme, bool isSnapshot, QWidget* parent)
    : QWidget(parent), theme_(theme), isSnapshot_(isSnapshot) {
    Tooltip::attach(this, QStringLiteral("Card size"), isSnapshot);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // A snapshot gets no slider child; paintEvent draws a track and knob in its place.
    if (!isSnapshot_) {
        slider_ = new QSlider(Qt::Horizontal, this);
        slider_->setRange(120, 300);
        // The same left edge and width as the track painted for a snapshot, between the two
        // symbols.
        slider_->setGeometry(16, 4, 80, 20);
        restyle(slider_, [this] {
            slider_->setStyleSheet(QStringLiteral("QSlider::groove:horizontal { height: 4px; background: %1; "
                                                  "border-radius: 2px; }"
                                                  "QSlider::handle:horizontal { width: 12px; margin: -4px 0; "
                                                  "background: %2; border-radius: 6px; }")
                                       .arg(theme_.line.name(), theme_.accent.name()));
        });
        connect(slider_, &QSlider::valueChanged, this, [this](int value) {
            size_ = value;
            if (changed)
                changed(size_);
        });
    }
}

void TileSizeControl::setSize(double size) {
    size_ = size;
    if (slider_) {
        // Blocking the signal keeps changed from being called back, and also keeps the exact size:
        // 150.4 stays in size_ while the slider stands at 150, where valueChanged would have
        // overwritten it with the whole number.
        const QSignalBlocker quiet(slider_);
        slider_->setValue(int(std::lround(size)));
    }
    update();
}

QSize TileSizeControl::sizeHint() const {
    // From left to right: small symbol, gap, slider, gap, large symbol. The first two make up the
    // slider's left edge of 16.
    return QSize(10 + 6 + 80 + 6 + 12, 28);
}

void TileSizeControl::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    drawSymbol(p, QStringLiteral("square.grid.3x3"), QRectF(0, 0, 10, height()), 10, theme_.stone,
               devicePixelRatioF());
    drawSymbol(p, QStringLiteral("square.grid.2x2"), QRectF(width() - 12, 0, 12, height()), 12, theme_.stone,
               devicePixelRatioF());
    if (!isSnapshot_)
        return;
    const QRectF track(16, height() / 2.0 - 2, 80, 4);
    p.setPen(Qt::NoPen);
    p.setBrush(theme_.line);
    p.drawRoundedRect(track, 2, 2);
    p.setBrush(theme_.accent);
    // Maps the range 120 to 300 onto the track's 80 pixels, then steps back half the knob's width.
    // A size of 210 lies 90 * 80 / 180 = 40 along, so the knob starts at 16 + 40 - 5 = 51.
    const double x = track.left() + (size_ - 120) * 80 / 180 - 5;
    p.drawEllipse(QRectF(x, height() / 2.0 - 5, 10, 10));
}

ToolbarButton::ToolbarButton(const QString& symbol, const QString& title, const Theme& theme, QWidget* parent)
    : QAbstractButton(parent), symbol_(symbol), theme_(theme), ink_(&Theme::ink) {
    setText(title);
    setCursor(Qt::PointingHandCursor);
    setFont(Fonts::system(12));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ToolbarButton::setInk(QColor Theme::*ink) {
    // Keeps which member of the theme to use and not the colour itself, so the next paint picks up
    // whatever the theme then holds.
    ink_ = ink;
    update();
}

void ToolbarButton::setFill(QColor Theme::*fill) {
    fill_ = fill;
    update();
}

QSize ToolbarButton::sizeHint() const {
    const int title = text().isEmpty() ? 0 : fontMetrics().horizontalAdvance(text());
    // Without a title the button is a square for its symbol. With one, a title 60 wide needs 10 +
    // 17 + 60 + 10 = 97, or 80 without a symbol.
    if (title == 0)
        return QSize(28, 28);
    return QSize(10 + (symbol_.isEmpty() ? 0 : 12 + 5) + title + 10, 28);
}

void ToolbarButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(theme_.line, 1));
    // With no fill set the face stays transparent and just the outline shows.
    p.setBrush(fill_ ? theme_.*fill_ : QColor(Qt::transparent));
    p.drawRoundedRect(box, 3, 3);
    const QColor ink = theme_.*ink_;
    if (text().isEmpty()) {
        drawSymbol(p, symbol_, box, 13, ink, devicePixelRatioF());
        return;
    }
    double x = 10;
    if (!symbol_.isEmpty()) {
        drawSymbol(p, symbol_, QRectF(x, 0, 12, height()), 12, ink, devicePixelRatioF());
        // The symbol's 12 plus a gap of 5, the same sum as in sizeHint; if they differed, the
        // title would be cut or sit off balance.
        x += 17;
    }
    p.setPen(ink);
    p.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
}

} // namespace tessarin
