#include "TessarinUI/Measure/MeasureTab.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/ObjectFacts/ObjectDetails.h"
#include "TessarinCatalog/Objects/AngleGrouping.h"
#include "TessarinCatalog/Scale/BoardCalibration.h"
#include "TessarinCatalog/Scale/Calibrations.h"
#include "TessarinCatalog/Scale/Dimensions.h"
#include "TessarinCatalog/Scale/HeightMarginCatalog.h"
#include "TessarinCatalog/Scale/Measurements.h"
#include "TessarinCatalog/Scale/PlaneScale.h"
#include "TessarinCatalog/Scale/ScaleAtObject.h"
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
#include "TessarinUI/Kit/Tooltip.h"
#include "TessarinUI/Kit/UiLog.h"
#include "TessarinUI/Measure/BoardAdvice.h"
#include "TessarinUI/Measure/MarginViews.h"
#include "TessarinUI/Measure/MeasureTabParts.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Edit/EditModel.h"
#include "TessarinUI/Model/Measure/MeasureModel.h"
#include "TessarinUI/Model/OncePerTurn.h"
#include "TessarinUI/Shared/RotationControl.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <cmath>

namespace tessarin {

using namespace MeasureTabText;

namespace {

const QColor& editColor() {
    static const QColor color = QColor::fromRgbF(0.16f, 0.42f, 0.85f);
    return color;
}

QString capitalised(const QString& word) {
    return word.isEmpty() ? word : word.left(1).toUpper() + word.mid(1);
}

template <typename Read> auto readOrNone(Read read, const char* what) -> decltype(read()) {
    try {
        return read();
    } catch (const std::exception& error) {
        qCWarning(uiLog) << what << error.what();
        return {};
    }
}

struct BoardSizeEntry {
    std::optional<SheetModel> model;
    QString label;
};

const std::vector<BoardSizeEntry>& boardSizes() {
    static const std::vector<BoardSizeEntry> sizes{{std::nullopt, QStringLiteral("Auto-detect size")},
                                                   {SheetModel::P60, QStringLiteral("Panel 60")},
                                                   {SheetModel::P40, QStringLiteral("Panel 40")},
                                                   {SheetModel::PMINI, QStringLiteral("Panel Mini")}};
    return sizes;
}

struct FillEntry {
    double value;
    QString label;
};

const std::vector<FillEntry>& fillEntries() {
    static const std::vector<FillEntry> entries{{33.33, QStringLiteral("1/3")},
                                                {40, QStringLiteral("40%")},
                                                {50, QStringLiteral("50%")},
                                                {60, QStringLiteral("60%")},
                                                {70, QStringLiteral("70% (≈20% air)")}};
    return entries;
}

QWidget* tooltipped(QWidget* widget, const QString& text, const ViewEnv& env) {
    if (!text.isEmpty())
        Tooltip::attach(widget, text, env.isSnapshot);
    return widget;
}

} // namespace

// What one build of the tab reads from the catalogue; a failed read counts as no value.
struct MeasureTab::Reads {
    std::optional<Calibration> calibration;
    std::optional<double> ppm;
    PlaneScale scale;
    std::optional<ScaleAtObject> atObject;
    std::vector<MeasurementRow> measurements;
    std::optional<ObjectDetails> details;
    std::optional<QString> side;
    std::optional<RectifyRecipe> board;
    std::optional<HeightMargin> margin;
    bool estimated = false;
};

namespace {

// The margin prompts in the tab's content; a prompt has no meta-object of its own to find it by.
std::vector<MarginPromptView*> promptsIn(QWidget* content) {
    std::vector<MarginPromptView*> prompts;
    for (QWidget* widget : content->findChildren<QWidget*>())
        if (auto* prompt = dynamic_cast<MarginPromptView*>(widget))
            prompts.push_back(prompt);
    return prompts;
}

// The fields of the measure state that the tab or its cards show.
bool shown(MeasureModel::Field field) {
    using F = MeasureModel::Field;
    switch (field) {
    case F::liveBox:
    case F::refSegment:
    case F::measureTick:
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
    return true;
}

} // namespace

MeasureTab::MeasureTab(AppModel& model, qint64 objectId, const ViewEnv& env, QWidget* parent)
    : QWidget(parent), model_(model), id_(objectId), env_(env), refMm_(new QLineEdit) {
    setObjectName(QStringLiteral("measureTab"));
    // The panel gives the tab its width, down to every card. A row wider than that (the turning
    // slider, the board's size and button) must not count, or the layouts measure wrapped lines at
    // a width they never get and cut their last line off.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    refMm_->setPlaceholderText(QStringLiteral("mm"));
    refMm_->setFixedWidth(90);
    panelField(refMm_, env_.colors());
    connect(refMm_, &QLineEdit::textEdited, this,
            [this](const QString& text) { model_.part<MeasureModel>().setRefMm(text); });
    whole_ = new QWidget;
    whole_->setObjectName(QStringLiteral("measureTabWhole"));
    whole_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    whole_->setAutoFillBackground(true);
    QPalette palette = whole_->palette();
    palette.setColor(QPalette::Window, env_.colors().plate);
    whole_->setPalette(palette);
    column_ = new QVBoxLayout(whole_);
    column_->setContentsMargins(0, Theme::panelInset, 0, 0);
    column_->setSpacing(0);
    rotation_ = new RotationControl(model_, env_, whole_);
    column_->addWidget(rotation_);
    column_->addSpacing(4);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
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
    refresh_ = new OncePerTurn(this, [this] { rebuild(); });
    connect(&model_.part<MeasureModel>(), &MeasureModel::changed, refresh_,
            [this](MeasureModel::Field field) {
                if (shown(field))
                    refresh_->schedule();
            });
    connect(&model_.part<EditModel>(), &EditModel::changed, refresh_, [this](EditModel::Field field) {
        if (field == EditModel::Field::recordTick)
            refresh_->schedule();
    });
    qApp->installEventFilter(this);
    rebuild();
}

MeasureTab::~MeasureTab() {
    if (!refMm_->parent())
        delete refMm_;
}

// Presses and releases anywhere inside the tab; a rebuild asked for meanwhile follows the release.
bool MeasureTab::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
        type != QEvent::MouseButtonDblClick)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || (widget != this && !isAncestorOf(widget)))
        return false;
    if (type == QEvent::MouseButtonRelease) {
        if (static_cast<QMouseEvent*>(event)->buttons() == Qt::NoButton) {
            pressed_ = false;
            if (std::exchange(rebuildWaiting_, false))
                refresh_->schedule();
        }
    } else {
        pressed_ = true;
    }
    return false;
}

