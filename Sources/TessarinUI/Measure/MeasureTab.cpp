/*
 * Builds the measure panel for one object and keeps its widgets in step with two sources: the
 * measure state in MeasureModel and facts_, a copy of what the library knows about the object. The
 * make methods run once in the constructor and store the widgets; refresh() then runs the matching
 * set methods, which rewrite texts, visibility and enabled states in place. Clicks call the model
 * rather than the labels, and the model's changed signal schedules the next refresh. Writes to the
 * object, and changes of the detecting field, schedule readFacts(), which replaces facts_ as a
 * whole and refreshes too. The set methods use the stored widgets without checking them, so every
 * make method must have run before the first refresh.
 */
#include "TessarinUI/Measure/MeasureTab.h"

#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/Scale/Dimensions.h"
#include "TessarinCore/Angles/ViewSideSizes.h"
#include "TessarinCore/Angles/ViewSides.h"
#include "TessarinCore/Markers/RectifyRecipe.h"
#include "TessarinCore/Markers/SheetGeometry.h"
#include "TessarinCore/Scale/HeightMargin.h"
#include "TessarinCore/Text/Format.h"
#include "TessarinUI/Kit/BottomFlow.h"
#include "TessarinUI/Kit/CheckBox.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/PanelField.h"
#include "TessarinUI/Kit/ScrollBars.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Kit/ThemeRestyle.h"
#include "TessarinUI/Kit/Tooltip.h"
#include "TessarinUI/Kit/UiLog.h"
#include "TessarinUI/Measure/BoardAdvice.h"
#include "TessarinUI/Measure/MarginViews.h"
#include "TessarinUI/Measure/MeasureFactsRead.h"
#include "TessarinUI/Measure/MeasureTabParts.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Background.h"
#include "TessarinUI/Model/CatalogChanges.h"
#include "TessarinUI/Model/Edit/EditModel.h"
#include "TessarinUI/Model/Measure/MeasureModel.h"
#include "TessarinUI/Model/OncePerTurn.h"
#include "TessarinUI/Model/Subscription.h"
#include "TessarinUI/Shared/KeyedRows.h"
#include "TessarinUI/Shared/RotationControl.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <cmath>

namespace tessarin {

using namespace MeasureTabText;

namespace {

// Shared by the tint behind a measurement under edit and the hint in the drawing card, so the two
// read as one state.
const QColor& editColor() {
    static const QColor color = QColor::fromRgbF(0.16f, 0.42f, 0.85f);
    return color;
}

// Raises the first letter and leaves the rest as it is: "length" becomes "Length", and an empty
// word stays empty.
QString capitalised(const QString& word) {
    return word.isEmpty() ? word : word.left(1).toUpper() + word.mid(1);
}

// One choice of board size. An empty model stands for automatic detection, the same meaning it has
// in the measure state, so the two can be compared directly.
struct BoardSizeEntry {
    std::optional<SheetModel> model;
    QString label;
};

// The position in this list is the index the board card's choice reports back, so labels and
// models must stay in one list. The first entry also serves as the label when no entry matches the
// state.
const std::vector<BoardSizeEntry>& boardSizes() {
    static const std::vector<BoardSizeEntry> sizes{{std::nullopt, QStringLiteral("Auto-detect size")},
                                                   {SheetModel::P60, QStringLiteral("Panel 60")},
                                                   {SheetModel::P40, QStringLiteral("Panel 40")},
                                                   {SheetModel::PMINI, QStringLiteral("Panel Mini")}};
    return sizes;
}

// A fill choice, with the value in percent as the model stores it.
struct FillEntry {
    double value;
    QString label;
};

// The crop card finds the chosen entry by its index here and finds the label again by comparing
// the stored value exactly. A fill of 33.33 therefore shows as "1/3", while 33.3 would match
// nothing and show as a plain percentage.
const std::vector<FillEntry>& fillEntries() {
    static const std::vector<FillEntry> entries{{33.33, QStringLiteral("1/3")},
                                                {40, QStringLiteral("40%")},
                                                {50, QStringLiteral("50%")},
                                                {60, QStringLiteral("60%")},
                                                {70, QStringLiteral("70% (≈20% air)")}};
    return entries;
}

// Hands the same widget back, and skips the attach when the text is empty.
QWidget* tooltipped(QWidget* widget, const QString& text, const ViewEnv& env) {
    if (!text.isEmpty())
        Tooltip::attach(widget, text, env.isSnapshot);
    return widget;
}

} // namespace

namespace {

// The fields of the measure state that the tab or its cards show.
bool shown(MeasureModel::Field field) {
    using F = MeasureModel::Field;
    // There is no default label, so a compiler that checks enum switches can point out a new field
    // left unsorted. Each field that the set methods read straight from the state belongs in the
    // first group; reading another one there means moving it up, or the tab keeps showing the old
    // value.
    switch (field) {
    case F::liveBox:
    case F::refSegment:
    case F::boardRefusal:
    case F::boardBusy:
    case F::boardSize:
    case F::measureTool:
    case F::measurePoints:
    case F::editingMeasurement:
    case F::smoothPolygon:
    case F::refMm:
    case F::cropFill:
    case F::cropDraft:
    case F::measureCrop:
    case F::detecting:
    case F::objectShape:
    case F::objectsLieStraight:
    case F::measureSettings:
    case F::autoEverythingRunning:
        return true;
    // Changes of these fields alone do not rebuild the tab's texts, which spares a full refresh
    // during something as frequent as zooming.
    case F::measureTick:
    case F::measureZoom:
    case F::boxLocked:
    case F::showRuler:
    case F::showGrid:
    case F::cropReleased:
    case F::measureImageSize:
    case F::measureSilhouette:
    case F::exposureHistogram:
    case F::histogramBusy:
        return false;
    }
    // Reached for a value the switch does not name. Such a change costs one needless refresh
    // instead of leaving the tab stale.
    return true;
}

// One result line: a label, its value at the right and a note below, set in place.
struct ResultRow {
    // Plain pointers into one widget tree: line holds the two labels, and the layout that line is
    // added to takes over the ownership.
    QWidget* line;
    QLabel* value;
    QLabel* note;
};

// The note starts hidden and stays so until a caller shows it. The two pixel size rows never do
// and keep just the value label; the object size row keeps all three pointers.
ResultRow resultRow(const QString& label, const ViewEnv& env) {
    auto* line = new QWidget;
    auto* column = new QVBoxLayout(line);
    column->setContentsMargins(0, 5, 0, 5);
    column->setSpacing(1);
    auto* top = new QHBoxLayout;
    top->setSpacing(6);
    top->addWidget(MeasureTabText::text(label, 12, env.colors(), &Theme::muted));
    top->addStretch(1);
    QLabel* value = MeasureTabText::text({}, 12, env.colors(), &Theme::ink, true);
    top->addWidget(value);
    column->addLayout(top);
    QLabel* note = MeasureTabText::text({}, 10, env.colors(), &Theme::stone);
    note->hide();
    column->addWidget(note);
    return {line, value, note};
}

// A saved measurement: its type, value and margin, its extent, and the buttons to edit or delete it.
class MeasurementLine : public QWidget {
public:
    // Builds the empty line; the texts come from set(), which has to run before the line is shown.
    // The model is held by reference in the click handlers and must outlive the line.
    MeasurementLine(AppModel& model, qint64 objectId, const ViewEnv& env) : env_(env) {
        auto* outer = new QHBoxLayout(this);
        outer->setContentsMargins(0, 5, 0, 5);
        outer->setSpacing(6);
        auto* left = new QVBoxLayout;
        left->setSpacing(1);
        auto* top = new QHBoxLayout;
        top->setSpacing(6);
        type_ = text({}, 12, env.colors(), &Theme::muted);
        top->addWidget(type_);
        top->addStretch(1);
        value_ = text({}, 12, env.colors(), &Theme::ink, true);
        top->addWidget(value_);
        margin_ = text({}, 11, env.colors(), &Theme::muted);
        tooltipped(margin_, {}, env);
        top->addWidget(margin_);
        left->addLayout(top);
        extent_ = text({}, 10, env.colors(), &Theme::stone);
        left->addWidget(extent_);
        outer->addLayout(left, 1);
        QPushButton* edit = plain(QStringLiteral("✎"), QStringLiteral("Edit points"));
        edit->setObjectName(QStringLiteral("edit"));
        // The handler reads row_ at the moment of the click, not when it is connected, so a line
        // that has been set again acts on the measurement it shows now.
        connect(edit, &QAbstractButton::clicked, this,
                [this, &model] { model.part<MeasureModel>().editMeasurement(row_); });
        QPushButton* remove = plain(QStringLiteral("✕"), QStringLiteral("Delete"));
        remove->setObjectName(QStringLiteral("delete"));
        connect(remove, &QAbstractButton::clicked, this,
                [this, &model, objectId] { model.part<MeasureModel>().deleteMeasurement(row_, objectId); });
        outer->addWidget(edit, 0, Qt::AlignTop);
        outer->addWidget(remove, 0, Qt::AlignTop);
    }

