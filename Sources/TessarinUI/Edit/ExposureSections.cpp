#include "TessarinUI/Edit/ExposureSections.h"

#include "TessarinCore/Settings/UserDefaults.h"
#include "TessarinUI/Edit/PanelParts.h"
#include "TessarinUI/Kit/CheckBox.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/InkSlider.h"
#include "TessarinUI/Kit/SheetButton.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Edit/EditModel.h"
#include "TessarinUI/Model/Undo/UndoModel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tessarin {

namespace {

constexpr int sectionSliderWidth = 300;

QHBoxLayout* buttonRow(std::initializer_list<QWidget*> buttons) {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    for (QWidget* button : buttons)
        row->addWidget(button);
    row->addStretch(1);
    return row;
}

} // namespace

const std::vector<PresentationSection::Slider>& PresentationSection::sliders() {
    static const std::vector<Slider> all{
        {QStringLiteral("Exposure"), &Presentation::exposure, Presentation::exposureRange, 0, "%+.2f EV"},
        {QStringLiteral("Black point"), &Presentation::blackPoint, Presentation::blackPointRange, 1,
         "%.0f %%", false, true},
        {QStringLiteral("Contrast"), &Presentation::contrast, Presentation::contrastRange, 0, "%+.2f"},
        {QStringLiteral("Saturation"), &Presentation::saturation, Presentation::saturationRange, 0, "%+.2f"},
        {QStringLiteral("Sharpen"), &Presentation::sharpen, Presentation::sharpenRange, 0, "%.2f"},
        {QStringLiteral("Background exposure"), &Presentation::backgroundExposure,
         Presentation::backgroundExposureRange, 0, "%+.2f EV", true},
        {QStringLiteral("Object exposure"), &Presentation::objectExposure, Presentation::objectExposureRange,
         0, "%+.2f EV", true},
    };
    return all;
}

QString PresentationSection::valueText(const Slider& slider, double value) {
    if (slider.field == &Presentation::blackPoint)
        return QString::asprintf(slider.format, value * 100);
    return QString::asprintf(slider.format, value);
}

QString PresentationSection::standing(const Presentation& look, bool hasCard) {
    if (!hasCard)
        return QStringLiteral("No reference card: shown as developed, with no calibration under it. Auto and "
                              "the black point need a card.");
    if (look.tidied().isChartTrue())
        return QStringLiteral("Chart-true: every level where the chart puts it.");
    return QStringLiteral("Shown otherwise than chart-true; the calibration itself is unchanged.");
}