QSize MeasureTab::sizeHint() const {
    if (!scroll_)
        return QWidget::sizeHint();
    return {QWidget::sizeHint().width(), whole_->sizeHint().height()};
}

QSize MeasureTab::minimumSizeHint() const {
    return QWidget::minimumSizeHint();
}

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

QString MeasureTab::referenceLabel() const {
    const MeasureModel& measure = model_.part<MeasureModel>();
    const MeasureStepState& s = measure.measure();
    const auto withLength = [&](const QString& name, Point a, Point b) {
        const std::optional<double> length = measure.lengthMm(id_, a, b);
        if (!length)
            return name;
        return name + QStringLiteral(", ") + s.measureSettings.format(*length, QStringLiteral("mm")) +
               QStringLiteral(" now");
    };
    if (s.refSegment)
        return withLength(s.refSegment->label, s.refSegment->a, s.refSegment->b);
    if (s.liveBox && s.measureTool == MeasureTool::calibrate)
        return QStringLiteral("box longest side (default)");
    if (s.measureTool == MeasureTool::linear && s.measurePoints.size() == 2)
        return withLength(QStringLiteral("the drawn line"), s.measurePoints[0], s.measurePoints[1]);
    if (s.measureTool == MeasureTool::linear)
        return QStringLiteral("draw a line over a known length");
    return QStringLiteral("click a segment on the photograph");
}

