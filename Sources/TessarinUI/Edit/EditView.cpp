/*
 * Shows the open object as a stage above the filmstrip, with a panel of tabs at the side. Model
 * changes queue refresh(), which notes what is wanted, has it read on a background lane and passes
 * the result to rebuild(); a snapshot is read and built in the same call. A result is built only
 * if it still matches the wanted object and tab. rebuild() replaces both stage and panel, while
 * replaceStage() swaps the stage alone, so that work in the Measure panel survives. The wanted and
 * shown pairs differ while a read is under way.
 */
#include "TessarinUI/Edit/EditView.h"

#include "TessarinUI/Measure/MeasureStage.h"
#include "TessarinUI/Measure/MeasureTab.h"
#include "TessarinUI/RecordTab/RecordTab.h"

#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/ObjectFacts/ObjectDetails.h"
#include "TessarinCatalog/Objects/CardQuery.h"
#include "TessarinUI/Edit/EditInfoTab.h"
#include "TessarinUI/Edit/EditStages.h"
#include "TessarinUI/Edit/EditTabBar.h"
#include "TessarinUI/Edit/EditViewOpening.h"
#include "TessarinUI/Edit/ExposureTab.h"
#include "TessarinUI/Edit/PanelParts.h"
#include "TessarinUI/Edit/ResetEverythingButton.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/Hairline.h"
#include "TessarinUI/Kit/ScrollBars.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Kit/ThemeRestyle.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Background.h"
#include "TessarinUI/Model/Edit/EditModel.h"
#include "TessarinUI/Model/Measure/MeasureModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/ObjectTab/ObjectTab.h"
#include "TessarinUI/Panels/Filmstrip.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace tessarin {

namespace {

constexpr int editPanelWidth = 340;

// The colour comes as a pointer to a Theme member, not as a value, so restylePalette() can look it
// up in the theme itself. The label has no parent until a layout takes it.
QLabel* centredText(const QString& text, int size, QFont::Weight weight, const Theme& theme,
                    QColor Theme::*color) {
    auto* label = new QLabel(text);
    label->setFont(Fonts::system(size, weight));
    label->setAlignment(Qt::AlignCenter);
    restylePalette(label, QPalette::WindowText, theme, color);
    return label;
}

// The capsule saying whether the object is measured to scale.
class CalibrationChip : public QLabel {
public:
    CalibrationChip(const QString& text, bool metric, const Theme& theme) : theme_(theme) {
        setFont(Fonts::system(11, QFont::Medium));
        setContentsMargins(8, 3, 8, 3);
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
        // The words and colours are set once here; the callback registered next only has to colour
        // the chip again.
        show(text, metric);
        restyle(this, [this] { color(); });
    }

    // Sets the words and the scale state and leaves visibility alone. The name hides
    // QWidget::show() for callers that hold a CalibrationChip.
    void show(const QString& text, bool metric) {
        setText(text);
        metric_ = metric;
        color();
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill_);
        painter.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        // The capsule's painter must be closed before QLabel paints its text, because a widget
        // can't have two active painters at once.
        painter.end();
        QLabel::paintEvent(event);
    }

private:
    // A metric scale in the colour of success, any other in the theme's muted ink on stone.
    void color() {
        setPaletteColor(this, QPalette::WindowText, metric_ ? Theme::ok : theme_.muted);
        fill_ = metric_ ? Theme::ok : theme_.stone;
        // Thinned after the text colour is set, so the words keep their full strength over a faint
        // fill of the same hue.
        fill_.setAlphaF(0.14);
        // The fill is not part of the palette, so the repaint has to be asked for.
        update();
    }

    const Theme& theme_;
    bool metric_ = false;
    QColor fill_;
};

// A boxed notice in the panel: wrapping text inside a thin outline of its colour.
QLabel* panelNotice(const QString& text, const QColor& color) {
    auto* label = PanelParts::text(text, color);
    label->setContentsMargins(10, 10, 10, 10);
    QColor outline = color;
    outline.setAlphaF(0.5);
    // HexArgb keeps the halved alpha in the style sheet's colour; the plain RGB name would drop it
    // and draw the outline at full strength.
    label->setStyleSheet(QStringLiteral("QLabel { border: 1px solid %1; border-radius: 4px; }")
                             .arg(outline.name(QColor::HexArgb)));
    return label;
}

