/*
 * Draws the buttons of the measure panel's cards by hand and builds the cards, labels and rows
 * that hold them. Both button kinds have a fixed size policy, so their size hint is the size a
 * layout gives them. A card stacks what it is given in a column and places its rule itself on each
 * resize. The label helpers build on one another: the plain one sets font and colour, the themed
 * one adds restyling, and titles, headings and hints adjust the result. Labels and rows come back
 * without a parent, so the caller has to put them in a layout or under a widget.
 */
#include "TessarinUI/Measure/MeasureTabParts.h"

#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/MenuMnemonics.h"
#include "TessarinUI/Kit/MenuText.h"
#include "TessarinUI/Kit/OverhangingRule.h"
#include "TessarinUI/Kit/Symbols.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Kit/ThemeRestyle.h"
#include "TessarinUI/Kit/Tooltip.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace tessarin {

CardButton::CardButton(const QString& title, bool prominent, const ViewEnv& env, QWidget* parent)
    : QAbstractButton(parent), env_(env), prominent_(prominent) {
    setText(title);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// A repaint is enough, because the size hint depends on the text alone and not on prominence.
void CardButton::setProminent(bool prominent) {
    prominent_ = prominent;
    update();
}

// Leaves 12 to each side of the caption, measured in the same font that paintEvent draws with; a
// change to one font needs the other changed too.
QSize CardButton::sizeHint() const {
    return {QFontMetrics(Fonts::system(12, QFont::Medium)).horizontalAdvance(text()) + 24, 26};
}

void CardButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Theme& theme = env_.colors();
    // The half-pixel inset keeps the 1-wide outline inside the widget, where it would otherwise be
    // cut off at the edges.
    const QRectF face = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double opacity = isEnabled() ? 1.0 : 0.45;
    // Set before any drawing, so fill, outline and caption of a disabled button all fade together.
    p.setOpacity(opacity);
    if (prominent_) {
        p.setPen(Qt::NoPen);
        p.setBrush(isDown() ? theme.accent.darker(115) : theme.accent);
    } else {
        p.setPen(QPen(theme.lineStrong, 1));
        p.setBrush(isDown() ? theme.chosen : theme.plate);
    }
    p.drawRoundedRect(face, 5, 5);
    p.setPen(prominent_ ? QColor(Qt::white) : theme.ink);
    p.setFont(Fonts::system(12, QFont::Medium));
    p.drawText(rect(), Qt::AlignCenter, text());
}

// Picking an entry only reports its index through `picked`; the button never changes its own text,
// so its owner has to set the text that shows the choice.
CardChoice::CardChoice(std::vector<QString> entries, int width, const ViewEnv& env, QWidget* parent)
    : QAbstractButton(parent), entries_(std::move(entries)), width_(width), env_(env) {
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [this] { openMenu(); });
}

QSize CardChoice::sizeHint() const {
    return {width_, 26};
}

// The menu lives on its own and calls a copy of `picked`: a choice may rebuild the card that holds
// this button while the menu is still closing.
void CardChoice::openMenu() {
    // Without a parent the menu outlives this button, and WA_DeleteOnClose is then what frees it.
    auto* menu = new QMenu;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const std::function<void(int)> onPick = picked;
    // The menu is the context object of each action, and the index is captured by value, so the
    // handler reads nothing from this button.
    for (size_t i = 0; i < entries_.size(); ++i)
        menu->addAction(menuText(entries_[i]), menu, [onPick, i] {
            if (onPick)
                onPick(int(i));
        });
    giveMnemonics(menu);
    menu->popup(mapToGlobal(QPoint(0, height())));
}

void CardChoice::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Theme& theme = env_.colors();
    p.setPen(QPen(theme.line, 1));
    p.setBrush(theme.plate);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    p.setPen(theme.ink);
    p.setFont(Fonts::system(12));
    // The text starts 9 from the left and stops 24 before the right edge, which is where the 33
    // comes from: a button 120 wide elides its text at 87, clear of the chevron that begins at
    // 102.
    p.drawText(rect().adjusted(9, 0, -24, 0), Qt::AlignVCenter | Qt::AlignLeft,
               QFontMetrics(Fonts::system(12)).elidedText(text(), Qt::ElideRight, width() - 33));
    p.drawPixmap(QPointF(width() - 18, (height() - 10) / 2.0),
                 Symbols::pixmap(QStringLiteral("chevron.down"), 10, theme.muted, devicePixelRatioF()));
}