void MeasureTab::rebuild() {
    if (pressed_) {
        rebuildWaiting_ = true;
        return;
    }
    const Catalog& catalog = model_.library().catalog();
    Reads reads;
    reads.calibration = readOrNone([&] { return calibration(catalog, id_); }, "The scale could not be read:");
    if (reads.calibration && reads.calibration->isMetricValid)
        reads.ppm = reads.calibration->pxPerMm;
    reads.scale = readOrNone([&] { return planeScale(catalog, id_); }, "The scale could not be read:");
    reads.atObject = readOrNone([&] { return scaleAtObject(catalog, id_); }, "The scale could not be read:");
    reads.measurements =
        readOrNone([&] { return measurements(catalog, id_); }, "The measurements could not be read:");
    reads.details = readOrNone([&] { return objectDetails(catalog, id_); }, "The details could not be read:");
    reads.side = readOrNone([&] { return viewAngle(catalog, id_); }, "The view could not be read:");
    reads.board = readOrNone([&] { return board(catalog, id_); }, "The board could not be read:");
    reads.margin =
        readOrNone([&] { return measurementMargin(catalog, id_); }, "The margin could not be read:");
    reads.estimated = readOrNone([&] { return cameraDistanceIsEstimated(catalog, id_); },
                                 "The camera distance could not be read:")
                          .value_or(false);

    if (content_)
        for (MarginPromptView* prompt : promptsIn(content_))
            prompt->noteFocus();
    const bool typing = refMm_->hasFocus();
    const int cursor = refMm_->cursorPosition();
    refMm_->setParent(nullptr);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("measureTabContent"));
    content->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    content->setAutoFillBackground(true);
    QPalette palette = content->palette();
    palette.setColor(QPalette::Window, env_.colors().plate);
    content->setPalette(palette);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 8, 0, Theme::panelInset);
    column->setSpacing(8);

    const MeasureStepState& s = model_.part<MeasureModel>().measure();
    auto* sizeBlock = new QVBoxLayout;
    sizeBlock->setContentsMargins(0, 0, 0, 0);
    sizeBlock->setSpacing(8);
    sizeBlock->addWidget(heading(QStringLiteral("Object size — ") + (s.liveBox && s.liveBox->manual
                                                                         ? QStringLiteral("adjusted")
                                                                         : QStringLiteral("automatic")),
                                 env_));
    objectSize(sizeBlock, reads);
    column->addLayout(sizeBlock);
    column->addWidget(boardCard(reads));
    column->addWidget(scaleCard(reads));
    column->addWidget(cropCard(reads));
    if (s.measureTool == MeasureTool::linear || s.measureTool == MeasureTool::polygon) {
        auto* card = new Card(env_);
        card->add(drawingRow(!reads.ppm));
        column->addWidget(card);
    }
    // A section of the tab like the object size, not a card: no rule above it.
    auto* measured = new QVBoxLayout;
    measured->setContentsMargins(0, 8, 0, 0);
    measured->setSpacing(8);
    measured->addWidget(heading(QStringLiteral("Measurements"), env_));
    auto* list = new QVBoxLayout;
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(0);
    results(list, reads);
    measured->addLayout(list);
    column->addLayout(measured);
    column->addStretch(1);
    delete content_;
    content_ = content;
    column_->addWidget(content, 1);
    // Shown now rather than in the next turn, so that the panel's layout measures it at once.
    if (whole_->isVisible())
        content->show();
    updateGeometry();
    if (typing) {
        refMm_->setFocus(Qt::OtherFocusReason);
        refMm_->setCursorPosition(cursor);
    }
    for (MarginPromptView* prompt : promptsIn(content))
        prompt->restoreFocus();
}

void MeasureTab::objectSize(QVBoxLayout* column, const Reads& reads) {
    MeasureModel& measure = model_.part<MeasureModel>();
    const MeasureStepState& s = measure.measure();
    if (s.detecting) {
        column->addWidget(hint(QStringLiteral("Detecting object…"), env_));
    } else if (!s.liveBox) {
        column->addWidget(hint(QStringLiteral("No object found."), env_));
    } else if (const auto size = measure.sizeMm(id_, *s.liveBox)) {
        const auto [caption, help] = sizeMeaning(reads.side);
        auto* block = new QWidget;
        auto* lines = new QVBoxLayout(block);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(2);
        lines->addWidget(text(s.measureSettings.format(size->length, QStringLiteral("mm")) +
                                  QStringLiteral(" × ") +
                                  s.measureSettings.format(size->width, QStringLiteral("mm")),
                              17, env_.colors().ink, true));
        lines->addWidget(text(caption, 11, env_.colors().muted));
        Tooltip::attach(block, help, env_.isSnapshot);
        column->addWidget(block);
        if (QWidget* margin = sizeMarginView(model_, id_, size->length, size->width, env_, &promptDrafts_))
            column->addWidget(margin);
    } else {
        column->addWidget(text(reads.ppm ? QStringLiteral("—") : QStringLiteral("— set a scale —"), 13,
                               env_.colors().muted));
    }

    const ObjectShape current = s.liveBox ? s.liveBox->shape : s.objectShape;
    auto* shapes = new QHBoxLayout;
    shapes->setSpacing(6);
    struct ShapeChoice {
        ObjectShape shape;
        QString title;
        QString symbol;
        QString help;
    };
    const ShapeChoice choices[] = {
        {ObjectShape::box, QStringLiteral("Box"), QStringLiteral("rectangle"),
         s.objectsLieStraight ? QStringLiteral("An upright rectangle round the object.")
                              : QStringLiteral("The smallest rectangle round the object, turned along it.")},
        {ObjectShape::outline, QStringLiteral("Outline"), QStringLiteral("octagon"),
         QStringLiteral("Up to eight sides round the object, for one that is rounded or pointed.")}};
    for (const ShapeChoice& choice : choices) {
        auto* button = new ToolButton(choice.title, choice.symbol, env_.colors());
        button->setObjectName(QStringLiteral("shape.") + toString(choice.shape));
        button->setActive(current == choice.shape);
        button->setEnabled(!s.detecting);
        Tooltip::attach(button, choice.help, env_.isSnapshot);
        connect(button, &QAbstractButton::clicked, this, [this, shape = choice.shape] {
            MeasureModel& m = model_.part<MeasureModel>();
            m.setObjectShape(shape);
            m.selectMeasureTool(MeasureTool::calibrate, id_);
            m.detectObject(id_, true, shape);
        });
        shapes->addWidget(button);
    }
    auto* straight =
        new ToolButton(QStringLiteral("Straight"), QStringLiteral("arrow.up.and.down"), env_.colors());
    straight->setObjectName(QStringLiteral("shape.straight"));
    straight->setActive(s.objectsLieStraight);
    straight->setEnabled(!s.detecting);
    Tooltip::attach(
        straight,
        s.objectsLieStraight
            ? QStringLiteral("On: the box stands upright round each object, for a batch photographed "
                             "lying straight. Click to turn it along each object again.")
            : QStringLiteral("The box turns along each object. Click to keep it upright instead, for a "
                             "batch photographed lying straight in the frame."),
        env_.isSnapshot);
    connect(straight, &QAbstractButton::clicked, this, [this] {
        MeasureModel& m = model_.part<MeasureModel>();
        m.setObjectsLieStraight(!m.measure().objectsLieStraight);
        m.selectMeasureTool(MeasureTool::calibrate, id_);
        m.detectObject(id_, true, m.measure().liveBox ? m.measure().liveBox->shape : m.measure().objectShape);
    });
    shapes->addWidget(straight);
    shapes->addStretch(1);
    column->addLayout(shapes);

    auto* everything = new CardButton(s.autoEverythingRunning ? QStringLiteral("Working…")
                                                              : QStringLiteral("Auto everything"),
                                      false, env_);
    everything->setObjectName(QStringLiteral("autoEverything"));
    everything->setEnabled(!s.autoEverythingRunning);
    tooltipped(everything,
               QStringLiteral(
                   "Read the board, find and crop the object, balance the white from the light ground and "
                   "put it on TESSARIN white. Ctrl+Z takes it all back."),
               env_);
    connect(everything, &QAbstractButton::clicked, this,
            [this] { model_.part<MeasureModel>().autoEverything(id_); });
    column->addLayout(row({everything}));
}

