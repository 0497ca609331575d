/*
 * Holds small painted controls for the window's bars and sidebar, along with the rounded fill and
 * stroke they share. Most setters just store a value and call update(); paintEvent() then reads
 * the state and the theme afresh, so a theme switch needs only a repaint. Where a value also
 * changes the size hint, the setter calls updateGeometry() as well. SearchBox differs in wrapping
 * child widgets, whose colours it has to set itself.
 */
#include "TessarinUI/Kit/Controls.h"

#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/Symbols.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Kit/ThemeRestyle.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>

namespace tessarin {

namespace {

// Scales the alpha the colour already has instead of replacing it: a colour at 0.5 with opacity
// 0.5 ends at 0.25.
QColor withOpacity(QColor color, qreal opacity) {
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}

void fillRounded(QPainter& painter, const QRectF& area, const QColor& color, qreal radius) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawRoundedRect(area, radius, radius);
    painter.restore();
}

void strokeRounded(QPainter& painter, const QRectF& area, const QColor& color, qreal radius) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, 1));
    painter.setBrush(Qt::NoBrush);
    // A one-point pen reaches half a point to each side of its path, so the path moves in by 0.5
    // to keep the whole line inside the area and on full pixels.
    painter.drawRoundedRect(area.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.restore();
}

} // namespace

void paintHoverPlate(QPainter& painter, const QRectF& area, const Theme& theme, bool over, bool active,
                     qreal radius) {
    // An active control already has its own fill, so the faint plate is left out there.
    if (over && !active)
        fillRounded(painter, area, withOpacity(theme.ink, 0.06), radius);
}

void paintDropHighlight(QPainter& painter, const QRectF& area, const Theme& theme, bool on) {
    if (!on)
        return;
    fillRounded(painter, area, theme.chosen, 3);
    strokeRounded(painter, area, theme.accent, 3);
}

SymbolButton::SymbolButton(const QString& symbol, int pointSize, QSize frame, const Theme& theme,
                           QWidget* parent)
    : QAbstractButton(parent), theme_(theme), symbol_(symbol), pointSize_(pointSize), frame_(frame) {
    setFixedSize(frame_);
    setCursor(Qt::ArrowCursor);
    setFocusPolicy(Qt::NoFocus);
}

void SymbolButton::setSymbol(const QString& symbol) {
    symbol_ = symbol;
    update();
}

// A colour set here wins over any theme role until the other overload clears it.
void SymbolButton::setColor(const QColor& color) {
    color_ = color;
    update();
}

// Dropping the fixed colour is what lets the role take effect; the role is resolved at paint time
// and so follows the theme.
void SymbolButton::setColor(QColor Theme::*role, qreal opacity) {
    color_.reset();
    role_ = role;
    roleOpacity_ = opacity;
    update();
}

void SymbolButton::setRotation(qreal degrees) {
    rotation_ = degrees;
    update();
}

void SymbolButton::setDropHighlight(bool on) {
    dropHighlight_ = on;
    update();
}

QSize SymbolButton::sizeHint() const {
    return frame_;
}

void SymbolButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Drawn before the painter is moved and turned, so the highlight stays upright while the
    // symbol rotates.
    if (dropHighlight_) {
        const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        fillRounded(painter, area, theme_.chosen, 3);
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(theme_.accent, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(area, 3, 3);
        painter.restore();
    }
    // Without a role the symbol takes the stone colour; a fixed colour replaces both the role and
    // its opacity.
    QColor themed = role_ ? theme_.*role_ : theme_.stone;
    themed.setAlphaF(themed.alphaF() * float(roleOpacity_));
    const QPixmap symbol = Symbols::pixmap(symbol_, pointSize_, color_.value_or(themed), devicePixelRatioF());
    // With the origin at the button's centre, the turn is about the symbol's middle: a symbol of
    // 12 points is then drawn from (-6, -6).
    painter.translate(width() / 2.0, height() / 2.0);
    painter.rotate(rotation_);
    painter.drawPixmap(QPointF(-pointSize_ / 2.0, -pointSize_ / 2.0), symbol);
}