// Scrolls the panel's content up and down only: the content is exactly as wide as the panel, so a
// row wider than the panel is cut at its own right edge instead of pushing every row past it.
class PanelScroll : public QScrollArea {
public:
    using QScrollArea::QScrollArea;

protected:
    // Also when the scroll bar comes or goes, which narrows the viewport only.
    bool viewportEvent(QEvent* event) override {
        // The width is set before the base class handles the resize, so its layout already works
        // with it. The content is still null if the viewport is resized before setWidget().
        if (event->type() == QEvent::Resize)
            if (QWidget* content = widget())
                content->setFixedWidth(viewport()->width());
        return QScrollArea::viewportEvent(event);
    }
};

// Returns a copy, so the result stays valid when the grid's cards change. An object that is not
// among those cards gives none, which callers treat as not metric and with no notice of a missing
// original.
std::optional<ObjectCard> cardOf(AppModel& model, qint64 id) {
    for (const ObjectCard& card : model.part<SortModel>().grid().cards)
        if (card.id == id)
            return card;
    return std::nullopt;
}

} // namespace

EditView::EditView(AppModel& model, const ViewEnv& env, QWidget* parent)
    : QWidget(parent), model_(model), env_(env) {
    setObjectName(QStringLiteral("editView"));
    // With a single thread, reads run one after another; with no expiry, that thread stays alive
    // between them.
    openingLane_.setMaxThreadCount(1);
    openingLane_.setExpiryTimeout(-1);
    setAutoFillBackground(true);
    restylePalette(this, QPalette::Window, env_.colors(), &Theme::ground);
    row_ = new QHBoxLayout(this);
    row_->setContentsMargins(0, 0, 0, 0);
    row_->setSpacing(0);
    stageColumn_ = new QVBoxLayout;
    stageColumn_->setSpacing(0);
    filmstrip_ = new Filmstrip(model, env, this);
    stageColumn_->addWidget(filmstrip_);
    // The stretch gives the stage column the width left over by the panel, which is fixed at 340.
    row_->addLayout(stageColumn_, 1);
    // Built again in the next turn: the change may come from a button of the panel about to go.
    connect(&model.part<SortModel>(), &SortModel::changed, this, [this](SortModel::Field field) {
        if (field == SortModel::Field::openObject)
            QMetaObject::invokeMethod(
                this, [this] { refresh(); }, Qt::QueuedConnection);
    });
    // The tab bar's buttons sit in the panel that refresh() deletes, so a direct call would
    // destroy the button while its click is still being handled.
    connect(&model.part<EditModel>(), &EditModel::changed, this, [this](EditModel::Field field) {
        if (field == EditModel::Field::editTab)
            QMetaObject::invokeMethod(
                this, [this] { refresh(); }, Qt::QueuedConnection);
    });
    // The Measure stage takes over once the preview's size is known.
    connect(&model.part<MeasureModel>(), &MeasureModel::changed, this, [this](MeasureModel::Field field) {
        // While another object is read, the stage is made once it arrives.
        if (field == MeasureModel::Field::measureImageSize && shownTab_ == EditTab::measure && !opening_ &&
            !dynamic_cast<MeasureStage*>(stage_) && model_.part<MeasureModel>().measure().measureImageSize)
            QMetaObject::invokeMethod(
                this, [this] { replaceStage(); }, Qt::QueuedConnection);
    });
    // The first call always gets past the early return, since no tab has been wanted yet, and so
    // the view is filled even when no object is open.
    refresh();
}

