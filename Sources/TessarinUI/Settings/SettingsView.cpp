/*
 * Builds the settings window: a sidebar with a row per pane, and beside it a header and a
 * scrolling form for the chosen one. The choice lives in the user defaults, not in a member:
 * select() writes it there and showSelected() reads it back to mark the row, set the header and
 * build the form. The constructor ends with showSelected(), so the window opens on the stored
 * pane. Another part of the program can ask for a pane through WindowState, and takeFocusRequest()
 * turns that into an ordinary select().
 */
#include "TessarinUI/Settings/SettingsView.h"

#include "TessarinCore/Settings/UserDefaults.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/Symbols.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Kit/ThemeRestyle.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Window/WindowState.h"
#include "TessarinUI/Settings/SettingsPanes.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <algorithm>

namespace tessarin {

namespace {

// The chosen pane is stored under this key as the text toString() gives, so a change to those
// texts would lose the stored choice.
const QString paneKey = QStringLiteral("settings.pane");

// One pane in the sidebar: its symbol and title, on the selection colour when chosen.
class PaneRow : public QAbstractButton {
public:
    // The title is also set as the button's text, which minimumSizeHint() measures and
    // paintEvent() draws.
    PaneRow(SettingsPane pane, const Theme& theme, QWidget* parent)
        : QAbstractButton(parent), pane_(pane), theme_(theme) {
        setText(title(pane));
        setFixedHeight(27);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(title(pane));
    }
    // Room for the title in the chosen row's heavier weight, so choosing a row never cuts it.
    QSize minimumSizeHint() const override {
        // A title 100 pixels wide in the heavier weight asks for 39 + 100 + 10 = 149 pixels. The
        // font has to match the one paintEvent() uses for a chosen row.
        return QSize(textLeft + QFontMetrics(Fonts::system(13, QFont::DemiBold)).horizontalAdvance(text()) +
                         textRight,
                     27);
    }
    QSize sizeHint() const override { return minimumSizeHint(); }
    void setChosen(bool chosen) {
        chosen_ = chosen;
        // Being chosen otherwise shows only in the painting, so the description passes it on to
        // screen readers.
        setAccessibleDescription(chosen ? QStringLiteral("selected") : QString());
        update();
    }

protected:
    // The base class paints nothing itself, so the whole row is drawn here, the plate first so
    // that the symbol and title lie on top.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (chosen_) {
            QColor plate = Theme::selection;
            plate.setAlphaF(0.16);
            QPainterPath shape;
            shape.addRoundedRect(QRectF(rect()), 6, 6);
            p.fillPath(shape, plate);
        }
        const QPixmap icon = Symbols::pixmap(symbol(pane_), 14, theme_.ink, devicePixelRatioF());
        // The 14-pixel symbol is centred in a slot 20 wide that starts at 10, so it lands at x =
        // 13; in a row 27 high, y is 6.5.
        p.drawPixmap(QPointF(10 + (20 - 14) / 2.0, (height() - 14) / 2.0), icon);
        p.setFont(Fonts::system(13, chosen_ ? QFont::DemiBold : QFont::Normal));
        p.setPen(theme_.ink);
        p.drawText(QRectF(textLeft, 0, width() - textLeft - textRight, height()),
                   Qt::AlignVCenter | Qt::AlignLeft, text());
    }

private:
    // The left margin, the symbol's slot and the gap after it, 39 in all. Painting and measuring
    // share both constants, so the title gets the room that was asked for.
    static constexpr int textLeft = 10 + 20 + 9;
    static constexpr int textRight = 10;

    SettingsPane pane_;
    const Theme& theme_;
    bool chosen_ = false;
};

} // namespace