PresentationSection::PresentationSection(AppModel& model, qint64 objectId, bool hasCard, const ViewEnv& env,
                                         QWidget* parent)
    : QWidget(parent), model_(model), id_(objectId), hasCard_(hasCard) {
    setObjectName(QStringLiteral("presentationSection"));
    const Theme& theme = env.colors();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(PanelParts::section(QStringLiteral("Shown"), theme));
    for (const Slider& each : sliders()) {
        auto* box = new QWidget(this);
        auto* rowColumn = new QVBoxLayout(box);
        rowColumn->setContentsMargins(0, 0, 0, 0);
        rowColumn->setSpacing(2);
        auto* titleRow = new QHBoxLayout;
        auto* title = new QLabel(each.title, box);
        title->setFont(Fonts::system(11));
        auto* value = PanelParts::text({}, theme.muted);
        value->setWordWrap(false);
        value->setAlignment(Qt::AlignRight);
        titleRow->addWidget(title);
        titleRow->addStretch(1);
        titleRow->addWidget(value);
        rowColumn->addLayout(titleRow);
        double Presentation::*field = each.field;
        auto* slider = new InkSlider({each.range.lower, each.range.upper, each.mark,
                                      (each.range.upper - each.range.lower) / 80, std::nullopt,
                                      sectionSliderWidth, std::nullopt, 13},
                                     box);
        slider->changed = [this, field](double v) { change(field, v); };
        slider->setObjectName(each.title);
        rowColumn->addWidget(slider);
        if (field == &Presentation::sharpen) {
            autoSharpen_ = new SheetButton(QStringLiteral("Auto sharpen"), false, theme,
                                           [this] { model_.part<EditModel>().autoSharpen(id_); });
            autoSharpen_->setObjectName(QStringLiteral("autoSharpen"));
            autoSharpen_->setToolTip(QStringLiteral(
                "Measures how wide the object's outline is against the white ground and adds what a soft "
                "frame is short of. A crisp frame gets nothing."));
            rowColumn->addLayout(buttonRow({autoSharpen_}));
        } else if (field == &Presentation::backgroundExposure) {
            // The row itself is shown only with the standard white, and the button with it.
            autoBackground_ = new SheetButton(QStringLiteral("Auto background"), false, theme,
                                              [this] { model_.part<EditModel>().autoBackground(id_); });
            autoBackground_->setObjectName(QStringLiteral("autoBackground"));
            autoBackground_->setToolTip(QStringLiteral("Burns the ground until the shadow's outer half is "
                                                       "white, so it fades out before the circle"));
            rowColumn->addLayout(buttonRow({autoBackground_}));
        }
        column->addWidget(box);
        rows_.push_back({box, value, slider});
    }
    standing_ = PanelParts::text({}, theme.stone);
    column->addWidget(standing_);

    auto* chartTrue = new SheetButton(QStringLiteral("Chart-true"), false, theme, [this] {
        model_.part<EditModel>().draftPresentation(Presentation::chartTrue());
    });
    chartTrue->setToolTip(QStringLiteral("Exposure 0, black point as the card has it, no contrast curve"));
    pickWhite_ = new SheetButton(QStringLiteral("Pick white balance"), false, theme, [this] {
        EditModel& edit = model_.part<EditModel>();
        const bool on = !edit.edit().whiteBalanceTool;
        if (on) {
            edit.setMatteTool(false);
            edit.setDustTool(false);
        }
        edit.setWhiteBalanceTool(on);
    });
    pickWhite_->setToolTip(
        QStringLiteral("Click a white or light grey reference on the photograph; the white "
                       "balance is set so it reads neutral"));
    auto_ = new SheetButton(QStringLiteral("Auto"), false, theme,
                            [this] { model_.part<EditModel>().autoPresentation(id_); });
    auto_->setObjectName(QStringLiteral("auto"));
    auto_->setToolTip(
        QStringLiteral("The board on 250; the object's shadows and contrast as the camera rendered "
                       "them against the board. Colour stays chart-true."));
    column->addLayout(buttonRow({auto_, chartTrue, pickWhite_}));
    auto* whiteRow = new QHBoxLayout;
    white_ = PanelParts::text({}, theme.muted);
    whiteRow->addWidget(white_);
    resetWhite_ = new SheetButton(QStringLiteral("Reset"), false, theme,
                                  [this] { model_.part<EditModel>().clearWhiteBalance(id_); });
    whiteRow->addWidget(resetWhite_);
    whiteRow->addStretch(1);
    column->addLayout(whiteRow);

    standardWhite_ = new CheckBox(QStringLiteral("TESSARIN white"), theme, this);
    standardWhite_->setToolTip(QStringLiteral("The ground to pure white, the photographed shadow kept, "
                                              "everything outside the safety circle white"));
    connect(standardWhite_, &QAbstractButton::clicked, this, [this](bool on) {
        Presentation look = model_.part<EditModel>().edit().presentationDraft;
        look.standardWhite = on;
        model_.part<EditModel>().draftPresentation(look);
    });
    clipping_ = new CheckBox(QStringLiteral("Show blown highlights in red"), theme, this);
    clipping_->setToolTip(QStringLiteral("Any channel at 253 or over. With TESSARIN white, only on the "
                                         "object — the ground is white on purpose."));
    connect(clipping_, &QAbstractButton::clicked, this,
            [this](bool on) { model_.part<EditModel>().setShowClipping(on); });
    safetyZone_ = new CheckBox(QStringLiteral("Show safety zone"), theme, this);
    safetyZone_->setToolTip(
        QStringLiteral("The circle on the photograph; the ground is whitened either way"));
    connect(safetyZone_, &QAbstractButton::clicked, this, [this](bool on) {
        model_.defaults().setValue(QStringLiteral("showSafetyZone"), on);
        // The stage reads the switch when it paints.
        model_.part<EditModel>().setShowClipping(model_.part<EditModel>().edit().showClipping);
        if (QWidget* top = window())
            top->update();
    });
    column->addWidget(standardWhite_);
    auto* crop = new SheetButton(QStringLiteral("Crop to circle"), false, theme,
                                 [this] { model_.part<EditModel>().cropToSafetyCircle(id_); });
    crop->setObjectName(QStringLiteral("cropToCircle"));
    crop->setToolTip(QStringLiteral("A square crop built edge to edge round the safety circle"));
    column->addLayout(buttonRow({crop}));
    column->addWidget(safetyZone_);
    column->addWidget(clipping_);

    connect(&model.part<EditModel>(), &EditModel::changed, this, [this](EditModel::Field field) {
        if (field == EditModel::Field::presentationDraft || field == EditModel::Field::showClipping ||
            field == EditModel::Field::whiteBalanceTool ||
            field == EditModel::Field::presentationAutoRunning ||
            field == EditModel::Field::sharpenAutoRunning || field == EditModel::Field::backgroundAutoRunning)
            refresh();
    });
    refresh();
}