// The panel's inner margin, which the rule above a card runs across.
constexpr int panelInset = 18;

Card::Card(const ViewEnv& env, QWidget* parent) : QWidget(parent), env_(env) {
    // Takes the tab's width even when a row of it is wider, so that its wrapped text is measured at
    // the width it is shown at.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* column = new QVBoxLayout(this);
    // The top margin is 16 above the rule, 1 for the rule and 12 below it, so the first row starts
    // at 29. The 16 and the 1 must match the geometry set in resizeEvent.
    column->setContentsMargins(0, 16 + 1 + 12, 0, 0);
    column->setSpacing(8);
    rule_ = new OverhangingRule(env.colors(), panelInset, this);
}

// Buttons keep their size at the left; text and rows take the card's whole width, so that wrapping
// text and wrapping rows of buttons get the height they need.
void Card::add(QWidget* row) {
    const bool button = qobject_cast<QAbstractButton*>(row) != nullptr;
    static_cast<QVBoxLayout*>(layout())->addWidget(row, 0, button ? Qt::AlignLeft : Qt::Alignment());
}

// The card's layout takes ownership of the row, and the widgets in it become children of the card.
void Card::add(QLayout* row) {
    static_cast<QVBoxLayout*>(layout())->addLayout(row);
}

// The rule is not in the column layout, so nothing else would move it or widen it when the card's
// width changes.
void Card::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    rule_->setGeometry(0, 16, width(), 1);
}

namespace MeasureTabText {

// Plain text format shows characters such as < and & as they are, instead of letting the label
// detect markup in a caption.
QLabel* text(const QString& text, int pixelSize, const QColor& color, bool bold) {
    auto* label = new QLabel(text);
    label->setFont(Fonts::system(pixelSize, bold ? QFont::DemiBold : QFont::Normal));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Takes a pointer to a Theme member instead of a colour, so that the colour can be looked up again
// in another theme.
QLabel* text(const QString& caption, int pixelSize, const Theme& theme, QColor Theme::*color, bool bold) {
    QLabel* label = text(caption, pixelSize, theme.*color, bold);
    restylePalette(label, QPalette::WindowText, theme, color);
    return label;
}

// Unlike heading, this leaves the case of the caption alone, so callers pass it in upper case
// already.
QLabel* title(const QString& caption, const QString& help, const ViewEnv& env) {
    QLabel* label = text(caption, 10, env.colors(), &Theme::stone, true);
    QFont font = label->font();
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    label->setFont(font);
    Tooltip::attach(label, help, env.isSnapshot);
    return label;
}

QLabel* heading(const QString& caption, const ViewEnv& env) {
    QLabel* label = text(caption.toUpper(), 11, env.colors(), &Theme::muted, true);
    QFont font = label->font();
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    label->setFont(font);
    return label;
}

QLabel* hint(const QString& caption, const ViewEnv& env, QColor Theme::*color) {
    QLabel* label = text(caption, 11, env.colors(), color);
    label->setWordWrap(true);
    return label;
}

QLabel* hint(const QString& caption, const QColor& color) {
    QLabel* label = text(caption, 11, color);
    label->setWordWrap(true);
    return label;
}

// The closing stretch takes the spare width, which keeps the widgets together at the left instead
// of spread over the row.
QHBoxLayout* row(std::initializer_list<QWidget*> widgets, int gap) {
    auto* line = new QHBoxLayout;
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(gap);
    for (QWidget* widget : widgets)
        line->addWidget(widget, 0, Qt::AlignVCenter);
    line->addStretch(1);
    return line;
}

} // namespace MeasureTabText

} // namespace tessarin
