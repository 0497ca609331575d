/*
 * Supplies the parts a record panel is built from: plain and folding headings, hint text, a button
 * that opens a menu, and labelled fields. Both kinds of heading use headingFont and sectionRule,
 * so they look alike and their rules line up. Colours set through the restyle helpers follow a
 * theme switch, while painted widgets read the theme at each paint. For a snapshot the widgets
 * skip what needs time or input, such as the turning chevron and the menu.
 */
#include "TessarinUI/Shared/RecordPanel.h"

#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/MenuMnemonics.h"
#include "TessarinUI/Kit/OverhangingRule.h"
#include "TessarinUI/Kit/Symbols.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Kit/ThemeRestyle.h"
#include "TessarinUI/Kit/Tooltip.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace tessarin {

namespace {

QFont headingFont() {
    QFont font = Fonts::system(10, QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    return font;
}

// Heading, then the rule 12 points below it, 16 points above the whole; the rule runs across the
// panel's inset to its edges.
QVBoxLayout* sectionRule(QWidget* owner, QWidget* heading, const Theme& theme) {
    // The layout is installed on `owner`, which must not have one yet, and the heading becomes its
    // child.
    auto* stack = new QVBoxLayout(owner);
    stack->setContentsMargins(0, 16, 0, 0);
    stack->setSpacing(12);
    stack->addWidget(heading);
    stack->addWidget(new OverhangingRule(theme, Theme::panelInset, owner));
    return stack;
}

} // namespace

RecordSection::RecordSection(const QString& text, const ViewEnv& env, QWidget* parent) : QWidget(parent) {
    label_ = new QLabel(text.toUpper(), this);
    label_->setFont(headingFont());
    restyle(label_, [this, env] {
        label_->setStyleSheet(QStringLiteral("color: %1").arg(env.colors().stone.name()));
    });
    sectionRule(this, label_, env.colors());
}

QString RecordSection::text() const {
    // The heading as shown, in capitals, not the text that was passed in.
    return label_->text();
}

// The clickable heading line. turn_ is the chevron's angle in degrees: 0 points down for an open
// section, -90 points right for a folded one.
class FoldingRecordSection::Row : public QAbstractButton {
public:
    Row(const QString& text, bool open, const ViewEnv& env, QWidget* parent)
        : QAbstractButton(parent), env_(env), turn_(open ? 0 : -90) {
        setText(text.toUpper());
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setFixedHeight(QFontMetrics(headingFont()).height() + 2);
    }
    void turnTo(bool open) {
        const double target = open ? 0 : -90;
        // A snapshot is drawn at once, so the chevron takes its final angle without an animation.
        if (env_.isSnapshot) {
            turn_ = target;
            update();
            return;
        }
        auto* animation = new QVariantAnimation(this);
        animation->setDuration(200);
        animation->setEasingCurve(QEasingCurve::InOutQuad);
        // Starts from the angle now shown, so a click in the middle of a turn does not make the
        // chevron jump.
        animation->setStartValue(turn_);
        animation->setEndValue(target);
        connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            turn_ = value.toDouble();
            update();
        });
        animation->start(QAbstractAnimation::DeleteWhenStopped);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const Theme& theme = env_.colors();
        p.setFont(headingFont());
        p.setPen(theme.stone);
        p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, text());
        const QPixmap chevron =
            Symbols::pixmap(QStringLiteral("chevron.down"), 10, theme.stone, devicePixelRatioF());
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // The origin moves to the chevron's centre so that it turns about itself. In a row 200
        // wide the centre is at 195, and the 10-point picture drawn from -5 reaches from 190 to
        // 200, flush with the right edge.
        p.translate(width() - 5, height() / 2.0);
        p.rotate(turn_);
        p.drawPixmap(QPointF(-5, -5), chevron);
    }

private:
    ViewEnv env_;
    double turn_;
};

FoldingRecordSection::FoldingRecordSection(const QString& text, bool open, std::function<void(bool)> setOpen,
                                           const ViewEnv& env, QWidget* parent)
    : QWidget(parent), text_(text), open_(open), setOpen_(std::move(setOpen)) {
    row_ = new Row(text, open, env, this);
    sectionRule(this, row_, env.colors());
    tooltip_ = Tooltip::attach(row_, tooltipText(), env.isSnapshot);
    connect(row_, &QAbstractButton::clicked, this, [this] { click(); });
}

QString FoldingRecordSection::tooltipText() const {
    const QString lower = text_.toLower();
    return open_ ? QStringLiteral("Fold ") + lower + QStringLiteral(" away")
                 : QStringLiteral("Show ") + lower;
}

void FoldingRecordSection::click() {
    // The state flips first because tooltipText() reads it. The owner is told last, when the
    // heading already shows the new state; hiding or showing the content is left to setOpen_.
    open_ = !open_;
    row_->turnTo(open_);
    tooltip_->setText(tooltipText());
    if (setOpen_)
        setOpen_(open_);
}

Hint::Hint(const QString& text, const ViewEnv& env, std::optional<QColor> color, QWidget* parent)
    : QLabel(text, parent) {
    setUp();
    // A given colour is fixed; the theme's stone follows a switch.
    if (color)
        setStyleSheet(QStringLiteral("color: %1").arg(color->name()));
    else
        restyleTextColor(this, env.colors(), &Theme::stone);
}