QWidget* MeasureTab::boardCard(const Reads& reads) {
    MeasureModel& measure = model_.part<MeasureModel>();
    const MeasureStepState& s = measure.measure();
    auto* card = new Card(env_);
    card->setObjectName(QStringLiteral("boardCard"));
    card->add(
        title(QStringLiteral("BOARD"),
              QStringLiteral("Photographed on a TESSARIN board? Its four corner markers set the scale and "
                             "square the photograph's plane — no reference to draw."),
              env_));
    std::vector<QString> labels;
    QString chosen = boardSizes().front().label;
    for (const BoardSizeEntry& entry : boardSizes()) {
        labels.push_back(entry.label);
        if (entry.model == s.boardSize)
            chosen = entry.label;
    }
    auto* sizes = new CardChoice(labels, 150, env_);
    sizes->setText(chosen);
    sizes->picked = [this](int index) {
        model_.part<MeasureModel>().setBoardSize(boardSizes()[size_t(index)].model);
    };
    Tooltip::attach(
        sizes,
        QStringLiteral("The board's size is read from its marker ids; choose one only if that goes "
                       "wrong."),
        env_.isSnapshot);
    auto* detect = new CardButton(s.boardBusy ? QStringLiteral("Detecting…") : QStringLiteral("Detect board"),
                                  !reads.board, env_);
    detect->setObjectName(QStringLiteral("detectBoard"));
    detect->setEnabled(!s.boardBusy);
    Tooltip::attach(
        detect,
        QStringLiteral("Find the board's corner markers on this photograph. It becomes metric only if "
                       "all four are found and the board reads flat. Ctrl+Z takes it back."),
        env_.isSnapshot);
    connect(detect, &QAbstractButton::clicked, this,
            [this] { model_.part<MeasureModel>().detectBoard(id_); });
    card->add(row({sizes, detect}));
    if (s.boardRefusal) {
        card->add(hint(QStringLiteral("Not metric — the board did not pass: ") +
                           s.boardRefusal->join(QStringLiteral("; ")) + QStringLiteral("."),
                       env_, env_.colors().alert));
        auto* advice = hint(boardAdvice(*s.boardRefusal), env_);
        advice->setObjectName(QStringLiteral("boardAdvice"));
        card->add(advice);
    } else if (reads.board) {
        const RectifyRecipe& recipe = *reads.board;
        QString status = QStringLiteral("✓ ") + recipe.displayName();
        if (recipe.serial)
            status += QStringLiteral(" · ") + *recipe.serial;
        status += QStringLiteral(" · ") + Format::fixed(recipe.reprojectionRmsPx, 2) +
                  QStringLiteral(" px RMS · ") + Format::fixed(recipe.keystonePct, 1) +
                  QStringLiteral("% keystone · uncertified · ") +
                  (recipe.geometrySource == QStringLiteral("placed")
                       ? QStringLiteral("scale from the markers' printed size")
                       : QStringLiteral("nominal geometry")) +
                  QStringLiteral(". Measurements are taken on the board's plane.");
        card->add(hint(status, env_));
    }
    return card;
}

