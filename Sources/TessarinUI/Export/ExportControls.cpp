/*
 * Supplies the hand-painted widgets and the label makers for the export views. The choice rows
 * share a base that holds the title and an on mark, but a click does not change that mark: it
 * calls the function given at construction, and the mark moves when setOn is called. Size hints
 * and paint methods use the same figures for mark, gap and text, so a change in one needs the same
 * change in the other.
 */
#include "TessarinUI/Export/ExportControls.h"

#include "TessarinUI/Kit/CheckBox.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Kit/ThemeRestyle.h"

#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>

namespace tessarin {

namespace {

constexpr int kMarkGap = 7;

} // namespace

ExportChoiceRow::ExportChoiceRow(const QString& title, int size, bool on, bool disabled, QWidget* parent)
    : QAbstractButton(parent), on_(on) {
    setText(title);
    setFont(Fonts::system(size));
    setEnabled(!disabled);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(title);
}

void ExportChoiceRow::setOn(bool on) {
    if (on_ == on)
        return;
    on_ = on;
    update();
}

void ExportChoiceRow::setTitle(const QString& title) {
    if (text() == title)
        return;
    setText(title);
    setAccessibleName(title);
    updateGeometry();
}

RadioRow::RadioRow(const QString& title, bool on, bool disabled, const Theme& theme,
                   std::function<void()> action, QWidget* parent)
    : ExportChoiceRow(title, 12, on, disabled, parent), theme_(theme) {
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
}

QSize RadioRow::sizeHint() const {
    const QFontMetrics metrics(font());
    // Mark, gap, text and 2 spare pixels: a title 80 wide asks for 12 + 7 + 80 + 2 = 101. The
    // height never falls below 18, however small the font.
    return {12 + kMarkGap + metrics.horizontalAdvance(text()) + 2, std::max(18, metrics.height() + 2)};
}

void RadioRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The 1.2 pen reaches 0.6 past the 10.5 ring on each side, so the inset of 0.75 keeps it
    // within 12 pixels. In a row 18 high the ring starts at y 3.75 and the dot is centred on (6,
    // 9).
    const QRectF ring(0.75, (height() - 12) / 2.0 + 0.75, 10.5, 10.5);
    const QColor markColor = on_ ? theme_.ink : theme_.stone;
    painter.setPen(QPen(markColor, 1.2));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(ring);
    if (on_) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(markColor);
        painter.drawEllipse(ring.center(), 3.0, 3.0);
    }
    painter.setPen(isEnabled() ? theme_.ink : theme_.stone);
    painter.setFont(font());
    painter.drawText(QRect(12 + kMarkGap, 0, width() - 12 - kMarkGap, height()),
                     Qt::AlignVCenter | Qt::AlignLeft, text());
}

CheckRow::CheckRow(const QString& label, int labelSize, bool on, bool disabled, const Theme& theme,
                   std::function<void(bool)> flip, QWidget* parent)
    : ExportChoiceRow(label, labelSize, on, disabled, parent), theme_(theme) {
    // on_ is read at the moment of the click, so flip gets the opposite of what the row shows
    // then; on_ itself stays as it is until setOn is called.
    connect(this, &QAbstractButton::clicked, this, [this, flip = std::move(flip)] { flip(!on_); });
}

QSize CheckRow::sizeHint() const {
    const QFontMetrics metrics(font());
    return {13 + kMarkGap + metrics.horizontalAdvance(text()) + 2, std::max(18, metrics.height() + 2)};
}

void CheckRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Fades mark and label together, whereas RadioRow dims its label alone.
    if (!isEnabled())
        painter.setOpacity(0.5);
    const QRectF box(0.5, (height() - 13) / 2.0, 13, 13);
    paintCheckMark(painter, box, on_ ? CheckMark::on : CheckMark::off, on_ ? theme_.ink : theme_.stone);
    painter.setPen(theme_.ink);
    painter.setFont(font());
    painter.drawText(QRect(13 + kMarkGap, 0, width() - 13 - kMarkGap, height()),
                     Qt::AlignVCenter | Qt::AlignLeft, text());
}