SettingsView::SettingsView(AppModel& model, UserDefaults& defaults, const Theme& theme, Actions actions,
                           QWidget* parent)
    : QWidget(parent), model_(model), defaults_(defaults), actions_(std::move(actions)), theme_(theme) {
    setWindowTitle(QStringLiteral("Settings"));
    setObjectName(QStringLiteral("settings"));
    setFixedSize(860, 620);
    setAutoFillBackground(true);
    restylePalette(this, QPalette::Window, theme_, &Theme::ground);

    auto* columns = new QHBoxLayout(this);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(0);

    auto* sidebarScroll = new QScrollArea(this);
    sidebarScroll->setFixedWidth(236);
    sidebarScroll->setFrameShape(QFrame::NoFrame);
    sidebarScroll->setWidgetResizable(true);
    auto* sidebar = new QWidget;
    sidebar->setObjectName(QStringLiteral("settingsSidebar"));
    // The style names the widget by its object name, so the background does not spread to the
    // headings and rows inside it.
    restyle(sidebar, [this, sidebar, sidebarScroll] {
        QColor under = theme_.sunken;
        under.setAlphaF(0.35);
        sidebar->setStyleSheet(
            QStringLiteral("#settingsSidebar { background: %1; }").arg(under.name(QColor::HexArgb)));
        sidebarScroll->setStyleSheet(
            QStringLiteral("QScrollArea { background: %1; }").arg(under.name(QColor::HexArgb)));
    });
    auto* list = new QVBoxLayout(sidebar);
    list->setContentsMargins(10, 10, 10, 10);
    list->setSpacing(2);
    bool first = true;
    for (const SettingsGroup& group : settingsGroups()) {
        list->addSpacing(first ? 2 : 10);
        first = false;
        auto* heading = new QLabel(group.title, sidebar);
        heading->setFont(Fonts::system(11, QFont::DemiBold));
        restyle(heading, [this, heading] {
            heading->setStyleSheet(QStringLiteral("color: %1;").arg(theme_.muted.name()));
        });
        list->addWidget(heading);
        for (SettingsPane pane : group.panes) {
            auto* row = new PaneRow(pane, theme_, sidebar);
            // The pane is captured by value, as the loop variable is gone by the time a row is
            // clicked.
            connect(row, &QAbstractButton::clicked, this, [this, pane] { select(pane); });
            rows_[pane] = row;
            list->addWidget(row);
        }
    }
    list->addStretch(1);
    // The bundled font sets titles wider than the sidebar's usual width allows for the longest one.
    int widest = 0;
    // Measured after all the rows exist, because one fixed width has to serve the longest title.
    for (const auto& [pane, row] : rows_)
        widest = std::max(widest, row->minimumSizeHint().width());
    const QMargins margins = list->contentsMargins();
    // With the margins of 10 on each side, a widest row of 230 gives 250, while one of 200 keeps
    // the usual 236.
    sidebarScroll->setFixedWidth(std::max(236, widest + margins.left() + margins.right()));
    sidebarScroll->setWidget(sidebar);
    columns->addWidget(sidebarScroll);

    auto* divider = new QFrame(this);
    divider->setFixedWidth(1);
    restyle(divider, [this, divider] {
        divider->setStyleSheet(QStringLiteral("background: %1;").arg(theme_.line.name(QColor::HexArgb)));
    });
    columns->addWidget(divider);

    auto* right = new QWidget(this);
    right->setObjectName(QStringLiteral("settingsRight"));
    restyle(right, [this, right] {
        right->setStyleSheet(QStringLiteral("#settingsRight { background: %1; }").arg(theme_.sunken.name()));
    });
    auto* stack = new QVBoxLayout(right);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    auto* header = new QWidget(right);
    auto* headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(28, 22, 28, 4);
    headerColumn->setSpacing(6);
    auto* titleLine = new QHBoxLayout;
    titleLine->setSpacing(10);
    symbol_ = new QLabel(header);
    // The symbol is a pixmap drawn in the ink colour, so new colours mean drawing it again; a
    // style sheet would not recolour it.
    restyle(symbol_, [this] { showSymbol(); });
    title_ = new QLabel(header);
    title_->setObjectName(QStringLiteral("settingsTitle"));
    title_->setFont(Fonts::system(20, QFont::DemiBold));
    restyle(title_, [this] { title_->setStyleSheet(QStringLiteral("color: %1;").arg(theme_.ink.name())); });
    titleLine->addWidget(symbol_);
    titleLine->addWidget(title_);
    titleLine->addStretch(1);
    headerColumn->addLayout(titleLine);
    blurb_ = new QLabel(header);
    blurb_->setWordWrap(true);
    blurb_->setFont(Fonts::system(12));
    restyle(blurb_, [this] { blurb_->setStyleSheet(QStringLiteral("color: %1;").arg(theme_.muted.name())); });
    headerColumn->addWidget(blurb_);
    stack->addWidget(header);

    form_ = new QScrollArea(right);
    form_->setFrameShape(QFrame::NoFrame);
    form_->setWidgetResizable(true);
    form_->setObjectName(QStringLiteral("settingsForm"));
    form_->viewport()->setObjectName(QStringLiteral("settingsFormViewport"));
    // QScrollArea makes its widget fill its own background, so the form, the viewport and the
    // content are all made transparent to let the colour of the right side through. The last name
    // is the one makeContent() gives.
    form_->setStyleSheet(QStringLiteral(
        "#settingsForm, #settingsFormViewport, #settingsPaneContent { background: transparent; }"));
    stack->addWidget(form_, 1);
    columns->addWidget(right, 1);

    // Covers a request made while the window is already open, when no show event follows;
    // showEvent() covers one made before.
    connect(&model_.part<WindowState>(), &WindowState::changed, this, [this](WindowState::Field field) {
        if (field == WindowState::Field::settingsFocus)
            takeFocusRequest();
    });
    // Comes after everything else because it uses the rows, the header labels and the form.
    showSelected();
}