QWidget* MeasureTab::scaleCard(const Reads& reads) {
    MeasureModel& measure = model_.part<MeasureModel>();
    const MeasureStepState& s = measure.measure();
    auto* card = new Card(env_);
    card->setObjectName(QStringLiteral("scaleCard"));
    card->add(
        title(QStringLiteral("SET THE SCALE"),
              QStringLiteral("Choose Auto, Length or Polygon, click the reference segment on the photograph, "
                             "then enter its real length in mm."),
              env_));
    auto* autoTool = new ToolButton(QStringLiteral("Auto"), QStringLiteral("viewfinder"), env_.colors());
    autoTool->setObjectName(QStringLiteral("tool.auto"));
    autoTool->setActive(s.measureTool == MeasureTool::calibrate);
    autoTool->setEnabled(!s.detecting);
    tooltipped(autoTool,
               QStringLiteral(
                   "Detect the object box again — at any time, whatever state the box is in. Ctrl+Z brings "
                   "the old one back."),
               env_);
    connect(autoTool, &QAbstractButton::clicked, this, [this] {
        MeasureModel& m = model_.part<MeasureModel>();
        m.selectMeasureTool(MeasureTool::calibrate, id_);
        m.detectObject(id_, true, m.measure().objectShape);
    });
    auto* lengthTool = new ToolButton(QStringLiteral("Length"), QStringLiteral("ruler"), env_.colors());
    lengthTool->setObjectName(QStringLiteral("tool.length"));
    lengthTool->setActive(s.measureTool == MeasureTool::linear);
    tooltipped(
        lengthTool,
        QStringLiteral("Draw a line over a known length. Set scale takes it; with more than one segment, "
                       "click the one to use."),
        env_);
    connect(lengthTool, &QAbstractButton::clicked, this,
            [this] { model_.part<MeasureModel>().selectMeasureTool(MeasureTool::linear, id_); });
    auto* polygonTool = new ToolButton(QStringLiteral("Polygon"), QStringLiteral("pentagon"), env_.colors());
    polygonTool->setObjectName(QStringLiteral("tool.polygon"));
    polygonTool->setActive(s.measureTool == MeasureTool::polygon);
    tooltipped(polygonTool, QStringLiteral("Trace the outline, then click an edge to use as the reference."),
               env_);
    connect(polygonTool, &QAbstractButton::clicked, this,
            [this] { model_.part<MeasureModel>().selectMeasureTool(MeasureTool::polygon, id_); });
    card->add(row({autoTool, lengthTool, polygonTool}));
    if (s.measureTool == MeasureTool::polygon) {
        auto* smooth = new CheckBox(QStringLiteral("Smooth (Bézier) outline"), env_.colors());
        smooth->setCheckable(true);
        smooth->setChecked(s.smoothPolygon);
        connect(smooth, &QAbstractButton::toggled, this,
                [this](bool on) { model_.part<MeasureModel>().setSmoothPolygon(on); });
        card->add(smooth);
    }
    auto* reference = new QLabel;
    reference->setObjectName(QStringLiteral("referenceLabel"));
    reference->setFont(Fonts::system(11));
    reference->setWordWrap(true);
    reference->setTextFormat(Qt::RichText);
    reference->setText(QStringLiteral("<span style=\"color:%1\">Reference: <b>%2</b></span>")
                           .arg(env_.colors().muted.name(), referenceLabel().toHtmlEscaped()));
    card->add(reference);
    if (refMm_->text() != s.refMm)
        refMm_->setText(s.refMm);
    card->add(row({text(QStringLiteral("Length"), 12, env_.colors().ink), refMm_,
                   text(QStringLiteral("mm"), 12, env_.colors().muted)}));
    auto* set = new CardButton(QStringLiteral("Set scale"), true, env_);
    set->setObjectName(QStringLiteral("setScale"));
    tooltipped(set,
               QStringLiteral(
                   "Apply the length to the reference named above. In Length and Polygon, nothing drawn is "
                   "refused — the box is never taken instead."),
               env_);
    connect(set, &QAbstractButton::clicked, this, [this] { model_.part<MeasureModel>().applyScale(id_); });
    auto* reset = new CardButton(QStringLiteral("Reset"), false, env_);
    reset->setObjectName(QStringLiteral("resetScale"));
    reset->setEnabled(s.refSegment || !s.refMm.isEmpty());
    tooltipped(reset, QStringLiteral("Clear the picked segment and the entered length."), env_);
    connect(reset, &QAbstractButton::clicked, this, [this] { model_.part<MeasureModel>().resetScale(); });
    card->add(row({set, reset}));
    if (reads.calibration) {
        const Calibration& c = *reads.calibration;
        // The photograph's pixels per millimetre of the object where it lies: the figure the print
        // size, the resolution checks and the exported scale use.
        const double shown = reads.atObject ? reads.atObject->photoPxPerMm : c.pxPerMm;
        QString line =
            QStringLiteral("Scale: ") + Format::fixed(shown, 2) + QStringLiteral(" px per mm, from ");
        if (c.refType == QStringLiteral("sheet"))
            line += QStringLiteral("the board, at the object");
        else
            line += (c.refType == QStringLiteral("box") ? QStringLiteral("the box's longest side")
                                                        : QStringLiteral("a picked segment")) +
                    QStringLiteral(" of ") + Format::trim(c.refRealMm) + QStringLiteral(" mm");
        if (!c.isMetricValid)
            line += QStringLiteral(" — not valid as metric");
        card->add(hint(line + QStringLiteral("."), env_));
    }
    return card;
}