// Compares what the models ask for with the last request and starts a read only on a difference. A
// tab without a maker counts as exposure, the same fallback the panel uses, so both settle on one
// tab.
void EditView::refresh() {
    const std::optional<qint64> open = model_.part<SortModel>().grid().openObject;
    EditTab tab = model_.part<EditModel>().edit().editTab;
    if (!EditPanel::maker(tab))
        tab = EditTab::exposure;
    // When object and tab change in one turn, two calls are queued: the first takes up both
    // changes and the second stops here.
    if (open == wantedObject_ && tab == wantedTab_ && (panel_ || empty_ || opening_))
        return;
    // Noted before the read starts, because the finished read is checked against these two values.
    wantedObject_ = open;
    wantedTab_ = tab;
    if (opening_)
        opening_->dropped = true;
    opening_.reset();
    // Closing needs no read: the empty opening makes rebuild() show the explanation at once.
    if (!open) {
        rebuild({});
        return;
    }
    const std::shared_ptr<TessarinLibrary> library = model_.sharedLibrary();
    const bool withPicture = stageShowsPicture(tab);
    // Lets a waiting read notice that it was overtaken. With requests 1, 2 and 3 made while 1 is
    // being read, 2 starts, finds 3 as the latest and returns without touching the catalogue; then
    // 3 is read.
    const quint64 serial = ++*latestOpening_;
    // Runs on the lane's thread, so it captures copies and shared pointers and not the view. The
    // shared pointer keeps the library alive until the read ends.
    const auto read = [library, id = *open, withPicture, latest = latestOpening_, serial] {
        if (*latest != serial)
            return EditViewOpening{};
        return readEditViewOpening(*library, id, withPicture);
    };
    // A still picture cannot wait for the background.
    if (env_.isSnapshot) {
        rebuild(read());
        return;
    }
    opening_ = runInPool(openingLane_, this, read, [this, id = *open, tab](const EditViewOpening& opening) {
        // Only the newest request is built; an older one was dropped when it was made.
        if (wantedObject_ != id || wantedTab_ != tab)
            return;
        // Cleared before building, because a set job holds back the switch to the Measure stage
        // and makes refresh() take the request for one still on its way.
        opening_.reset();
        rebuild(opening);
    });
}

// Tells the read whether to decode the stored picture at all. Exposure has its own stage, and
// Measure needs the picture only while the preview's size is unknown. The cases must agree with
// the order of choices in makeStage().
bool EditView::stageShowsPicture(EditTab tab) const {
    if (tab == EditTab::exposure)
        return false;
    return tab != EditTab::measure || !model_.part<MeasureModel>().measure().measureImageSize;
}

// Replaces whatever is shown with the wanted object and tab, and is the one place where the shown
// pair is set. An object without details, whether unknown or unreadable, gets the same explanation
// as no object.
void EditView::rebuild(const EditViewOpening& opening) {
    // Deleting a widget also takes it out of its layout. The pointers are cleared straight after,
    // since refresh(), replaceStage() and the accessors read them.
    for (QWidget* old : {stage_, static_cast<QWidget*>(panel_), empty_, hairline_})
        delete old;
    stage_ = nullptr;
    panel_ = nullptr;
    empty_ = nullptr;
    hairline_ = nullptr;
    shownObject_ = wantedObject_;
    shownTab_ = wantedTab_;
    const Theme& theme = env_.colors();
    if (!shownObject_ || !opening.details) {
        empty_ = new QWidget(this);
        auto* column = new QVBoxLayout(empty_);
        column->setSpacing(6);
        column->addStretch(1);
        column->addWidget(centredText(QStringLiteral("Edit"), 20, QFont::DemiBold, theme, &Theme::ink));
        column->addWidget(
            centredText(QStringLiteral("Open an object from Sort to measure it and write its record."), 13,
                        QFont::Normal, theme, &Theme::muted));
        column->addStretch(1);
        // Index 0 puts it above the filmstrip, which stays in the column from the constructor on.
        stageColumn_->insertWidget(0, empty_, 1);
        filmstrip_->hide();
        return;
    }
    const qint64 id = *shownObject_;
    makeStage(id, opening.picture);
    filmstrip_->show();
    // The line and then the panel are appended to the row, so they stand to the right of the stage
    // column.
    hairline_ = new Hairline(true, theme, this);
    row_->addWidget(hairline_);
    panel_ = new EditPanel(model_, id, *opening.details, env_, this);
    row_->addWidget(panel_);
}