ExportStepTitle::ExportStepTitle(int number, const QString& title, const Theme& theme, QWidget* parent)
    : QWidget(parent), theme_(theme), number_(number), title_(title) {
    setAccessibleName(title);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

QSize ExportStepTitle::sizeHint() const {
    // Has to be the font the title is painted with, or the width would not fit it. Disc and gap,
    // 20 + 8, give the 28 where paintEvent starts the title.
    const QFontMetrics metrics(Fonts::system(17, QFont::DemiBold));
    return {20 + 8 + metrics.horizontalAdvance(title_) + 2, std::max(22, metrics.height())};
}

void ExportStepTitle::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF disc(0, (height() - 20) / 2.0, 20, 20);
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme_.selected);
    painter.drawEllipse(disc);
    painter.setPen(theme_.onSelected);
    painter.setFont(Fonts::system(11, QFont::Bold));
    painter.drawText(disc, Qt::AlignCenter, QLocale().toString(number_));
    painter.setPen(theme_.ink);
    painter.setFont(Fonts::system(17, QFont::DemiBold));
    painter.drawText(QRect(28, 0, width() - 28, height()), Qt::AlignVCenter | Qt::AlignLeft, title_);
}

ExportCard::ExportCard(const Theme& theme, QWidget* parent) : QWidget(parent), theme_(theme) {}

void ExportCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(theme_.line, 0.5));
    painter.setBrush(theme_.plate);
    // Half of the 0.5 pen lies outside its path, so an inset of 0.25 keeps the hairline from being
    // clipped at the edge.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25), 6, 6);
}

MiddleCutLine::MiddleCutLine(const QString& text, int size, const QColor& color, QWidget* parent)
    : QWidget(parent), text_(text), color_(color) {
    setFont(Fonts::system(size));
    setAccessibleName(text);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void MiddleCutLine::setColor(const QColor& color) {
    if (color_ == color)
        return;
    color_ = color;
    update();
}

void MiddleCutLine::setText(const QString& text) {
    if (text_ == text)
        return;
    text_ = text;
    setAccessibleName(text);
    // A new text changes the width asked for, so the layout must be told as well; setColor gets by
    // with a repaint.
    updateGeometry();
    update();
}

QSize MiddleCutLine::sizeHint() const {
    const QMargins margins = contentsMargins();
    // The margins count because ContentsEntry uses the left one as its indent: 100 pixels of text
    // indented by 28 ask for 130.
    return {QFontMetrics(font()).horizontalAdvance(text_) + margins.left() + margins.right() + 2,
            QFontMetrics(font()).height() + margins.top() + margins.bottom()};
}

QSize MiddleCutLine::minimumSizeHint() const {
    // Lets a layout squeeze the line far below the width of its text, down to 24 pixels past the
    // left margin; paintEvent cuts what no longer fits.
    return {contentsMargins().left() + 24, sizeHint().height()};
}

void MiddleCutLine::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(color_);
    painter.setFont(font());
    const QRect area = contentsRect();
    // Cutting in the middle keeps the start and the end, so a long filename still shows its
    // extension.
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(font()).elidedText(text_, Qt::ElideMiddle, area.width()));
}

namespace exportText {

QLabel* make(const QString& text, int size, const QColor& color, QWidget* parent, QFont::Weight weight,
             bool oneLine) {
    auto* label = new QLabel(text, parent);
    label->setFont(Fonts::system(size, weight));
    label->setWordWrap(!oneLine);
    // Without this QLabel would guess the format and could read a text with tags in it as markup.
    label->setTextFormat(Qt::PlainText);
    setColor(label, color);
    return label;
}

QLabel* make(const QString& text, int size, const Theme& theme, QColor Theme::*color, QWidget* parent,
             QFont::Weight weight, bool oneLine) {
    QLabel* label = make(text, size, theme.*color, parent, weight, oneLine);
    // Passing the Theme member instead of a colour value lets the colour be looked up in the theme
    // again, which the overload above cannot do.
    restylePalette(label, QPalette::WindowText, theme, color);
    return label;
}

void setColor(QLabel* label, const QColor& color) {
    setPaletteColor(label, QPalette::WindowText, color);
}

QLabel* section(const QString& title, const Theme& theme, QWidget* parent) {
    QLabel* label = make(title.toUpper(), 10, theme, &Theme::stone, parent, QFont::DemiBold, true);
    // font() gives a read-only reference, so the spacing goes on a copy that is then set back.
    QFont font = label->font();
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    label->setFont(font);
    label->setContentsMargins(0, 10, 0, 0);
    return label;
}

} // namespace exportText

} // namespace tessarin