QWidget* MeasureTab::cropCard(const Reads& reads) {
    MeasureModel& measure = model_.part<MeasureModel>();
    const MeasureStepState& s = measure.measure();
    auto* card = new Card(env_);
    card->setObjectName(QStringLiteral("cropCard"));
    card->add(
        title(QStringLiteral("CROP (OPTIONAL)"),
              QStringLiteral("A 1:1 crop for export, fitted around the object. The image is masked, never "
                             "re-encoded, and measurements stay uncropped."),
              env_));
    if (s.measureTool != MeasureTool::crop) {
        auto* autoCrop = new ToolButton(QStringLiteral("Auto Crop"), QStringLiteral("crop"), env_.colors());
        autoCrop->setObjectName(QStringLiteral("autoCrop"));
        tooltipped(autoCrop,
                   QStringLiteral("Fit a 1:1 crop around the object box and keep it; then drag to adjust."),
                   env_);
        connect(autoCrop, &QAbstractButton::clicked, this, [this] {
            MeasureModel& m = model_.part<MeasureModel>();
            m.selectMeasureTool(MeasureTool::crop, id_);
            m.saveCropDraft(id_);
        });
        card->add(autoCrop);
        return card;
    }
    std::vector<QString> labels;
    QString chosen = Format::trim(s.cropFill) + QStringLiteral("%");
    for (const FillEntry& entry : fillEntries()) {
        labels.push_back(entry.label);
        if (entry.value == s.cropFill)
            chosen = entry.label;
    }
    auto* fill = new CardChoice(labels, 150, env_);
    fill->setObjectName(QStringLiteral("cropFill"));
    fill->setText(chosen);
    fill->picked = [this](int index) {
        MeasureModel& m = model_.part<MeasureModel>();
        m.setCropFill(fillEntries()[size_t(index)].value);
        m.setCropDraft(m.autoCropSquare());
        m.saveCropDraft(id_);
    };
    QLabel* fills = text(QStringLiteral("Object fills"), 12, env_.colors().ink);
    tooltipped(fills, QStringLiteral("How much of the crop the object fills; the rest is air around it."),
               env_);
    card->add(row({fills, fill}));

    auto* buttons = new QWidget;
    auto* flow = new BottomFlow(6, buttons);
    struct CropAction {
        QString title;
        QString help;
        bool enabled;
        std::function<void()> run;
    };
    const bool storedCrop = reads.details && reads.details->croppedSide;
    const CropAction actions[] = {
        {QStringLiteral("Auto Crop"),
         QStringLiteral("Fit the crop around the object box, using the fill above."), true,
         [this] {
             MeasureModel& m = model_.part<MeasureModel>();
             m.setCropDraft(m.autoCropSquare());
             m.saveCropDraft(id_);
         }},
        {QStringLiteral("Center on object"),
         QStringLiteral("Recentre the crop on the object without changing its size."),
         s.cropDraft && s.liveBox,
         [this] {
             MeasureModel& m = model_.part<MeasureModel>();
             m.centreCropOnObject();
             m.saveCropDraft(id_);
         }},
        {QStringLiteral("Safety circle"),
         QStringLiteral(
             "A square built edge to edge round the safety circle on the object's box, so the crop never "
             "cuts away the white the circle asks for."),
         true, [this] { model_.part<EditModel>().cropToSafetyCircle(id_); }},
        {QStringLiteral("Reset"), QStringLiteral("Remove the crop — the object exports uncropped."),
         s.cropDraft || storedCrop || s.measureCrop, [this] { model_.part<MeasureModel>().resetCrop(id_); }},
    };
    for (const CropAction& action : actions) {
        auto* button = new CardButton(action.title, false, env_);
        button->setEnabled(action.enabled);
        tooltipped(button, action.help, env_);
        connect(button, &QAbstractButton::clicked, this, action.run);
        flow->addWidget(button);
    }
    card->add(buttons);
    card->add(hint(
        QStringLiteral("Drag inside the square to move it, a corner to resize it, or drag out a new one. "
                       "It is kept as you let go."),
        env_));
    return card;
}