    // Used both for a line just made and for one already on screen. It therefore writes every part
    // again, including what is hidden, so that nothing of an earlier state remains, such as the
    // tint after an edit has ended.
    void set(const MeasurementRow& m, const MeasureFacts& facts, const MeasureSettings& settings,
             bool editing) {
        row_ = m;
        setObjectName(QStringLiteral("measurement.") + QString::number(m.id));
        // The background is painted just for the line under edit. Its colour is 8% opaque, so the
        // panel shows through; other lines get the plate colour but do not fill it.
        setAutoFillBackground(editing);
        QPalette palette = this->palette();
        QColor tint = editColor();
        tint.setAlphaF(0.08f);
        palette.setColor(QPalette::Window, editing ? tint : env_.colors().plate);
        setPalette(palette);
        type_->setText(m.type);
        value_->setText(settings.format(m.value, m.unit));
        // Lengths and areas can carry a margin. Any other unit, an angle's for instance, leaves
        // this empty and hides the margin label, as does an object without margin facts.
        std::optional<double> expanded;
        if (facts.margin && (m.unit == QStringLiteral("mm") || m.unit == QStringLiteral("mm²")))
            expanded = facts.margin->expanded();
        margin_->setVisible(expanded.has_value());
        if (expanded) {
            // The expanded margin is a fraction of the value. An area is a product of two lengths,
            // and a small relative error counts about twice in it, since (1 + e)² is close to 1 +
            // 2e. With a margin of 0.01, a length of 50 mm gets ± 0.5 mm and an area of 200 mm²
            // gets ± 4 mm². The absolute value keeps the figure after the sign from going
            // negative.
            const double k = m.unit == QStringLiteral("mm²") ? 2 : 1;
            margin_->setText(QStringLiteral("± ") +
                             settings.format(std::abs(m.value) * *expanded * k, m.unit));
            tooltipped(
                margin_,
                MarginText::help(*facts.margin, facts.estimatedDistance,
                                 [settings](double mm) { return settings.format(mm, QStringLiteral("mm")); }),
                env_);
        }
        // An angle has no meaningful width and height, so its points are not measured. For other
        // types extentMm may still give nothing, and then the line is hidden as well.
        const auto extent = m.type == QLatin1String("angle") ? std::nullopt : facts.scale.extentMm(m.coords);
        extent_->setVisible(extent.has_value());
        if (extent)
            extent_->setText(QStringLiteral("X ") + settings.format(extent->first, QStringLiteral("mm")) +
                             QStringLiteral(" · Y ") + settings.format(extent->second, QStringLiteral("mm")));
    }

private:
    // Makes a small button that is just a glyph. It has no parent yet; adding it to the line's
    // layout gives it one.
    QPushButton* plain(const QString& glyph, const QString& help) {
        auto* button = new QPushButton(glyph);
        button->setFlat(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setFixedSize(22, 20);
        button->setFont(Fonts::system(12));
        // The colour names are written into the style sheet text, so the text has to be built
        // again when the theme changes. That is why a function is passed that reads the theme when
        // it runs, and not a finished string.
        restyle(button, [button, &theme = env_.colors()] {
            button->setStyleSheet(QStringLiteral("QPushButton{border:none;color:%1;background:transparent;}"
                                                 "QPushButton:hover{color:%2;}")
                                      .arg(theme.muted.name(), theme.ink.name()));
        });
        Tooltip::attach(button, help, env_.isSnapshot);
        return button;
    }

    ViewEnv env_;
    // The measurement of the last set() call. The button handlers hand it to the model, and the
    // line's maker calls set() before returning the line, so it is filled by the time a click can
    // arrive.
    MeasurementRow row_;
    QLabel* type_;
    QLabel* value_;
    QLabel* margin_;
    QLabel* extent_;
};

} // namespace

// Runs in a fixed order: widgets first, then the connections that can trigger a refresh, then the
// first refresh and the first read of the facts.
MeasureTab::MeasureTab(AppModel& model, qint64 objectId, const ViewEnv& env, QWidget* parent)
    : QWidget(parent), model_(model), id_(objectId), env_(env) {
    setObjectName(QStringLiteral("measureTab"));
    // The panel gives the tab its width, down to every card. A row wider than that (the turning
    // slider, the board's size and button) must not count, or the layouts measure wrapped lines at
    // a width they never get and cut their last line off.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // The content sits in a widget of its own so that it can go either straight into the tab or
    // into a scroll area, without the cards knowing which.
    whole_ = new QWidget;
    whole_->setObjectName(QStringLiteral("measureTabWhole"));
    whole_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    whole_->setAutoFillBackground(true);
    restylePalette(whole_, QPalette::Window, env_.colors(), &Theme::plate);
    auto* column = new QVBoxLayout(whole_);
    column->setContentsMargins(0, Theme::panelInset, 0, 0);
    column->setSpacing(0);
    rotation_ = new RotationControl(model_, env_, whole_);
    column->addWidget(rotation_);
    column->addSpacing(4);

    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("measureTabContent"));
    content->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* cards = new QVBoxLayout(content);
    cards->setContentsMargins(0, 8, 0, Theme::panelInset);
    cards->setSpacing(8);
    // The order of these calls is the order of the cards from top to bottom. Each call also fills
    // in the member pointers that the matching set method uses.
    cards->addWidget(makeSize());
    cards->addWidget(makeBoardCard());
    cards->addWidget(makeScaleCard());
    cards->addWidget(makeCropCard());
    cards->addWidget(makeDrawingCard());
    cards->addWidget(makeResults());
    cards->addStretch(1);
    column->addWidget(content, 1);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // A snapshot brings its own scroll area; otherwise the content lies directly in the tab and
    // scroll_ stays null, which is what sizeHint() tests.
    if (env_.isSnapshot) {
        scroll_ = new QScrollArea;
        scroll_->setWidgetResizable(true);
        scroll_->setFrameShape(QFrame::NoFrame);
        scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        styleScrollBar(scroll_->verticalScrollBar(), env_.colors());
        scroll_->setWidget(whole_);
        outer->addWidget(scroll_);
    } else {
        outer->addWidget(whole_);
    }
    // Made after the cards, because refresh() touches widgets in all of them.
    refresh_ = new OncePerTurn(this, [this] { refresh(); });
    // Schedules instead of refreshing at once, because one click may change several fields: the
    // Box button sets the shape, selects a tool and starts a detection. Refreshing for each would
    // do the same work again with half the changes made.
    connect(&model_.part<MeasureModel>(), &MeasureModel::changed, refresh_,
            [this](MeasureModel::Field field) {
                if (shown(field))
                    refresh_->schedule();
            });
    // The object's facts follow the writes to it, and a finished detection, which stores its box.
    read_ = new OncePerTurn(this, [this] { readFacts(); });
    // The object is given as a function that returns the id, and the mask limits the reads to the
    // kinds of change that the facts depend on.
    scheduleOnObject(
        read_, model_.part<CatalogChanges>(), [this] { return std::optional(id_); },
        Change::measure | Change::record | Change::pictures | Change::grouping);
    scheduleOnFields(read_, model_.part<MeasureModel>(), {MeasureModel::Field::detecting});
    // The first refresh works on empty facts and gives the labels and visibility a consistent
    // start while the background read is running. When the facts arrive, readFacts() refreshes
    // once more.
    refresh();
    readFacts();
}

// Defaulted here, where KeyedRows is a complete type, because deleting lines_ needs its
// definition.
MeasureTab::~MeasureTab() = default;

// The other half of the rule in setScaleCard(), which leaves the length field alone while it has
// the focus. If the model's text changed during that time, for example through a reset, it is put
// in when the focus goes. setText() does not emit textEdited, so nothing is written back to the
// model, and the event still goes on to the field.
bool MeasureTab::eventFilter(QObject* watched, QEvent* event) {
    if (watched == refMm_ && event->type() == QEvent::FocusOut)
        if (const QString& stored = model_.part<MeasureModel>().measure().refMm; refMm_->text() != stored)
            refMm_->setText(stored);
    return QWidget::eventFilter(watched, event);
}

// Replaces facts_ with a fresh reading, at once in a snapshot and otherwise through the
// background. Both ways end in the same function, so the state afterwards does not depend on the
// path taken.
void MeasureTab::readFacts() {
    const auto take = [this](std::optional<MeasureFacts> facts) {
        // Cleared before the refresh, so isReading() already answers false while the new facts are
        // being shown.
        reading_.reset();
        // A reading without a result empties the facts instead of keeping the old ones, so the tab
        // does not go on showing figures it can no longer support.
        facts_ = facts ? std::move(*facts) : MeasureFacts{};
        refresh();
    };
    // A still picture cannot wait for the background.
    if (env_.isSnapshot) {
        take(readMeasureFacts(model_.library(), id_));
        return;
    }
    // The worker gets its own share of the library and a copy of the id. The library thus stays
    // alive until the reading ends, and the reading itself does not touch the tab from another
    // thread.
    const std::shared_ptr<TessarinLibrary> library = model_.sharedLibrary();
    runInBackground(
        this, reading_, [library, id = id_] { return readMeasureFacts(*library, id); }, take);
}

// The handle is filled while a background reading is under way and cleared when its result is
// taken. In a snapshot the reading is over before readFacts() returns.
bool MeasureTab::isReading() const {
    return reading_ != nullptr;
}

// A scroll area caps its own size hint and would report less than its content needs. With one in
// place, the height is taken from the content itself; without one, the layout's hint is already
// right.
QSize MeasureTab::sizeHint() const {
    if (!scroll_)
        return QWidget::sizeHint();
    return {QWidget::sizeHint().width(), whole_->sizeHint().height()};
}

QSize MeasureTab::minimumSizeHint() const {
    return QWidget::minimumSizeHint();
}

// Returns the caption under the size figure and its tooltip. The case is chosen by the two names
// that belong to the side, not by the side itself, so several sides can share a text. With the
// names "length" and "height" the caption starts "Length × height" and the side's name follows
// after a dot; without a side that part is left out.
std::pair<QString, QString> MeasureTab::sizeMeaning(const std::optional<QString>& side) {
    const ViewSides::SizeNames names = ViewSides::sizeNames(side);
    QString caption = capitalised(names.first) + QStringLiteral(" × ") + names.second;
    if (side)
        caption += QStringLiteral(" · ") + ViewSides::name(*side);
    QString help;
    if (names.first == QStringLiteral("length") && names.second == QStringLiteral("height"))
        help = QStringLiteral(
            "Length × height: a picture of the object's side shows how long it is and how high it "
            "stands as it lies — not its width.");
    else if (names.first == QStringLiteral("width") && names.second == QStringLiteral("height"))
        help =
            QStringLiteral("Width × height: a picture of an end shows how wide the object is and how high it "
                           "stands as it lies.");
    else
        help = QStringLiteral("Length × width along the object itself, whatever angle it lies at.");
    return {caption,
            help +
                QStringLiteral(" Drag the corners to fine-tune — open the padlock to move each on its own.")};
}

// Names what a new length would refer to. The order of the tests is the order of precedence: a
// picked segment, the box under the Auto tool, then a drawn line, and last a prompt that says what
// to do.
QString MeasureTab::referenceLabel() const {
    const MeasureModel& measure = model_.part<MeasureModel>();
    const MeasureStepState& s = measure.measure();
    // Adds the length the segment has under the present scale. Where the model cannot give one,
    // the bare name is returned.
    const auto withLength = [&](const QString& name, Point a, Point b) {
        const std::optional<double> length = measure.lengthMm(id_, a, b);
        if (!length)
            return name;
        return name + QStringLiteral(", ") + s.measureSettings.format(*length, QStringLiteral("mm")) +
               QStringLiteral(" now");
    };
    if (s.refSegment)
        return withLength(s.refSegment->label, s.refSegment->a, s.refSegment->b);
    // The box counts just for the Auto tool. Under Length or Polygon a live box is passed over, so
    // the label does not offer it as the reference.
    if (s.liveBox && s.measureTool == MeasureTool::calibrate)
        return QStringLiteral("box longest side (default)");
    // Takes exactly two points, as these make one segment without doubt. With a single point, or
    // with three or more and no segment picked, the prompt below is returned.
    if (s.measureTool == MeasureTool::linear && s.measurePoints.size() == 2)
        return withLength(QStringLiteral("the drawn line"), s.measurePoints[0], s.measurePoints[1]);
    if (s.measureTool == MeasureTool::linear)
        return QStringLiteral("draw a line over a known length");
    return QStringLiteral("click a segment on the photograph");
}

// Brings all cards up to date from the state and facts_. The set methods read and do not store
// anything in the model, so running it more often than needed changes nothing.
void MeasureTab::refresh() {
    // Writing to the widgets can send signals back: setChecked() on the smooth box emits toggled
    // while this runs. The flag stops a nested refresh here and tells that handler that no user
    // made the change.
    if (updating_)
        return;
    updating_ = true;
    setSize();
    setBoardCard();
    setScaleCard();
    setCropCard();
    setDrawingCard();
    setResults();
    updating_ = false;
    // Rows and cards may have been shown or hidden, which changes the height the tab asks for, so
    // the parent layout has to measure again.
    updateGeometry();
}

// Makes the lines for all states of the size at once: detecting, nothing found, a size, or a box
// without one. setSize() then shows the one that applies.
QWidget* MeasureTab::makeSize() {
    auto* block = new QWidget;
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    sizeHeading_ = heading({}, env_);
    column->addWidget(sizeHeading_);
    detectingHint_ = hint(QStringLiteral("Detecting object…"), env_);
    column->addWidget(detectingHint_);
    noObjectHint_ = hint(QStringLiteral("No object found."), env_);
    column->addWidget(noObjectHint_);
    sizeBlock_ = new QWidget;
    auto* lines = new QVBoxLayout(sizeBlock_);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(2);
    sizeFigure_ = text({}, 17, env_.colors(), &Theme::ink, true);
    lines->addWidget(sizeFigure_);
    sizeCaption_ = text({}, 11, env_.colors(), &Theme::muted);
    lines->addWidget(sizeCaption_);
    Tooltip::attach(sizeBlock_, {}, env_.isSnapshot);
    column->addWidget(sizeBlock_);
    sizeMargin_ = new SizeMarginView(model_, id_, env_);
    column->addWidget(sizeMargin_);
    noSize_ = text({}, 13, env_.colors(), &Theme::muted);
    column->addWidget(noSize_);

    auto* shapes = new QHBoxLayout;
    shapes->setSpacing(6);
    boxShape_ = new ToolButton(QStringLiteral("Box"), QStringLiteral("rectangle"), env_.colors());
    outlineShape_ = new ToolButton(QStringLiteral("Outline"), QStringLiteral("octagon"), env_.colors());
    Tooltip::attach(outlineShape_,
                    QStringLiteral("Up to eight sides round the object, for one that is rounded or pointed."),
                    env_.isSnapshot);
    // The list pairs each button with its shape, so both get the same handler.
    for (const auto& [button, shape] :
         {std::pair{boxShape_, ObjectShape::box}, std::pair{outlineShape_, ObjectShape::outline}}) {
        button->setObjectName(QStringLiteral("shape.") + toString(shape));
        // The shape is copied into the handler. The loop variables refer to a temporary list that
        // is gone long before the first click.
        connect(button, &QAbstractButton::clicked, this, [this, shape = shape] {
            MeasureModel& m = model_.part<MeasureModel>();
            m.setObjectShape(shape);
            // Goes back to the Auto tool before detecting, so that the new box is what the stage
            // works with, whichever tool was active.
            m.selectMeasureTool(MeasureTool::calibrate, id_);
            m.detectObject(id_, true, shape);
        });
        shapes->addWidget(button);
    }
    straight_ =
        new ToolButton(QStringLiteral("Straight"), QStringLiteral("arrow.up.and.down"), env_.colors());
    straight_->setObjectName(QStringLiteral("shape.straight"));
    connect(straight_, &QAbstractButton::clicked, this, [this] {
        MeasureModel& m = model_.part<MeasureModel>();
        m.setObjectsLieStraight(!m.measure().objectsLieStraight);
        m.selectMeasureTool(MeasureTool::calibrate, id_);
        // Detects again with the shape of the box on screen, or with the chosen shape if there is
        // none. If an outline is showing while the setting says box, switching Straight keeps the
        // outline.
        m.detectObject(id_, true, m.measure().liveBox ? m.measure().liveBox->shape : m.measure().objectShape);
    });
    shapes->addWidget(straight_);
    shapes->addStretch(1);
    column->addLayout(shapes);

    everything_ = new CardButton(QStringLiteral("Auto everything"), false, env_);
    everything_->setObjectName(QStringLiteral("autoEverything"));
    tooltipped(everything_,
               QStringLiteral(
                   "Read the board, find and crop the object, balance the white from the light ground and "
                   "put it on TESSARIN white. Ctrl+Z takes it all back."),
               env_);
    connect(everything_, &QAbstractButton::clicked, this,
            [this] { model_.part<MeasureModel>().autoEverything(id_); });
    column->addLayout(row({everything_}));
    return block;
}

// Shows exactly one of the four size lines. While detecting it is the detecting hint; without a
// box the "no object" hint; with a box either the size or, if none can be computed, the dash line.
void MeasureTab::setSize() {
    MeasureModel& measure = model_.part<MeasureModel>();
    const MeasureStepState& s = measure.measure();
    sizeHeading_->setText(
        (QStringLiteral("Object size — ") +
         (s.liveBox && s.liveBox->manual ? QStringLiteral("adjusted") : QStringLiteral("automatic")))
            .toUpper());
    // Not computed while a detection runs, because the box still held then may be about to be
    // replaced and its figures would look like the new result.
    std::optional<Outline::Size> size;
    if (!s.detecting && s.liveBox)
        size = measure.sizeMm(id_, *s.liveBox);
    detectingHint_->setVisible(s.detecting);
    noObjectHint_->setVisible(!s.detecting && !s.liveBox);
    sizeBlock_->setVisible(size.has_value());
    noSize_->setVisible(!s.detecting && s.liveBox && !size);
    // Two reasons for a missing size are kept apart: with a valid scale there is just a dash,
    // without one the line asks for a scale.
    noSize_->setText(facts_.calibration && facts_.calibration->isMetricValid
                         ? QStringLiteral("—")
                         : QStringLiteral("— set a scale —"));
    if (size) {
        const auto [caption, help] = sizeMeaning(facts_.side);
        sizeFigure_->setText(s.measureSettings.format(size->length, QStringLiteral("mm")) +
                             QStringLiteral(" × ") +
                             s.measureSettings.format(size->width, QStringLiteral("mm")));
        sizeCaption_->setText(caption);
        Tooltip::attach(sizeBlock_, help, env_.isSnapshot);
        sizeMargin_->set(facts_, size->length, size->width, s.measureSettings);
    } else {
        sizeMargin_->hide();
    }

    // The box on screen decides which button is lit, and the setting counts while there is no box.
    // The buttons thus match what is drawn even if the two differ.
    const ObjectShape current = s.liveBox ? s.liveBox->shape : s.objectShape;
    boxShape_->setActive(current == ObjectShape::box);
    outlineShape_->setActive(current == ObjectShape::outline);
    Tooltip::attach(boxShape_,
                    s.objectsLieStraight
                        ? QStringLiteral("An upright rectangle round the object.")
                        : QStringLiteral("The smallest rectangle round the object, turned along it."),
                    env_.isSnapshot);
    straight_->setActive(s.objectsLieStraight);
    // Attached again on each refresh because the text depends on the current mode, unlike the
    // fixed help of the Outline button.
    Tooltip::attach(
        straight_,
        s.objectsLieStraight
            ? QStringLiteral("On: the box stands upright round each object, for a batch photographed "
                             "lying straight. Click to turn it along each object again.")
            : QStringLiteral("The box turns along each object. Click to keep it upright instead, for a "
                             "batch photographed lying straight in the frame."),
        env_.isSnapshot);
    // Each of these three starts a detection when clicked, so they are locked while one is
    // running.
    for (ToolButton* button : {boxShape_, outlineShape_, straight_})
        button->setEnabled(!s.detecting);
    everything_->setText(s.autoEverythingRunning ? QStringLiteral("Working…")
                                                 : QStringLiteral("Auto everything"));
    everything_->setEnabled(!s.autoEverythingRunning);
}

// Makes the board card. The refusal, the advice and the status share the space below the buttons,
// and setBoardCard() decides which of them is seen.
QWidget* MeasureTab::makeBoardCard() {
    auto* card = new Card(env_);
    card->setObjectName(QStringLiteral("boardCard"));
    card->add(
        title(QStringLiteral("BOARD"),
              QStringLiteral("Photographed on a TESSARIN board? Its four corner markers set the scale and "
                             "square the photograph's plane — no reference to draw."),
              env_));
    std::vector<QString> labels;
    for (const BoardSizeEntry& entry : boardSizes())
        labels.push_back(entry.label);
    boardSize_ = new CardChoice(labels, 150, env_);
    // The index is that of the label list built just above from boardSizes(), so it leads back to
    // the same entry.
    boardSize_->picked = [this](int index) {
        model_.part<MeasureModel>().setBoardSize(boardSizes()[size_t(index)].model);
    };
    Tooltip::attach(
        boardSize_,
        QStringLiteral("The board's size is read from its marker ids; choose one only if that goes "
                       "wrong."),
        env_.isSnapshot);
    detectBoard_ = new CardButton(QStringLiteral("Detect board"), true, env_);
    detectBoard_->setObjectName(QStringLiteral("detectBoard"));
    Tooltip::attach(
        detectBoard_,
        QStringLiteral("Find the board's corner markers on this photograph. It becomes metric only if "
                       "all four are found and the board reads flat. Ctrl+Z takes it back."),
        env_.isSnapshot);
    connect(detectBoard_, &QAbstractButton::clicked, this,
            [this] { model_.part<MeasureModel>().detectBoard(id_); });
    card->add(row({boardSize_, detectBoard_}));
    boardRefusal_ = hint({}, env_, &Theme::alert);
    card->add(boardRefusal_);
    boardAdvice_ = hint({}, env_);
    boardAdvice_->setObjectName(QStringLiteral("boardAdvice"));
    card->add(boardAdvice_);
    boardStatus_ = hint({}, env_);
    card->add(boardStatus_);
    return card;
}

// Shows the chosen size, the button's state and the outcome of the last reading.
void MeasureTab::setBoardCard() {
    const MeasureStepState& s = model_.part<MeasureModel>().measure();
    // Starts from the automatic entry so there is a label in any case. An empty size in the state
    // also equals that entry's empty model.
    QString chosen = boardSizes().front().label;
    for (const BoardSizeEntry& entry : boardSizes())
        if (entry.model == s.boardSize)
            chosen = entry.label;
    boardSize_->setText(chosen);
    detectBoard_->setText(s.boardBusy ? QStringLiteral("Detecting…") : QStringLiteral("Detect board"));
    // Detecting stands out as the next step until the object has a board, and steps back after
    // that.
    detectBoard_->setProminent(!facts_.board);
    detectBoard_->setEnabled(!s.boardBusy);
    // A refusal goes before the stored result. If an object with a board is read again and
    // refused, the refusal and its advice are shown and the status of the earlier reading is
    // hidden.
    boardRefusal_->setVisible(s.boardRefusal.has_value());
    boardAdvice_->setVisible(s.boardRefusal.has_value());
    boardStatus_->setVisible(!s.boardRefusal && facts_.board);
    if (s.boardRefusal) {
        // The reasons are joined into one sentence: with "a" and "b" it ends "did not pass: a; b."
        boardRefusal_->setText(QStringLiteral("Not metric — the board did not pass: ") +
                               s.boardRefusal->join(QStringLiteral("; ")) + QStringLiteral("."));
        boardAdvice_->setText(boardAdvice(*s.boardRefusal));
    } else if (facts_.board) {
        const RectifyRecipe& recipe = *facts_.board;
        QString status = QStringLiteral("✓ ") + recipe.displayName();
        if (recipe.serial)
            status += QStringLiteral(" · ") + *recipe.serial;
        // Any geometry source other than "placed" is described as nominal geometry, so a new kind
        // of source needs its own case here.
        status += QStringLiteral(" · ") + Format::fixed(recipe.reprojectionRmsPx, 2) +
                  QStringLiteral(" px RMS · ") + Format::fixed(recipe.keystonePct, 1) +
                  QStringLiteral("% keystone · uncertified · ") +
                  (recipe.geometrySource == QStringLiteral("placed")
                       ? QStringLiteral("scale from the markers' printed size")
                       : QStringLiteral("nominal geometry")) +
                  QStringLiteral(". Measurements are taken on the board's plane.");
        boardStatus_->setText(status);
    }
}

// Makes the tools, the name of the reference, the length field and the two buttons in the order
// the user works through them.
QWidget* MeasureTab::makeScaleCard() {
    auto* card = new Card(env_);
    card->setObjectName(QStringLiteral("scaleCard"));
    card->add(
        title(QStringLiteral("SET THE SCALE"),
              QStringLiteral("Choose Auto, Length or Polygon, click the reference segment on the photograph, "
                             "then enter its real length in mm."),
              env_));
    autoTool_ = new ToolButton(QStringLiteral("Auto"), QStringLiteral("viewfinder"), env_.colors());
    autoTool_->setObjectName(QStringLiteral("tool.auto"));
    tooltipped(autoTool_,
               QStringLiteral(
                   "Detect the object box again — at any time, whatever state the box is in. Ctrl+Z brings "
                   "the old one back."),
               env_);
    connect(autoTool_, &QAbstractButton::clicked, this, [this] {
        MeasureModel& m = model_.part<MeasureModel>();
        m.selectMeasureTool(MeasureTool::calibrate, id_);
        // Uses the shape from the setting, not that of the present box as the Straight button
        // does, so it gives the chosen shape whatever is on screen.
        m.detectObject(id_, true, m.measure().objectShape);
    });
    lengthTool_ = new ToolButton(QStringLiteral("Length"), QStringLiteral("ruler"), env_.colors());
    lengthTool_->setObjectName(QStringLiteral("tool.length"));
    tooltipped(
        lengthTool_,
        QStringLiteral("Draw a line over a known length. Set scale takes it; with more than one segment, "
                       "click the one to use."),
        env_);
    connect(lengthTool_, &QAbstractButton::clicked, this,
            [this] { model_.part<MeasureModel>().selectMeasureTool(MeasureTool::linear, id_); });
    polygonTool_ = new ToolButton(QStringLiteral("Polygon"), QStringLiteral("pentagon"), env_.colors());
    polygonTool_->setObjectName(QStringLiteral("tool.polygon"));
    tooltipped(polygonTool_, QStringLiteral("Trace the outline, then click an edge to use as the reference."),
               env_);
    connect(polygonTool_, &QAbstractButton::clicked, this,
            [this] { model_.part<MeasureModel>().selectMeasureTool(MeasureTool::polygon, id_); });
    card->add(row({autoTool_, lengthTool_, polygonTool_}));
    smooth_ = new CheckBox(QStringLiteral("Smooth (Bézier) outline"), env_.colors());
    smooth_->setCheckable(true);
    // toggled also fires when setScaleCard() sets the box from the state. The check on updating_
    // keeps that from being written back to the model as if the user had clicked.
    connect(smooth_, &QAbstractButton::toggled, this, [this](bool on) {
        if (!updating_)
            model_.part<MeasureModel>().setSmoothPolygon(on);
    });
    card->add(smooth_);
    reference_ = new QLabel;
    reference_->setObjectName(QStringLiteral("referenceLabel"));
    reference_->setFont(Fonts::system(11));
    reference_->setWordWrap(true);
    reference_->setTextFormat(Qt::RichText);
    // The muted colour lives in the palette, so a theme switch sets it without the text being set again.
    restylePalette(reference_, QPalette::WindowText, env_.colors(), &Theme::muted);
    card->add(reference_);
    refMm_ = new QLineEdit;
    refMm_->setPlaceholderText(QStringLiteral("mm"));
    refMm_->setFixedWidth(90);
    panelField(refMm_, env_.colors());
    // textEdited reports typing but not setText(), so filling the field from the state does not
    // come back here as an entry.
    connect(refMm_, &QLineEdit::textEdited, this,
            [this](const QString& text) { model_.part<MeasureModel>().setRefMm(text); });
    // The filter lets eventFilter() catch the moment the field loses the focus.
    refMm_->installEventFilter(this);
    card->add(row({text(QStringLiteral("Length"), 12, env_.colors(), &Theme::ink), refMm_,
                   text(QStringLiteral("mm"), 12, env_.colors(), &Theme::muted)}));
    auto* set = new CardButton(QStringLiteral("Set scale"), true, env_);
    set->setObjectName(QStringLiteral("setScale"));
    tooltipped(set,
               QStringLiteral(
                   "Apply the length to the reference named above. In Length and Polygon, nothing drawn is "
                   "refused — the box is never taken instead."),
               env_);
    connect(set, &QAbstractButton::clicked, this, [this] { model_.part<MeasureModel>().applyScale(id_); });
    resetScale_ = new CardButton(QStringLiteral("Reset"), false, env_);
    resetScale_->setObjectName(QStringLiteral("resetScale"));
    tooltipped(resetScale_, QStringLiteral("Clear the picked segment and the entered length."), env_);
    connect(resetScale_, &QAbstractButton::clicked, this,
            [this] { model_.part<MeasureModel>().resetScale(); });
    card->add(row({set, resetScale_}));
    scaleLine_ = hint({}, env_);
    card->add(scaleLine_);
    return card;
}

// Lights the active tool, names the reference and describes the scale in force. The scale line
// comes last because the method returns early without a calibration.
void MeasureTab::setScaleCard() {
    const MeasureStepState& s = model_.part<MeasureModel>().measure();
    autoTool_->setActive(s.measureTool == MeasureTool::calibrate);
    autoTool_->setEnabled(!s.detecting);
    lengthTool_->setActive(s.measureTool == MeasureTool::linear);
    polygonTool_->setActive(s.measureTool == MeasureTool::polygon);
    // Smoothing concerns polygons, so the box is hidden for the other tools. Its check mark is
    // still kept up to date while hidden.
    smooth_->setVisible(s.measureTool == MeasureTool::polygon);
    smooth_->setChecked(s.smoothPolygon);
    // The label is shown as rich text for the bold part. Escaping the name makes a "<" or "&" in a
    // segment's label appear as a character instead of being read as markup.
    reference_->setText(QStringLiteral("Reference: <b>%1</b>").arg(referenceLabel().toHtmlEscaped()));
    // Typing keeps the field and the state alike; only a change from elsewhere (a reset) sets it, and
    // only once the user has left the field.
    if (!refMm_->hasFocus() && refMm_->text() != s.refMm)
        refMm_->setText(s.refMm);
    // Reset has work to do once a segment is picked or something is typed; otherwise it is
    // disabled.
    resetScale_->setEnabled(s.refSegment || !s.refMm.isEmpty());
    scaleLine_->setVisible(facts_.calibration.has_value());
    if (!facts_.calibration)
        return;
    const Calibration& c = *facts_.calibration;
    // The photograph's pixels per millimetre of the object where it lies: the figure the print
    // size, the resolution checks and the exported scale use.
    const double shown = facts_.atObject ? facts_.atObject->photoPxPerMm : c.pxPerMm;
    QString line = QStringLiteral("Scale: ") + Format::fixed(shown, 2) + QStringLiteral(" px per mm, from ");
    // "sheet" and "box" have texts of their own, and any other type is described as a picked
    // segment. A box calibration of 80 mm at 12.5 pixels per mm reads "Scale: 12.50 px per mm,
    // from the box's longest side of 80 mm". For a board no length is given, as none was entered.
    if (c.refType == QStringLiteral("sheet"))
        line += QStringLiteral("the board, at the object");
    else
        line += (c.refType == QStringLiteral("box") ? QStringLiteral("the box's longest side")
                                                    : QStringLiteral("a picked segment")) +
                QStringLiteral(" of ") + Format::trim(c.refRealMm) + QStringLiteral(" mm");
    if (!c.isMetricValid)
        line += QStringLiteral(" — not valid as metric");
    scaleLine_->setText(line + QStringLiteral("."));
}

// Makes both faces of the crop card: the single Auto Crop button, and the editing block that takes
// its place while the crop tool is active.
QWidget* MeasureTab::makeCropCard() {
    auto* card = new Card(env_);
    card->setObjectName(QStringLiteral("cropCard"));
    card->add(
        title(QStringLiteral("CROP (OPTIONAL)"),
              QStringLiteral("A 1:1 crop for export, fitted around the object. The image is masked, never "
                             "re-encoded, and measurements stay uncropped."),
              env_));
    auto* autoCrop = new ToolButton(QStringLiteral("Auto Crop"), QStringLiteral("crop"), env_.colors());
    autoCrop->setObjectName(QStringLiteral("autoCrop"));
    tooltipped(autoCrop,
               QStringLiteral("Fit a 1:1 crop around the object box and keep it; then drag to adjust."),
               env_);
    // The tool is selected before the draft is saved, so what is stored is the draft the model
    // holds once the crop tool is active.
    connect(autoCrop, &QAbstractButton::clicked, this, [this] {
        MeasureModel& m = model_.part<MeasureModel>();
        m.selectMeasureTool(MeasureTool::crop, id_);
        m.saveCropDraft(id_);
    });
    autoCrop_ = autoCrop;
    card->add(autoCrop);

    cropEditing_ = new QWidget;
    auto* column = new QVBoxLayout(cropEditing_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    std::vector<QString> labels;
    for (const FillEntry& entry : fillEntries())
        labels.push_back(entry.label);
    cropFill_ = new CardChoice(labels, 150, env_);
    cropFill_->setObjectName(QStringLiteral("cropFill"));
    // The new fill must be set before the square is computed, since autoCropSquare() takes no
    // argument and works from the model's state. The result becomes the draft and is saved at
    // once, so a pick here needs no further step.
    cropFill_->picked = [this](int index) {
        MeasureModel& m = model_.part<MeasureModel>();
        m.setCropFill(fillEntries()[size_t(index)].value);
        m.setCropDraft(m.autoCropSquare());
        m.saveCropDraft(id_);
    };
    QLabel* fills = text(QStringLiteral("Object fills"), 12, env_.colors(), &Theme::ink);
    tooltipped(fills, QStringLiteral("How much of the crop the object fills; the rest is air around it."),
               env_);
    column->addLayout(row({fills, cropFill_}));

    auto* buttons = new QWidget;
    auto* flow = new BottomFlow(6, buttons);
    struct CropAction {
        QString title;
        QString help;
        std::function<void()> run;
    };
    // The order matters beyond the screen: setCropCard() enables the buttons by their position in
    // this list.
    const CropAction actions[] = {
        {QStringLiteral("Auto Crop"),
         QStringLiteral("Fit the crop around the object box, using the fill above."),
         [this] {
             MeasureModel& m = model_.part<MeasureModel>();
             m.setCropDraft(m.autoCropSquare());
             m.saveCropDraft(id_);
         }},
        {QStringLiteral("Center on object"),
         QStringLiteral("Recentre the crop on the object without changing its size."),
         [this] {
             MeasureModel& m = model_.part<MeasureModel>();
             m.centreCropOnObject();
             m.saveCropDraft(id_);
         }},
        {QStringLiteral("Safety circle"),
         QStringLiteral(
             "A square built edge to edge round the safety circle on the object's box, so the crop never "
             "cuts away the white the circle asks for."),
         [this] { model_.part<EditModel>().cropToSafetyCircle(id_); }},
        {QStringLiteral("Reset"), QStringLiteral("Remove the crop — the object exports uncropped."),
         [this] { model_.part<MeasureModel>().resetCrop(id_); }},
    };
    for (const CropAction& action : actions) {
        auto* button = new CardButton(action.title, false, env_);
        tooltipped(button, action.help, env_);
        // The connection keeps its own copy of the function, so the local list may go when this
        // method returns.
        connect(button, &QAbstractButton::clicked, this, action.run);
        flow->addWidget(button);
        cropActions_.push_back(button);
    }
    column->addWidget(buttons);
    column->addWidget(hint(
        QStringLiteral("Drag inside the square to move it, a corner to resize it, or drag out a new one. "
                       "It is kept as you let go."),
        env_));
    card->add(cropEditing_);
    return card;
}

// Switches between the two faces of the card and sets the fill label and the action buttons.
void MeasureTab::setCropCard() {
    const MeasureStepState& s = model_.part<MeasureModel>().measure();
    const bool cropping = s.measureTool == MeasureTool::crop;
    autoCrop_->setVisible(!cropping);
    cropEditing_->setVisible(cropping);
    // The fallback for a fill that is not in the list: a stored 45 shows as "45%". The loop below
    // replaces it when an entry has exactly the stored value, which holds for values picked from
    // the list.
    QString chosen = Format::trim(s.cropFill) + QStringLiteral("%");
    for (const FillEntry& entry : fillEntries())
        if (entry.value == s.cropFill)
            chosen = entry.label;
    cropFill_->setText(chosen);
    const bool storedCrop = facts_.details && facts_.details->croppedSide;
    // One flag for each action, in the order in which makeCropCard() adds them. Centring needs
    // something to move and something to centre on. Reset is open as soon as there is a draft, a
    // crop stored with the object or a crop in the measure state.
    const bool enabled[] = {true, s.cropDraft && s.liveBox, true, s.cropDraft || storedCrop || s.measureCrop};
    // The loop runs over the buttons and reads the flag at the same position, so a new action
    // needs its flag in the array above, or the read goes past its end.
    for (size_t i = 0; i < cropActions_.size(); ++i)
        cropActions_[i]->setEnabled(enabled[i]);
}

// Makes the card for a measurement being drawn. All of it is shown or hidden together through
// drawingCard_.
QWidget* MeasureTab::makeDrawingCard() {
    auto* card = new Card(env_);
    drawingCard_ = card;
    auto* block = new QWidget;
    block->setObjectName(QStringLiteral("drawingRow"));
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    editingHint_ = hint(QStringLiteral("Editing a saved measurement — saving replaces it."), editColor());
    column->addWidget(editingHint_);
    drawingHint_ = hint({}, env_);
    column->addWidget(drawingHint_);
    auto* buttons = new QWidget;
    auto* flow = new BottomFlow(6, buttons);
    saveMeasurement_ = new CardButton(QStringLiteral("Save measurement"), true, env_);
    saveMeasurement_->setObjectName(QStringLiteral("saveMeasurement"));
    connect(saveMeasurement_, &QAbstractButton::clicked, this,
            [this] { model_.part<MeasureModel>().saveMeasurement(id_); });
    removeLast_ = new CardButton(QStringLiteral("Remove last point"), false, env_);
    // Works on a copy of the points and hands the shortened list back, so the change goes through
    // the model's setter. With no points left the empty list is passed on unchanged.
    connect(removeLast_, &QAbstractButton::clicked, this, [this] {
        MeasureModel& m = model_.part<MeasureModel>();
        std::vector<Point> points = m.measure().measurePoints;
        if (!points.empty())
            points.pop_back();
        m.setMeasurePoints(std::move(points));
    });
    clearPoints_ = new CardButton(QStringLiteral("Clear"), false, env_);
    // Clears the points and also ends an edit, so the next measurement drawn is a new one and does
    // not replace the saved one.
    connect(clearPoints_, &QAbstractButton::clicked, this, [this] {
        MeasureModel& m = model_.part<MeasureModel>();
        m.setMeasurePoints({});
        m.setEditingMeasurement(std::nullopt);
    });
    flow->addWidget(saveMeasurement_);
    flow->addWidget(removeLast_);
    flow->addWidget(clearPoints_);
    column->addWidget(buttons);
    card->add(block);
    return card;
}

// Shown for the Length and Polygon tools, the two that collect points for a measurement.
void MeasureTab::setDrawingCard() {
    const MeasureStepState& s = model_.part<MeasureModel>().measure();
    drawingCard_->setVisible(s.measureTool == MeasureTool::linear || s.measureTool == MeasureTool::polygon);
    editingHint_->setVisible(s.editingMeasurement.has_value());
    drawingHint_->setText(
        s.measureTool == MeasureTool::polygon
            ? QStringLiteral("Click around the outline — three points or more. Its value is its "
                             "greatest span.")
            : QStringLiteral("Click along what you measure — two points or more; more make a "
                             "polyline. Drag a point to move it."));
    // A calibration that exists but is not valid as metric counts as none.
    const bool needsScale = !(facts_.calibration && facts_.calibration->isMetricValid);
    // A polygon needs three corners to enclose anything, a line two ends. With two points placed,
    // saving is open under Length but still closed under Polygon.
    const size_t need = s.measureTool == MeasureTool::polygon ? 3 : 2;
    saveMeasurement_->setText(needsScale ? QStringLiteral("Set a scale first")
                                         : QStringLiteral("Save measurement"));
    saveMeasurement_->setEnabled(!needsScale && s.measurePoints.size() >= need);
    // The two captions differ in width, so the flow layout has to measure the button again.
    saveMeasurement_->updateGeometry();
    tooltipped(saveMeasurement_,
               needsScale ? QStringLiteral(
                                "Length and area need a valid scale calibration. Angles work without one.")
                          : QString(),
               env_);
    removeLast_->setEnabled(!s.measurePoints.empty());
    // Stays open without any points while a saved measurement is being edited, because clearing is
    // then the way out of the edit.
    clearPoints_->setEnabled(!s.measurePoints.empty() || s.editingMeasurement);
}

// A section of the tab like the object size, not a card: no rule above it.
QWidget* MeasureTab::makeResults() {
    auto* section = new QWidget;
    auto* measured = new QVBoxLayout(section);
    measured->setContentsMargins(0, 8, 0, 0);
    measured->setSpacing(8);
    measured->addWidget(heading(QStringLiteral("Measurements"), env_));
    // One list holds the sizes, the empty note, the saved measurements and the margin prompt,
    // without gaps; the rows bring their own margins.
    auto* list = new QVBoxLayout;
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(0);
    const ResultRow full = resultRow(QStringLiteral("full size"), env_);
    fullSize_ = full.value;
    list->addWidget(full.line);
    const ResultRow cropped = resultRow(QStringLiteral("cropped size"), env_);
    croppedSize_ = cropped.value;
    list->addWidget(cropped.line);
    const ResultRow object = resultRow(QStringLiteral("object size"), env_);
    objectSizeRow_ = object.line;
    objectSizeValue_ = object.value;
    objectSizeNote_ = object.note;
    list->addWidget(object.line);
    noneYet_ = new QWidget;
    auto* none = new QVBoxLayout(noneYet_);
    none->setContentsMargins(0, 4, 0, 0);
    none->addWidget(hint(QStringLiteral("None yet."), env_));
    list->addWidget(noneYet_);
    // The saved lines get a layout of their own. KeyedRows can then add and remove rows in it
    // without disturbing the fixed rows above and the prompt below.
    auto* saved = new QVBoxLayout;
    saved->setContentsMargins(0, 0, 0, 0);
    saved->setSpacing(0);
    list->addLayout(saved);
    lines_ = std::make_unique<KeyedRows>(saved);
    linesPrompt_ =
        new MarginPromptSlot(model_, id_, QStringLiteral("No margin for the measurements yet"), env_);
    linesPrompt_->layout()->setContentsMargins(0, 6, 0, 0);
    list->addWidget(linesPrompt_);
    measured->addLayout(list);
    return section;
}

// Fills the sizes, brings the list of saved measurements in line with facts_ and decides whether
// to ask for what the margin lacks.
void MeasureTab::setResults() {
    MeasureModel& measure = model_.part<MeasureModel>();
    const MeasureStepState& s = measure.measure();
    const MeasureSettings& settings = s.measureSettings;
    const auto& d = facts_.details;
    // The details are absent until the first reading is in, and a dash stands in for the pixel
    // size then.
    fullSize_->setText(d && d->width && d->height ? QString::number(*d->width) + QStringLiteral(" × ") +
                                                        QString::number(*d->height) + QStringLiteral(" px")
                                                  : QStringLiteral("—"));
    croppedSize_->setText(d && d->croppedSide ? QString::number(*d->croppedSide) + QStringLiteral(" × ") +
                                                    QString::number(*d->croppedSide) + QStringLiteral(" px")
                                              : QStringLiteral("no crop set"));
    // Left empty without a valid metric calibration, and without it no object size is shown here
    // at all.
    const std::optional<double> ppm = facts_.calibration && facts_.calibration->isMetricValid
                                          ? std::optional(facts_.calibration->pxPerMm)
                                          : std::nullopt;
    // Length, width and a note on where they come from. The live box is tried first, since it is
    // what the user sees and adjusts.
    std::optional<std::tuple<double, double, QString>> box;
    if (ppm) {
        if (s.liveBox) {
            if (const auto size = measure.sizeMm(id_, *s.liveBox))
                box = {size->length, size->width,
                       s.liveBox->manual ? QStringLiteral("from your adjusted shape")
                                         : QStringLiteral("from automatic detection")};
        }
        const auto& c = facts_.calibration;
        // The fallback when the live box gives no size: the box the scale was set on. Its sides
        // are in pixels and are divided by the scale, so 800 by 400 pixels at 10 pixels per mm
        // gives 80 by 40 mm. A calibration from a segment or a board has no such box and leaves
        // the row hidden.
        if (!box && c->refType == QStringLiteral("box") && c->refCoords)
            if (const std::optional<BoxSidesPx> sides = calibrationBoxSides(*c->refCoords))
                box = {sides->length / *ppm, sides->width / *ppm, QStringLiteral("from the calibration box")};
    }
    objectSizeRow_->setVisible(box.has_value());
    if (box) {
        // The first letters of the side's names label the figures, so "length" and "height" give L
        // and H.
        const ViewSides::SizeNames names = ViewSides::sizeNames(facts_.side);
        objectSizeValue_->setText(names.first.left(1).toUpper() + QLatin1Char(' ') +
                                  settings.format(std::get<0>(*box), QStringLiteral("mm")) +
                                  QStringLiteral(" · ") + names.second.left(1).toUpper() + QLatin1Char(' ') +
                                  settings.format(std::get<1>(*box), QStringLiteral("mm")));
        objectSizeNote_->setText(std::get<2>(*box));
        objectSizeNote_->show();
    }
    noneYet_->setVisible(!ppm && facts_.measurements.empty());

    std::vector<KeyedRows::Row> rows;
    for (const MeasurementRow& m : facts_.measurements) {
        // An empty editing state equals no id, so no line is tinted when nothing is being edited.
        const bool editing = s.editingMeasurement == m.id;
        // The measurement, the settings and the flag are captured by value because the function
        // outlives this turn of the loop. facts_ is read through the tab when the function runs.
        const auto set = [this, m, editing, settings](QWidget* line) {
            // The cast holds because the maker below is what creates the widgets for these rows,
            // and it creates this type.
            static_cast<MeasurementLine*>(line)->set(m, facts_, settings, editing);
        };
        // The measurement's id is the key that ties a row to its widget from one refresh to the
        // next. The row carries both ways to fill it: a maker for a new line and the setter for
        // one that exists.
        rows.push_back({QString::number(m.id), true,
                        [this, set] {
                            auto* line = new MeasurementLine(model_, id_, env_);
                            set(line);
                            return line;
                        },
                        set});
    }
    // Gets the full list each time, even an empty one, so a deleted measurement is simply missing
    // from it.
    lines_->show(rows);

    const auto& margin = facts_.margin;
    // The prompt appears if there are saved measurements, their margin lacks a depth or a
    // distance, and the object's own margin is in the outlinePlane state. If one of these fails,
    // no state is passed on and the slot is hidden.
    const bool asks = !facts_.measurements.empty() && margin &&
                      (margin->state == HeightMargin::State::needsDepth ||
                       margin->state == HeightMargin::State::needsDistance) &&
                      facts_.ownMargin && facts_.ownMargin->state == HeightMargin::State::outlinePlane;
    linesPrompt_->ask(asks ? std::optional(margin->state) : std::nullopt, facts_.side, facts_.sitting);
    linesPrompt_->setVisible(asks);
}

} // namespace tessarin