void PresentationSection::setHasCard(bool hasCard) {
    hasCard_ = hasCard;
    refresh();
}

InkSlider* PresentationSection::slider(const QString& title) const {
    for (const Row& row : rows_)
        if (row.slider->objectName() == title)
            return row.slider;
    return nullptr;
}

void PresentationSection::change(double Presentation::*field, double value) {
    Presentation look = model_.part<EditModel>().edit().presentationDraft;
    look.*field = value;
    model_.part<EditModel>().draftPresentation(look.tidied());
}

void PresentationSection::refresh() {
    const EditStepState& state = model_.part<EditModel>().edit();
    const Presentation& look = state.presentationDraft;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const Slider& each = sliders()[i];
        rows_[i].box->setVisible(!each.standardWhiteOnly || look.standardWhite);
        rows_[i].slider->setEnabled(!each.needsCard || hasCard_);
        rows_[i].slider->setValue(look.*each.field);
        rows_[i].value->setText(valueText(each, look.*each.field));
    }
    standing_->setText(standing(look, hasCard_));
    white_->setText(look.hasWhiteBalance()
                        ? QString::asprintf("R × %.2f · B × %.2f", look.whiteRed, look.whiteBlue)
                        : QString());
    white_->setVisible(look.hasWhiteBalance());
    resetWhite_->setVisible(look.hasWhiteBalance());
    pickWhite_->setText(state.whiteBalanceTool ? QStringLiteral("Click something neutral")
                                               : QStringLiteral("Pick white balance"));
    standardWhite_->setChecked(look.standardWhite);
    auto_->setEnabled(hasCard_ && !state.presentationAutoRunning);
    auto_->setText(state.presentationAutoRunning ? QStringLiteral("Working…") : QStringLiteral("Auto"));
    autoSharpen_->setEnabled(!state.sharpenAutoRunning);
    autoSharpen_->setText(state.sharpenAutoRunning ? QStringLiteral("Measuring…")
                                                   : QStringLiteral("Auto sharpen"));
    autoBackground_->setEnabled(!state.backgroundAutoRunning);
    autoBackground_->setText(state.backgroundAutoRunning ? QStringLiteral("Working…")
                                                         : QStringLiteral("Auto background"));
    clipping_->setChecked(state.showClipping);
    safetyZone_->setChecked(safetyZoneOn(model_.defaults()));
}