void SettingsView::showSymbol() {
    symbol_->setPixmap(Symbols::pixmap(symbol(selectedPane()), 20, theme_.ink, devicePixelRatioF()));
}

// Reads the defaults on each call, so there is no second copy to keep in step. Stored text that
// names no pane gives the account pane.
SettingsPane SettingsView::selectedPane() const {
    return settingsPaneFromString(defaults_.text(paneKey).value_or(QString()))
        .value_or(SettingsPane::account);
}

// The value has to be stored first, since showSelected() takes the pane from the defaults and
// would otherwise show the former one.
void SettingsView::select(SettingsPane pane) {
    defaults_.setValue(paneKey, toString(pane));
    showSelected();
}

void SettingsView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    takeFocusRequest();
}

// The request is cleared once it is met, so showing the window later does not pull the user back
// to that pane. If the clearing is itself signalled as a change, the nested call finds nothing
// asked for and returns.
void SettingsView::takeFocusRequest() {
    const std::optional<SettingsPane> asked = model_.part<WindowState>().settingsFocus();
    if (!asked)
        return;
    select(*asked);
    model_.part<WindowState>().setSettingsFocus(std::nullopt);
}

void SettingsView::showSelected() {
    const SettingsPane pane = selectedPane();
    // The cast holds because the constructor puts only PaneRow objects into rows_. Every row is
    // set, which also takes the mark off the one chosen before.
    for (const auto& [each, row] : rows_)
        static_cast<PaneRow*>(row)->setChosen(each == pane);
    showSymbol();
    title_->setText(title(pane));
    blurb_->setText(blurb(pane));
    // Each pane's controls are made afresh when it is chosen, so that they read the state of now.
    content_ = makeContent(pane);
    // The scroll area takes ownership of the new content and deletes the old at once, so input not
    // yet stored by the former pane's controls is gone. Choosing the same pane again rebuilds it
    // too.
    form_->setWidget(content_);
}

// The content is made without a parent; showSelected() hands it to the scroll area, which then
// owns it.
QWidget* SettingsView::makeContent(SettingsPane pane) {
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("settingsPaneContent"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(28, 14, 28, 22);
    column->setSpacing(14);
    // Holds references to the model, the defaults and the theme but copies of the two functions,
    // and lasts only until this method returns.
    const PaneContext context{model_, defaults_, theme_, actions_.openProblemReport, actions_.setTheme};
    addPaneContent(pane, context, *column);
    // Takes up the height left over, so a short pane's sections stay at the top instead of
    // spreading out.
    column->addStretch(1);
    return content;
}

} // namespace tessarin