StepButton::StepButton(const QString& title, const Theme& theme, QWidget* parent)
    : QAbstractButton(parent), theme_(theme) {
    setText(title);
    // Makes Qt repaint when the pointer enters or leaves, which paintEvent() needs for its
    // underMouse() test.
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void StepButton::setState(bool active, bool disabled, bool live) {
    active_ = active;
    live_ = live;
    setEnabled(!disabled);
    // Active and live titles are set in a heavier weight, and a live one has a symbol too, so the
    // width can change with the state.
    updateGeometry();
    update();
}

// Hides QWidget::font(), which is not virtual: only calls made on a StepButton get this one.
// Measuring and painting both use it, so the title fits its width.
QFont StepButton::font() const {
    return Fonts::system(13, active_ || live_ ? QFont::DemiBold : QFont::Normal);
}

QColor StepButton::titleColor() const {
    // Checked before the enabled state, so a step that is active or live keeps full ink even when
    // disabled.
    if (active_ || live_)
        return theme_.ink;
    if (!isEnabled())
        return withOpacity(theme_.stone, 0.5);
    return theme_.muted;
}

QSize StepButton::sizeHint() const {
    const QFontMetrics metrics(font());
    // The 20 is 10 of padding on each side. A title 60 wide gives 80, and 96 when live, for the
    // symbol of 11 and its gap of 5; paintEvent() advances by the same amounts.
    int width = metrics.horizontalAdvance(text()) + 20;
    if (live_)
        width += 11 + 5;
    return {width, metrics.height() + 12};
}

void StepButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = rect();
    if (active_)
        fillRounded(painter, area, theme_.chosen, 3);
    // A disabled step is passed as active so that it shows no hover plate.
    paintHoverPlate(painter, area, theme_, underMouse(), active_ || !isEnabled(), 3);
    int x = 10;
    const QColor color = titleColor();
    if (live_) {
        const QPixmap aperture =
            Symbols::pixmap(QStringLiteral("camera.aperture"), 11, color, devicePixelRatioF());
        painter.drawPixmap(QPointF(x, (height() - 11) / 2.0), aperture);
        x += 11 + 5;
    }
    painter.setFont(font());
    painter.setPen(color);
    painter.drawText(QRect(x, 0, width() - x - 10, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
}

// Creates either a line edit or, for a snapshot, a plain label in its place; setText() and text()
// tell the two cases apart by whether field_ is set.
SearchBox::SearchBox(const Theme& theme, bool isSnapshot, QWidget* parent) : QWidget(parent), theme_(theme) {
    setFixedSize(240, 28);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 0, 10, 0);
    row->setSpacing(6);
    auto* glass = new QLabel(this);
    restyle(glass, [glass, &theme] {
        glass->setPixmap(Symbols::pixmap(QStringLiteral("magnifyingglass"), 11, theme.stone, 2.0));
    });
    row->addWidget(glass);
    if (isSnapshot) {
        still_ = new QLabel(QStringLiteral("Search"), this);
        still_->setFont(Fonts::system(12));
        row->addWidget(still_, 1);
        // Gives the label its placeholder colour; still_ must exist by then, as setText() writes
        // to it.
        setText(QString());
    } else {
        field_ = new QLineEdit(this);
        field_->setObjectName(QStringLiteral("search"));
        field_->setPlaceholderText(QStringLiteral("Search"));
        field_->setFrame(false);
        field_->setFont(Fonts::system(12));
        restyle(field_, [field = field_, &theme] {
            field->setStyleSheet(
                QStringLiteral("QLineEdit { background: transparent; color: %1; border: none; }")
                    .arg(theme.ink.name()));
        });
        row->addWidget(field_, 1);
        // textEdited fires for the user's typing but not for QLineEdit::setText(), so text set by
        // the owner does not come back through the callback.
        connect(field_, &QLineEdit::textEdited, this, [this](const QString& text) {
            if (edited)
                edited(text);
        });
    }
}

int SearchBox::baseline() const {
    // The text is centred in the box, as its line edit and its snapshot label both draw it.
    const QFontMetrics metrics(Fonts::system(12));
    // In the box of 28, a font 15 high with an ascent of 12 gives 13 / 2 = 6, rounded down, plus
    // 12: a baseline at 18.
    return (height() - metrics.height()) / 2 + metrics.ascent();
}

void SearchBox::setText(const QString& text) {
    if (field_) {
        // Setting equal text would still move the cursor to the end and clear the undo history,
        // which would disturb someone typing.
        if (field_->text() != text)
            field_->setText(text);
        return;
    }
    still_->setText(text.isEmpty() ? QStringLiteral("Search") : text);
    QPalette palette = still_->palette();
    palette.setColor(QPalette::WindowText, text.isEmpty() ? theme_.stone : theme_.ink);
    still_->setPalette(palette);
    // The label shows the placeholder word when the text is empty, so the real text is kept in a
    // property for text() to return.
    still_->setProperty("shownText", text);
}

QString SearchBox::text() const {
    return field_ ? field_->text() : still_->property("shownText").toString();
}

void SearchBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    strokeRounded(painter, rect(), theme_.line, 3);
}