QWidget* MeasureTab::drawingRow(bool needsScale) {
    MeasureModel& measure = model_.part<MeasureModel>();
    const MeasureStepState& s = measure.measure();
    auto* block = new QWidget;
    block->setObjectName(QStringLiteral("drawingRow"));
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    if (s.editingMeasurement)
        column->addWidget(
            hint(QStringLiteral("Editing a saved measurement — saving replaces it."), env_, editColor()));
    column->addWidget(
        hint(s.measureTool == MeasureTool::polygon
                 ? QStringLiteral("Click around the outline — three points or more. Its value is its "
                                  "greatest span.")
                 : QStringLiteral("Click along what you measure — two points or more; more make a "
                                  "polyline. Drag a point to move it."),
             env_));
    const size_t need = s.measureTool == MeasureTool::polygon ? 3 : 2;
    auto* buttons = new QWidget;
    auto* flow = new BottomFlow(6, buttons);
    auto* save = new CardButton(
        needsScale ? QStringLiteral("Set a scale first") : QStringLiteral("Save measurement"), true, env_);
    save->setObjectName(QStringLiteral("saveMeasurement"));
    save->setEnabled(!needsScale && s.measurePoints.size() >= need);
    if (needsScale)
        tooltipped(save,
                   QStringLiteral("Length and area need a valid scale calibration. Angles work without one."),
                   env_);
    connect(save, &QAbstractButton::clicked, this,
            [this] { model_.part<MeasureModel>().saveMeasurement(id_); });
    auto* removeLast = new CardButton(QStringLiteral("Remove last point"), false, env_);
    removeLast->setEnabled(!s.measurePoints.empty());
    connect(removeLast, &QAbstractButton::clicked, this, [this] {
        MeasureModel& m = model_.part<MeasureModel>();
        std::vector<Point> points = m.measure().measurePoints;
        if (!points.empty())
            points.pop_back();
        m.setMeasurePoints(std::move(points));
    });
    auto* clear = new CardButton(QStringLiteral("Clear"), false, env_);
    clear->setEnabled(!s.measurePoints.empty() || s.editingMeasurement);
    connect(clear, &QAbstractButton::clicked, this, [this] {
        MeasureModel& m = model_.part<MeasureModel>();
        m.setMeasurePoints({});
        m.setEditingMeasurement(std::nullopt);
    });
    flow->addWidget(save);
    flow->addWidget(removeLast);
    flow->addWidget(clear);
    column->addWidget(buttons);
    return block;
}

namespace {

// One result line: label, value at the right, an optional note below.
QWidget* resultRow(const QString& label, const QString& value, const std::optional<QString>& note,
                   const ViewEnv& env) {
    auto* line = new QWidget;
    auto* column = new QVBoxLayout(line);
    column->setContentsMargins(0, 5, 0, 5);
    column->setSpacing(1);
    auto* top = new QHBoxLayout;
    top->setSpacing(6);
    top->addWidget(MeasureTabText::text(label, 12, env.colors().muted));
    top->addStretch(1);
    top->addWidget(MeasureTabText::text(value, 12, env.colors().ink, true));
    column->addLayout(top);
    if (note)
        column->addWidget(MeasureTabText::text(*note, 10, env.colors().stone));
    return line;
}

} // namespace

void MeasureTab::results(QVBoxLayout* column, const Reads& reads) {
    MeasureModel& measure = model_.part<MeasureModel>();
    const MeasureStepState& s = measure.measure();
    const MeasureSettings& settings = s.measureSettings;
    const auto& d = reads.details;
    column->addWidget(resultRow(QStringLiteral("full size"),
                                d && d->width && d->height
                                    ? QString::number(*d->width) + QStringLiteral(" × ") +
                                          QString::number(*d->height) + QStringLiteral(" px")
                                    : QStringLiteral("—"),
                                std::nullopt, env_));
    column->addWidget(resultRow(QStringLiteral("cropped size"),
                                d && d->croppedSide
                                    ? QString::number(*d->croppedSide) + QStringLiteral(" × ") +
                                          QString::number(*d->croppedSide) + QStringLiteral(" px")
                                    : QStringLiteral("no crop set"),
                                std::nullopt, env_));
    if (reads.ppm) {
        std::optional<std::tuple<double, double, QString>> box;
        if (s.liveBox) {
            if (const auto size = measure.sizeMm(id_, *s.liveBox))
                box = {size->length, size->width,
                       s.liveBox->manual ? QStringLiteral("from your adjusted shape")
                                         : QStringLiteral("from automatic detection")};
        }
        const auto& c = reads.calibration;
        if (!box && c && c->refType == QStringLiteral("box") && c->refCoords)
            if (const std::optional<BoxSidesPx> sides = calibrationBoxSides(*c->refCoords))
                box = {sides->length / *reads.ppm, sides->width / *reads.ppm,
                       QStringLiteral("from the calibration box")};
        if (box) {
            const ViewSides::SizeNames names = ViewSides::sizeNames(reads.side);
            column->addWidget(resultRow(QStringLiteral("object size"),
                                        names.first.left(1).toUpper() + QLatin1Char(' ') +
                                            settings.format(std::get<0>(*box), QStringLiteral("mm")) +
                                            QStringLiteral(" · ") + names.second.left(1).toUpper() +
                                            QLatin1Char(' ') +
                                            settings.format(std::get<1>(*box), QStringLiteral("mm")),
                                        std::get<2>(*box), env_));
        }
    }
    if (!reads.ppm && reads.measurements.empty()) {
        column->addSpacing(4);
        column->addWidget(hint(QStringLiteral("None yet."), env_));
    }
    for (const MeasurementRow& row : reads.measurements)
        column->addWidget(measurementLine(row, reads));
    if (reads.measurements.empty() || !reads.margin ||
        (reads.margin->state != HeightMargin::State::needsDepth &&
         reads.margin->state != HeightMargin::State::needsDistance))
        return;
    const std::optional<HeightMargin> own = readOrNone(
        [&] { return heightMargin(model_.library().catalog(), id_); }, "The margin could not be read:");
    if (!own || own->state != HeightMargin::State::outlinePlane)
        return;
    column->addSpacing(6);
    column->addWidget(new MarginPromptView(model_, id_, reads.margin->state,
                                           QStringLiteral("No margin for the measurements yet"), env_,
                                           &promptDrafts_));
}