// Picks the stage for the shown tab, which must be set by then. If the preview's size became known
// during the read, Measure gets its own stage and the picture that was read goes unused.
void EditView::makeStage(qint64 id, const QImage& picture) {
    const Theme& theme = env_.colors();
    if (*shownTab_ == EditTab::exposure) {
        stage_ = new ExposureStage(model_, id, env_, this);
    } else if (*shownTab_ == EditTab::measure && model_.part<MeasureModel>().measure().measureImageSize) {
        // Measuring needs the preview's size; without it the preview, or its absence, is shown.
        stage_ = new MeasureStage(model_, id, env_, {}, this);
    } else if (!picture.isNull()) {
        stage_ = new PreviewStage(model_, id, picture, env_, this);
    } else {
        auto* none = centredText(QStringLiteral("No preview for this object yet"), 13, QFont::Normal, theme,
                                 &Theme::muted);
        none->setObjectName(QStringLiteral("noPreview"));
        none->setAutoFillBackground(true);
        restylePalette(none, QPalette::Window, theme, &Theme::ground);
        // The label stands in as the stage, so rebuild() and replaceStage() remove it like a real
        // one.
        stage_ = none;
    }
    stageColumn_->insertWidget(0, stage_, 1);
}

// The Measure stage takes the preview's place; the panel, and what the user does in it, stays.
void EditView::replaceStage() {
    // The call was queued, so the stage or the object may have gone in the meantime.
    if (!stage_ || !shownObject_)
        return;
    delete stage_;
    stage_ = nullptr;
    // No picture is needed: with Measure shown and the preview's size known, makeStage() doesn't
    // look at it.
    makeStage(*shownObject_, {});
}

std::vector<EditTab> EditPanel::offeredTabs() {
    std::vector<EditTab> tabs;
    for (EditTab tab : allEditTabs)
        if (maker(tab))
            tabs.push_back(tab);
    return tabs;
}

// The single table of which view belongs to which tab; offeredTabs(), the fallback to exposure and
// the panel all ask it. A new tab needs a case here to be offered. The makers share one signature,
// though only the info tab uses the details and the scale flag.
std::optional<EditPanel::TabMaker> EditPanel::maker(EditTab tab) {
    switch (tab) {
    case EditTab::exposure:
        return TabMaker([](AppModel& model, qint64 id, const ObjectDetails&, bool,
                           const ViewEnv& env) -> QWidget* { return new ExposureTab(model, id, env); });
    case EditTab::object:
        return TabMaker([](AppModel& model, qint64 id, const ObjectDetails&, bool,
                           const ViewEnv& env) -> QWidget* { return new ObjectTab(model, id, env); });
    case EditTab::info:
        return TabMaker(
            [](AppModel& model, qint64 id, const ObjectDetails& details, bool metric,
               const ViewEnv& env) -> QWidget* { return new EditInfoTab(model, id, details, metric, env); });
    case EditTab::measure:
        return TabMaker([](AppModel& model, qint64 id, const ObjectDetails&, bool,
                           const ViewEnv& env) -> QWidget* { return new MeasureTab(model, id, env); });
    case EditTab::record:
        return TabMaker([](AppModel& model, qint64 id, const ObjectDetails&, bool,
                           const ViewEnv& env) -> QWidget* { return new RecordTab(model, id, env); });
    }
    // Reached for a tab without a case above, which keeps it out of the tab bar.
    return std::nullopt;
}

// A missing card reads as not calibrated, so the chip claims a scale only when a card confirms it.
QString EditPanel::chipText(const std::optional<ObjectCard>& card) {
    return card && card->isMetric ? QStringLiteral("metric — calibrated")
                                  : QStringLiteral("non-metric — not calibrated");
}

QString EditPanel::missingOriginalText() {
    return QStringLiteral("The original file for this object is missing (it may have moved). The catalog and "
                          "measurements are intact.");
}