Hint::Hint(const QString& text, const ViewEnv& env, QColor Theme::*color, QWidget* parent)
    : QLabel(text, parent) {
    setUp();
    restyleTextColor(this, env.colors(), color);
}

void Hint::setUp() {
    setWordWrap(true);
    setFont(Fonts::system(11));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
}

ChoiceBox::ChoiceBox(const QString& title, Content content, const ViewEnv& env, QWidget* parent)
    : QAbstractButton(parent), content_(std::move(content)), env_(env) {
    setText(title);
    setFixedHeight(24);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    // Reached with Tab but not by clicking, so a click on the box does not take the focus from a
    // text field.
    setFocusPolicy(Qt::TabFocus);
    if (!env.isSnapshot)
        connect(this, &QAbstractButton::clicked, this, [this] { open(); });
}

QSize ChoiceBox::sizeHint() const {
    // Text 80 wide asks for 106. paintEvent keeps 25 of that for margins and chevron, which leaves
    // 81, so at this width the text is not cut.
    return {QFontMetrics(Fonts::system(12)).horizontalAdvance(text()) + 12 + 4 + 10, 24};
}

QSize ChoiceBox::minimumSizeHint() const {
    return {60, 24};
}

// Fills a new menu on each call, so `content_` runs for every opening. The menu has no parent, and
// the caller has to see to its deletion.
QMenu* ChoiceBox::buildMenu() {
    auto* menu = new QMenu;
    if (content_)
        content_(*menu);
    giveMnemonics(menu);
    return menu;
}

void ChoiceBox::open() {
    QMenu* menu = buildMenu();
    // popup() returns while the menu is still open, so the parentless menu must delete itself when
    // it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setMinimumWidth(width());
    menu->popup(mapToGlobal(QPoint(0, height())));
}

void ChoiceBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Theme& theme = env_.colors();
    QPainterPath face;
    // The half-pixel inset puts the one-wide outline on whole pixels and keeps it inside the
    // widget.
    face.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    if (isDown()) {
        QColor plate = theme.ink;
        plate.setAlphaF(0.08);
        p.fillPath(face, plate);
    }
    p.setPen(QPen(theme.line, 1));
    p.drawPath(face);
    p.setFont(Fonts::system(12));
    p.setPen(theme.ink);
    // Leaves 6 on the left and 19 on the right: margin, chevron and a gap of 4. A box 100 wide has
    // 75 for its text, from 6 to 81, and the chevron is centred at 89.5.
    const QRect textArea = rect().adjusted(6, 0, -6 - 9 - 4, 0);
    const QString shown = env_.isSnapshot
                              ? text()
                              : QFontMetrics(p.font()).elidedText(text(), Qt::ElideRight, textArea.width());
    p.drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter, shown);
    // The double chevron: one pointing up over one pointing down.
    const double x = width() - 6 - 4.5;
    const double y = height() / 2.0;
    p.setPen(QPen(theme.stone, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF{{x - 3, y - 1.5}, {x, y - 4.5}, {x + 3, y - 1.5}});
    p.drawPolyline(QPolygonF{{x - 3, y + 1.5}, {x, y + 4.5}, {x + 3, y + 1.5}});
}

QWidget* labelledField(const QString& label, bool required, QWidget* content, const ViewEnv& env,
                       QWidget* parent) {
    QWidget* field = column(4, parent);
    auto* title = new QLabel(field);
    const Theme& theme = env.colors();
    title->setTextFormat(Qt::RichText);
    title->setFont(Fonts::system(11, QFont::Medium));
    restyle(title,
            [title, &theme] { title->setStyleSheet(QStringLiteral("color: %1").arg(theme.muted.name())); });
    title->setObjectName(QStringLiteral("fieldLabel"));
    field->layout()->addWidget(title);
    // The field takes over `content`, which is deleted with it from now on.
    content->setParent(field);
    field->layout()->addWidget(content);
    setFieldLabel(field, label, required, env);
    return field;
}

void setFieldLabel(QWidget* field, const QString& label, bool required, const ViewEnv& env) {
    // The label is shown as rich text, so it is escaped: in "Size <cm>" the last part would
    // otherwise be read as a tag and vanish.
    QString html = label.toHtmlEscaped();
    if (required)
        html += QStringLiteral("<span style=\"color:%1\"> ★</span>").arg(env.colors().accent.name());
    // `field` must come from labelledField, since the result is used without a null check. Looking
    // at direct children only keeps a labelled field nested in the content from being found
    // instead.
    field->findChild<QLabel*>(QStringLiteral("fieldLabel"), Qt::FindDirectChildrenOnly)->setText(html);
}

void discard(QWidget* view) {
    // Hiding the focused field would hand the focus on to the next field, and the scroll area around
    // the panel would scroll to that one: the user's next click would land on another field.
    if (QWidget* focused = QApplication::focusWidget(); focused && view->isAncestorOf(focused))
        focused->clearFocus();
    view->hide();
    // Hidden now but deleted later, so a view can be discarded from a handler of one of its own
    // widgets.
    view->deleteLater();
}

// An empty widget with a vertical layout and no margins; callers add their content through
// layout().
QWidget* column(int spacing, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* stack = new QVBoxLayout(box);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(spacing);
    return box;
}

} // namespace tessarin