CorrectionSections::CorrectionSections(AppModel& model, qint64 objectId, const ViewEnv& env, QWidget* parent)
    : QWidget(parent), model_(model), id_(objectId), env_(env) {
    setObjectName(QStringLiteral("correctionSections"));
    const Theme& theme = env.colors();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 4, 0, 0);
    column->setSpacing(8);

    column->addWidget(PanelParts::section(QStringLiteral("Dust"), theme));
    dustTool_ = new CheckBox(QStringLiteral("Remove dust"), theme, this);
    dustTool_->setObjectName(QStringLiteral("dustTool"));
    dustTool_->setToolTip(QStringLiteral(
        "Click a crumb or speck on the photograph to heal it; click a healed spot to undo it"));
    connect(dustTool_, &QAbstractButton::clicked, this, [this](bool on) {
        EditModel& edit = model_.part<EditModel>();
        if (on) {
            edit.setWhiteBalanceTool(false);
            edit.setMatteTool(false);
        }
        edit.setDustTool(on);
    });
    column->addWidget(dustTool_);
    dustOptions_ = new QWidget(this);
    auto* dustColumn = new QVBoxLayout(dustOptions_);
    dustColumn->setContentsMargins(0, 0, 0, 0);
    dustColumn->setSpacing(4);
    auto* sizeRow = new QHBoxLayout;
    auto* sizeTitle = new QLabel(QStringLiteral("Size where no crumb is outlined"), dustOptions_);
    sizeTitle->setFont(Fonts::system(11));
    sizeRow->addWidget(sizeTitle);
    sizeRow->addStretch(1);
    dustSizeText_ = PanelParts::text({}, theme.muted);
    dustSizeText_->setWordWrap(false);
    sizeRow->addWidget(dustSizeText_);
    dustColumn->addLayout(sizeRow);
    dustSize_ = new InkSlider({0.001, 0.02, std::nullopt, 0, std::nullopt, sectionSliderWidth, 0.004, 13},
                              dustOptions_);
    dustSize_->changed = [this](double r) { model_.part<EditModel>().setDustSize(r); };
    dustSize_->setToolTip(
        QStringLiteral("A crumb that stands out from what is round it is outlined by itself. On "
                       "a textured surface a disc of this size is taken."));
    dustColumn->addWidget(dustSize_);
    column->addWidget(dustOptions_);
    dust_ = PanelParts::text({}, theme.muted);
    column->addWidget(dust_);
    clearDust_ = new SheetButton(QStringLiteral("Clear"), false, theme,
                                 [this] { model_.part<EditModel>().keepDust({}, id_, true); });
    clearDust_->setToolTip(QStringLiteral("Take every healed spot away"));
    column->addLayout(buttonRow({clearDust_}));

    column->addWidget(PanelParts::section(QStringLiteral("Object mask"), theme));
    maskTool_ = new CheckBox(QStringLiteral("Correct the mask"), theme, this);
    maskTool_->setToolTip(
        QStringLiteral("Paint over the photograph where the object's mask is wrong: shown in "
                       "blue, used by TESSARIN white and sharpening"));
    connect(maskTool_, &QAbstractButton::clicked, this, [this](bool on) {
        EditModel& edit = model_.part<EditModel>();
        if (on) {
            edit.setWhiteBalanceTool(false);
            edit.setDustTool(false);
        }
        edit.setMatteTool(on);
    });
    column->addWidget(maskTool_);
    maskOptions_ = new QWidget(this);
    auto* options = new QVBoxLayout(maskOptions_);
    options->setContentsMargins(0, 0, 0, 0);
    options->setSpacing(6);
    maskAdd_ = new SheetButton(QStringLiteral("Add to the object"), true, theme,
                               [this] { model_.part<EditModel>().setMatteAdd(true); });
    maskRemove_ = new SheetButton(QStringLiteral("Remove from it"), false, theme,
                                  [this] { model_.part<EditModel>().setMatteAdd(false); });
    options->addLayout(buttonRow({maskAdd_, maskRemove_}));
    auto* brushRow = new QHBoxLayout;
    auto* brushTitle = new QLabel(QStringLiteral("Brush"), maskOptions_);
    brushTitle->setFont(Fonts::system(11));
    brushRow->addWidget(brushTitle);
    brushRow->addStretch(1);
    brushText_ = PanelParts::text({}, theme.muted);
    brushText_->setWordWrap(false);
    brushRow->addWidget(brushText_);
    options->addLayout(brushRow);
    brush_ = new InkSlider({0.005, 0.1, std::nullopt, 0, std::nullopt, sectionSliderWidth, 0.02, 13},
                           maskOptions_);
    brush_->changed = [this](double r) { model_.part<EditModel>().setMatteBrush(r); };
    options->addWidget(brush_);
    options->addWidget(PanelParts::text(
        QStringLiteral(
            "The object is tinted blue. Paint what it should include, or switch to Remove and paint "
            "what it should not — the cast shadow belongs outside it."),
        theme.muted));
    column->addWidget(maskOptions_);
    clearMask_ = new SheetButton(QStringLiteral("Clear"), false, theme,
                                 [this] { model_.part<EditModel>().clearMatteEdits(id_); });
    clearMask_->setToolTip(QStringLiteral("Back to the mask Vision found"));
    column->addLayout(buttonRow({clearMask_}));

    column->addWidget(PanelParts::section(QStringLiteral("History"), theme));
    history_ = new QVBoxLayout;
    history_->setSpacing(4);
    column->addLayout(history_);
    auto* reset = new SheetButton(QStringLiteral("Reset to original"), false, theme,
                                  [this] { model_.part<EditModel>().resetToOriginal(id_); });
    reset->setObjectName(QStringLiteral("resetToOriginal"));
    reset->setToolTip(
        QStringLiteral("Nothing on how it is shown, no dust healed, not turned, the mask as Vision "
                       "found it. The card, the crop and the measurements stay."));
    column->addLayout(buttonRow({reset}));

    connect(&model.part<EditModel>(), &EditModel::changed, this, [this](EditModel::Field field) {
        using F = EditModel::Field;
        if (field == F::dustSpots || field == F::dustTool || field == F::dustSize ||
            field == F::dustWorking || field == F::matteEdits || field == F::matteTool ||
            field == F::matteAdd || field == F::matteBrush)
            refresh();
    });
    connect(&model.part<UndoModel>(), &UndoModel::changed, this, [this] { historySoon_.request(); });
    refresh();
    refreshHistory();
}