EditPanel::EditPanel(AppModel& model, qint64 objectId, const ObjectDetails& details, const ViewEnv& env,
                     QWidget* parent)
    : QWidget(parent), model_(model) {
    setObjectName(QStringLiteral("editPanel"));
    setFixedWidth(editPanelWidth);
    setAutoFillBackground(true);
    const Theme& theme = env.colors();
    restylePalette(this, QPalette::Window, theme, &Theme::plate);
    // The panel asks the model itself and not the view, so it repeats the fallback; without it the
    // maker looked up further down could be empty when called.
    EditTab tab = model.part<EditModel>().edit().editTab;
    if (!maker(tab))
        tab = EditTab::exposure;

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* header = new QWidget(this);
    auto* headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(PanelParts::panelInset, 18, PanelParts::panelInset, 10);
    headerColumn->setSpacing(10);
    auto* heading = new QLabel(title(tab), header);
    heading->setObjectName(QStringLiteral("tabTitle"));
    heading->setFont(Fonts::system(20, QFont::DemiBold));
    headerColumn->addWidget(heading);
    // The click only sets the tab in the model. The view hears of that change and builds a new
    // panel, with a new bar that marks the new tab.
    headerColumn->addWidget(new EditTabBar(
        offeredTabs(), tab, theme, [&model](EditTab chosen) { model.part<EditModel>().setEditTab(chosen); },
        header));
    column->addWidget(header);

    content_ = new QWidget;
    content_->setObjectName(QStringLiteral("editPanelContent"));
    content_->setAutoFillBackground(false);
    auto* inner = new QVBoxLayout(content_);
    inner->setContentsMargins(PanelParts::panelInset, 0, PanelParts::panelInset, 18);
    inner->setSpacing(10);
    auto* name = new QLabel(details.filename, content_);
    name->setObjectName(QStringLiteral("fileName"));
    name->setFont(Fonts::system(15, QFont::DemiBold));
    name->setWordWrap(true);
    // Room for two lines and two pixels more: at a line spacing of 19 that is 40. A longer name is
    // cut there and doesn't push the panel down.
    name->setMaximumHeight(QFontMetrics(name->font()).lineSpacing() * 2 + 2);
    inner->addWidget(name);
    const std::optional<ObjectCard> card = cardOf(model, objectId);
    auto* chip = new CalibrationChip(chipText(card), card && card->isMetric, theme);
    chip->setObjectName(QStringLiteral("calibrationChip"));
    inner->addWidget(chip, 0, Qt::AlignLeft);
    chip_ = chip;
    missing_ = panelNotice(missingOriginalText(), Theme::danger);
    missing_->setVisible(card && !card->originalAvailable);
    inner->addWidget(missing_);
    // A scale set or cleared in the Measure tab, or an original found again or renamed, reaches the
    // grid's cards a moment later.
    connect(&model.part<SortModel>(), &SortModel::changed, chip,
            [this, &model, chip, name, objectId](SortModel::Field field) {
                if (field != SortModel::Field::cards)
                    return;
                // When the card has left the grid, the name stays as it was, the chip falls back
                // to not calibrated and the notice is hidden.
                const std::optional<ObjectCard> now = cardOf(model, objectId);
                if (now)
                    name->setText(now->filename);
                chip->show(chipText(now), now && now->isMetric);
                missing_->setVisible(now && !now->originalAvailable);
            });
    if (tab == EditTab::measure || tab == EditTab::exposure)
        inner->addWidget(resetEverythingButton(model, objectId, env), 0, Qt::AlignLeft);
    const bool metric = card && card->isMetric;
    // The maker is there because of the fallback above; the view it makes may still be null and is
    // then left out.
    if (QWidget* view = (*maker(tab))(model, objectId, details, metric, env))
        inner->addWidget(view);
    inner->addStretch(1);

    // A snapshot takes the content straight into the column, with no scroll area or scroll bar
    // around it.
    if (env.isSnapshot) {
        column->addWidget(content_, 1);
    } else {
        auto* scroll = new PanelScroll(this);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->viewport()->setAutoFillBackground(false);
        styleScrollBar(scroll->verticalScrollBar(), theme);
        // The scroll area takes ownership of the content, which was made without a parent.
        scroll->setWidget(content_);
        column->addWidget(scroll, 1);
    }
}

QString EditPanel::chip() const {
    return chip_->text();
}

} // namespace tessarin