QWidget* MeasureTab::measurementLine(const MeasurementRow& m, const Reads& reads) {
    const MeasureStepState& s = model_.part<MeasureModel>().measure();
    const MeasureSettings& settings = s.measureSettings;
    auto* line = new QWidget;
    line->setObjectName(QStringLiteral("measurement.") + QString::number(m.id));
    if (s.editingMeasurement == m.id) {
        line->setAutoFillBackground(true);
        QPalette palette = line->palette();
        QColor tint = editColor();
        tint.setAlphaF(0.08f);
        palette.setColor(QPalette::Window, tint);
        line->setPalette(palette);
    }
    auto* outer = new QHBoxLayout(line);
    outer->setContentsMargins(0, 5, 0, 5);
    outer->setSpacing(6);
    auto* left = new QVBoxLayout;
    left->setSpacing(1);
    auto* top = new QHBoxLayout;
    top->setSpacing(6);
    top->addWidget(text(m.type, 12, env_.colors().muted));
    top->addStretch(1);
    top->addWidget(text(settings.format(m.value, m.unit), 12, env_.colors().ink, true));
    if (reads.margin && (m.unit == QStringLiteral("mm") || m.unit == QStringLiteral("mm²"))) {
        if (const auto expanded = reads.margin->expanded()) {
            const double k = m.unit == QStringLiteral("mm²") ? 2 : 1;
            QLabel* margin =
                text(QStringLiteral("± ") + settings.format(std::abs(m.value) * *expanded * k, m.unit), 11,
                     env_.colors().muted);
            tooltipped(
                margin,
                MarginText::help(*reads.margin, reads.estimated,
                                 [settings](double mm) { return settings.format(mm, QStringLiteral("mm")); }),
                env_);
            top->addWidget(margin);
        }
    }
    left->addLayout(top);
    if (const auto extent = m.type == QLatin1String("angle") ? std::nullopt : reads.scale.extentMm(m.coords))
        left->addWidget(text(QStringLiteral("X ") + settings.format(extent->first, QStringLiteral("mm")) +
                                 QStringLiteral(" · Y ") +
                                 settings.format(extent->second, QStringLiteral("mm")),
                             10, env_.colors().stone));
    outer->addLayout(left, 1);
    auto makePlain = [this](const QString& glyph, const QString& help) {
        auto* button = new QPushButton(glyph);
        button->setFlat(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setFixedSize(22, 20);
        button->setFont(Fonts::system(12));
        button->setStyleSheet(QStringLiteral("QPushButton{border:none;color:%1;background:transparent;}"
                                             "QPushButton:hover{color:%2;}")
                                  .arg(env_.colors().muted.name(), env_.colors().ink.name()));
        Tooltip::attach(button, help, env_.isSnapshot);
        return button;
    };
    QPushButton* editButton = makePlain(QStringLiteral("✎"), QStringLiteral("Edit points"));
    editButton->setObjectName(QStringLiteral("edit"));
    connect(editButton, &QAbstractButton::clicked, this,
            [this, m] { model_.part<MeasureModel>().editMeasurement(m); });
    QPushButton* deleteButton = makePlain(QStringLiteral("✕"), QStringLiteral("Delete"));
    deleteButton->setObjectName(QStringLiteral("delete"));
    connect(deleteButton, &QAbstractButton::clicked, this,
            [this, m] { model_.part<MeasureModel>().deleteMeasurement(m, id_); });
    outer->addWidget(editButton, 0, Qt::AlignTop);
    outer->addWidget(deleteButton, 0, Qt::AlignTop);
    return line;
}

} // namespace tessarin