void CorrectionSections::refresh() {
    const EditStepState& state = model_.part<EditModel>().edit();
    const std::size_t spots = state.dustSpots.size();
    dust_->setText(spots == 0 ? QStringLiteral("No dust healed.")
                              : QStringLiteral("%1 spot%2 healed.").arg(spots).arg(spots == 1 ? "" : "s"));
    clearDust_->setEnabled(spots > 0);
    dustTool_->setChecked(state.dustTool);
    dustTool_->setText(state.dustTool ? QStringLiteral("Removing dust — click a crumb")
                                      : QStringLiteral("Remove dust"));
    dustOptions_->setVisible(state.dustTool);
    dustSize_->setValue(state.dustSize);
    dustSizeText_->setText(QString::asprintf("%.1f ‰ of the width", state.dustSize * 1000));
    maskTool_->setChecked(state.matteTool);
    maskOptions_->setVisible(state.matteTool);
    static_cast<SheetButton*>(maskAdd_)->setProminent(state.matteAdd);
    static_cast<SheetButton*>(maskRemove_)->setProminent(!state.matteAdd);
    brush_->setValue(state.matteBrush);
    brushText_->setText(QString::asprintf("%.1f %% of the width", state.matteBrush * 100));
    const std::size_t strokes = state.matteEdits.size();
    clearMask_->setText(QStringLiteral("Clear ") + QString::number(strokes) +
                        (strokes == 1 ? QStringLiteral(" stroke") : QStringLiteral(" strokes")));
    clearMask_->setVisible(strokes > 0);
    historySoon_.request();
}

void CorrectionSections::refreshHistory() {
    while (QLayoutItem* item = history_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const std::vector<EditModel::HistoryEntry> entries = model_.part<EditModel>().history(id_);
    if (entries.empty()) {
        history_->addWidget(
            PanelParts::text(QStringLiteral("Nothing changed yet in this session."), env_.colors().muted));
        return;
    }
    for (const EditModel::HistoryEntry& entry : entries) {
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("historyRow"));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        auto* label = new QLabel(entry.label, row);
        label->setFont(Fonts::system(11));
        line->addWidget(label, 1);
        const std::size_t id = entry.id;
        auto* back = new SheetButton(
            QStringLiteral("Undo"), false, env_.colors(),
            [this, id] { model_.part<EditModel>().stepBack(id, id_); }, row);
        back->setToolTip(QStringLiteral("Take this back, and everything after it"));
        line->addWidget(back);
        history_->addWidget(row);
    }
}

QStringList CorrectionSections::historyLabels() const {
    QStringList labels;
    for (const QWidget* row : findChildren<QWidget*>(QStringLiteral("historyRow")))
        labels << row->findChild<QLabel*>()->text();
    return labels;
}

} // namespace tessarin