SidebarRow::SidebarRow(const QString& title, const Theme& theme, QWidget* parent)
    : QAbstractButton(parent), theme_(theme) {
    setText(title);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::NoFocus);
    setFixedHeight(28);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SidebarRow::setCount(int count) {
    count_ = count;
    update();
}

void SidebarRow::setActive(bool active) {
    active_ = active;
    update();
}

void SidebarRow::setIcon(const QString& symbol, const QColor& color) {
    symbol_ = symbol;
    symbolColor_ = color;
    update();
}

void SidebarRow::setDropHover(bool on) {
    dropHover_ = on;
    update();
}

QSize SidebarRow::sizeHint() const {
    return {200, 28};
}

void SidebarRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRectF area = rect();
    // Backgrounds are layered: the drop colour lies lowest, the active fill covers it, and the
    // hover plate comes last and only on inactive rows.
    if (dropHover_)
        fillRounded(painter, area, theme_.accentSoft, 3);
    if (active_)
        fillRounded(painter, area, theme_.chosen, 3);
    paintHoverPlate(painter, area, theme_, underMouse(), active_, 3);
    const QFont font = Fonts::system(13, active_ ? QFont::DemiBold : QFont::Normal);
    painter.setFont(font);
    const QFontMetrics metrics(font);
    const QString count = QString::number(count_);
    const int countWidth = metrics.horizontalAdvance(count);
    int x = indent_ + 10;
    if (!symbol_.isEmpty()) {
        painter.drawPixmap(QPointF(x, (height() - 11) / 2.0),
                           Symbols::pixmap(symbol_, 11, symbolColor_, devicePixelRatioF()));
        x += 11 + 7;
    }
    const int right = width() - 10;
    painter.setPen(active_ ? theme_.ink : theme_.muted);
    // The title gives way to the count: in a row 200 wide with no indent, an icon and a count 16
    // wide, x is 28 and the title gets 190 - 16 - 7 - 28 = 139. The lower bound of 0 covers rows
    // too narrow for any title.
    const QString title = metrics.elidedText(text(), Qt::ElideRight, std::max(0, right - countWidth - 7 - x));
    painter.drawText(QRect(x, 0, right - x, height()), Qt::AlignVCenter | Qt::AlignLeft, title);
    painter.setPen(theme_.stone);
    painter.drawText(QRect(x, 0, right - x, height()), Qt::AlignVCenter | Qt::AlignRight, count);
}

SectionLabel::SectionLabel(const QString& text, const Theme& theme, QWidget* parent)
    : QAbstractButton(parent), theme_(theme) {
    // Upper case is stored, not just drawn, so text() returns the capitals and sizeHint() measures
    // them.
    setText(text.toUpper());
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SectionLabel::setHighlighted(bool on) {
    highlighted_ = on;
    update();
}

void SectionLabel::setPadding(int leading, int trailing, int bottom) {
    leading_ = leading;
    trailing_ = trailing;
    bottom_ = bottom;
    // The padding is part of the size hint, so the layout has to ask again.
    updateGeometry();
    update();
}

QSize SectionLabel::sizeHint() const {
    // Font and letter spacing must match those in paintEvent(), or the fixed-size label would cut
    // its text or leave a gap.
    QFont font = Fonts::system(10, QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    const QFontMetrics metrics(font);
    return {metrics.horizontalAdvance(text()) + leading_ + trailing_, metrics.height() + bottom_};
}

void SectionLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QFont font = Fonts::system(10, QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    painter.setFont(font);
    painter.setPen(highlighted_ ? theme_.accent : theme_.stone);
    // Leaving out the bottom padding centres the text in the part above it, so that padding acts
    // as space below the label.
    painter.drawText(QRect(leading_, 0, width() - leading_ - trailing_, height() - bottom_),
                     Qt::AlignVCenter | Qt::AlignLeft, text());
}

SidebarRule::SidebarRule(const Theme& theme, QWidget* parent) : QWidget(parent), theme_(theme) {
    // Ten clear pixels and then the line, which is one pixel high at y 10.
    setFixedHeight(11);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SidebarRule::paintEvent(QPaintEvent*) {
    // The sidebar lays rules out without its 12-pixel side inset, so they run from edge to edge.
    QPainter(this).fillRect(QRect(0, 10, width(), 1), theme_.line);
}

} // namespace tessarin
