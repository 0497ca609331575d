/*
 * Builds the exposure tab's controls: how the photograph is shown, and below that the dust, mask
 * and history corrections. Controls send their changes to the edit model and hold no editing state
 * of their own; the model's changed signal then brings refresh(), which writes the state back into
 * the widgets. The adjustment rows come from one table that refresh() walks by index, so rows and
 * table must keep the same order. The history list is filled separately, on request, because undo
 * changes it too.
 */
#include "TessarinUI/Edit/ExposureSections.h"

#include "TessarinCore/Settings/UserDefaults.h"
#include "TessarinUI/Edit/PanelParts.h"
#include "TessarinUI/Kit/CheckBox.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/InkSlider.h"
#include "TessarinUI/Kit/SheetButton.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Kit/ThemeRestyle.h"
#include "TessarinUI/Kit/Tooltip.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Edit/EditModel.h"
#include "TessarinUI/Model/Measure/MeasureModel.h"
#include "TessarinUI/Model/Undo/UndoModel.h"
#include "TessarinUI/Shared/KeyedRows.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace tessarin {

namespace {

constexpr int sectionSliderWidth = 300;

// The stretch at the end keeps the buttons at their natural width on the left. The row has no
// parent until the caller adds it to a layout.
QHBoxLayout* buttonRow(std::initializer_list<QWidget*> buttons) {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    for (QWidget* button : buttons)
        row->addWidget(button);
    row->addStretch(1);
    return row;
}

// One step of the adjustment history, with the button that takes it back; its label is set in place.
class HistoryRow : public QWidget {
public:
    // The callback is moved into the button, so it keeps what it was made with for as long as the
    // row lives.
    HistoryRow(const EditModel::HistoryEntry& entry, const ViewEnv& env, std::function<void()> stepBack)
        : entry_(entry) {
        setObjectName(QStringLiteral("historyRow"));
        auto* line = new QHBoxLayout(this);
        line->setContentsMargins(0, 0, 0, 0);
        label_ = new QLabel(entry.label, this);
        label_->setFont(Fonts::system(11));
        line->addWidget(label_, 1);
        auto* back = new SheetButton(QStringLiteral("Undo"), false, env.colors(), std::move(stepBack), this);
        Tooltip::attach(back, QStringLiteral("Take this back, and everything after it"), env.isSnapshot);
        line->addWidget(back);
    }
    const EditModel::HistoryEntry& shown() const { return entry_; }
    // Changes the words but not the button's callback, which still carries the id the row was made
    // for. That holds together because rows are keyed by entry id, so a row should be given only
    // entries with its own id.
    void set(const EditModel::HistoryEntry& entry) {
        entry_ = entry;
        label_->setText(entry.label);
    }

private:
    EditModel::HistoryEntry entry_;
    QLabel* label_;
};

} // namespace

// The table behind the adjustment rows, built on first use and shared from then on. Its order is
// the order on screen. The member pointer lets one loop read and write any of the fields, and the
// title doubles as the slider's object name. A new adjustment needs an entry here, and code of its
// own only for extra buttons or another unit.
const std::vector<PresentationSection::Slider>& PresentationSection::sliders() {
    static const std::vector<Slider> all{
        {QStringLiteral("Exposure"),
         &Presentation::exposure,
         Presentation::exposureRange,
         0,
         "%+.2f EV",
         false,
         {}},
        {QStringLiteral("Black point"),
         &Presentation::blackPoint,
         Presentation::blackPointRange,
         1,
         "%.0f %%",
         true,
         {}},
        {QStringLiteral("Contrast"),
         &Presentation::contrast,
         Presentation::contrastRange,
         0,
         "%+.2f",
         false,
         {}},
        {QStringLiteral("Sharpen"), &Presentation::sharpen, Presentation::sharpenRange, 0, "%.2f", false,
         QStringLiteral("Sharpening on the object's interior only — never the outline, where it would draw a "
                        "dark rim, and never the background, where it would draw a halo. Kept small: the "
                        "object is evidence, and sharpening invents contrast the lens did not resolve.")},
        {QStringLiteral("Saturation"), &Presentation::saturation, Presentation::saturationRange, 0, "%+.2f",
         false,
         QStringLiteral("Saturation, held as an offset: 0 leaves the photograph alone. It needs no mask — a "
                        "neutral background has no colour to scale.")},
        // Its tooltip follows the standard white: see backgroundTooltip.
        {QStringLiteral("Background exposure"), &Presentation::backgroundExposure,
         Presentation::backgroundExposureRange, 0, "%+.2f EV", false, backgroundTooltip(false)},
        {QStringLiteral("Object exposure"), &Presentation::objectExposure, Presentation::objectExposureRange,
         0, "%+.2f EV", false, QStringLiteral("The object alone, so the ground does not move again")},
    };
    return all;
}

QString PresentationSection::backgroundTooltip(bool standardWhite) {
    return standardWhite
               ? QStringLiteral("The ground alone, burnt further to white — right in to the shadow's edge")
               : QStringLiteral("The ground alone, through the object's mask — nothing is whitened");
}

QString PresentationSection::valueText(const Slider& slider, double value) {
    if (slider.field == &Presentation::blackPoint)
        return QString::asprintf(slider.format, value * 100);
    return QString::asprintf(slider.format, value);
}

// The missing card is tested first, because without one an untouched look would otherwise be
// called chart-true.
QString PresentationSection::standing(const Presentation& look, bool hasCard) {
    if (!hasCard)
        return QStringLiteral("No reference card: shown as developed, with no calibration under it. Auto and "
                              "the black point need a card.");
    if (look.isChartTrue())
        return QStringLiteral("Chart-true: every level where the chart puts it.");
    return QStringLiteral("Shown otherwise than chart-true; the calibration itself is unchanged.");
}

// A finished check takes precedence over everything else: a share of 0.034 reads "3.4 %", and a
// missing darkest level reads 0. Without a check the line stays empty until there is a developed
// picture; after that it tells a search still running from one that found nothing.
QString PresentationSection::safetyStatus(const std::optional<StandardWhite::Check>& check, bool developed,
                                          bool detecting) {
    if (check && !check->clean())
        return QString::asprintf("Safety zone: %.1f %% outside the circle is not white; the darkest is %d.",
                                 check->share * 100, check->worstLevel.value_or(0));
    if (check)
        return QStringLiteral("Safety zone: everything outside the circle is white.");
    if (!developed)
        return {};
    return detecting ? QStringLiteral("Finding the object for TESSARIN white…")
                     : QStringLiteral("TESSARIN white found no object to whiten around.");
}

// Creates the widgets and their connections without state; the refresh() at the end fills them in.
// That call has to stay last, since it uses the widgets made above it without testing them.
PresentationSection::PresentationSection(AppModel& model, qint64 objectId, bool hasCard, bool tone,
                                         const ViewEnv& env, QWidget* parent)
    : QWidget(parent), model_(model), id_(objectId), hasCard_(hasCard), tone_(tone), theme_(env.colors()) {
    setObjectName(QStringLiteral("presentationSection"));
    const Theme& theme = env.colors();
    const bool snapshot = env.isSnapshot;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto_ = new SheetButton(QStringLiteral("Auto"), false, theme,
                            [this] { model_.part<EditModel>().autoPresentation(id_); });
    auto_->setObjectName(QStringLiteral("auto"));
    Tooltip::attach(
        auto_,
        QStringLiteral("The board on 250; the object's shadows and contrast as the camera rendered "
                       "them against the board. Colour stays chart-true."),
        snapshot);
    chartTrue_ = new SheetButton(QStringLiteral("Chart-true"), false, theme,
                                 [this] { model_.part<EditModel>().chartTruePresentation(id_); });
    chartTrue_->setObjectName(QStringLiteral("chartTrue"));
    Tooltip::attach(chartTrue_,
                    QStringLiteral("Exposure 0, black point as the card has it, no contrast curve"),
                    snapshot);
    column->addWidget(PanelParts::section(QStringLiteral("Shown"), theme, {auto_, chartTrue_}));

    for (const Slider& each : sliders()) {
        auto* box = new QWidget(this);
        auto* rowColumn = new QVBoxLayout(box);
        rowColumn->setContentsMargins(0, 0, 0, 0);
        rowColumn->setSpacing(2);
        auto* titleRow = new QHBoxLayout;
        auto* title = new QLabel(each.title, box);
        title->setFont(Fonts::system(11));
        auto* value = PanelParts::text({}, theme, &Theme::muted);
        value->setWordWrap(false);
        value->setAlignment(Qt::AlignRight);
        titleRow->addWidget(title);
        titleRow->addStretch(1);
        titleRow->addWidget(value);
        rowColumn->addLayout(titleRow);
        // Held as a local so that the slider's callback can capture it by value and outlive this
        // pass of the loop.
        double Presentation::*field = each.field;
        // A drag snaps to the mark within 2 % of the span.
        auto* slider = new InkSlider({each.range.lower, each.range.upper, each.mark,
                                      (each.range.upper - each.range.lower) * 0.02, std::nullopt,
                                      sectionSliderWidth, std::nullopt, 15, true},
                                     box);
        slider->changed = [this, field](double v) { change(field, v); };
        // slider() looks a row up by this name, so a title must stay unique in the table.
        slider->setObjectName(each.title);
        if (!each.tooltip.isEmpty())
            Tooltip::attach(slider, each.tooltip, snapshot);
        rowColumn->addWidget(slider);
        column->addWidget(box);
        // One row for each table entry, in table order: refresh() relies on that to pair them.
        rows_.push_back({box, value, slider});
        // Puts the buttons that belong to an adjustment directly under its slider. refresh() uses
        // the widgets made in these three branches without a test, so the entries for sharpening,
        // saturation and background exposure can't be dropped from the table on their own.
        if (field == &Presentation::sharpen) {
            autoSharpen_ = new SheetButton(QStringLiteral("Auto sharpen"), false, theme,
                                           [this] { model_.part<EditModel>().autoSharpen(id_); });
            autoSharpen_->setObjectName(QStringLiteral("autoSharpen"));
            Tooltip::attach(
                autoSharpen_,
                QStringLiteral("Measures how wide the object's outline is against the white ground "
                               "and adds what a soft frame is short of. A crisp frame gets nothing."),
                snapshot);
            column->addLayout(buttonRow({autoSharpen_}));
        } else if (field == &Presentation::saturation) {
            addWhiteRows(column, snapshot);
        } else if (field == &Presentation::backgroundExposure) {
            autoBackground_ = new SheetButton(QStringLiteral("Auto background"), false, theme,
                                              [this] { model_.part<EditModel>().autoBackground(id_); });
            autoBackground_->setObjectName(QStringLiteral("autoBackground"));
            Tooltip::attach(
                autoBackground_,
                QStringLiteral("Burns the ground until the shadow's outer half is white, so it fades "
                               "out before the circle"),
                snapshot);
            column->addLayout(buttonRow({autoBackground_}));
        }
    }
    safetyZone_ = new CheckBox(QStringLiteral("Show safety zone"), theme, this);
    safetyZone_->setObjectName(QStringLiteral("showSafetyZone"));
    safetyZone_->setFont(Fonts::system(11));
    Tooltip::attach(safetyZone_,
                    QStringLiteral("The circle on the photograph; the ground is whitened either way"),
                    snapshot);
    // clicked comes from the user and not from setChecked(), so refresh() can set the box without
    // sending the value back to the model.
    connect(safetyZone_, &QAbstractButton::clicked, this,
            [this](bool on) { model_.part<EditModel>().setShowSafetyZone(on); });
    column->addWidget(safetyZone_);
    // Their colours follow the state as well as the theme: both are set again on a switch.
    status_ = PanelParts::text({}, theme.muted, 11);
    status_->setObjectName(QStringLiteral("safetyStatus"));
    column->addWidget(status_);
    standing_ = PanelParts::text({}, theme.stone, 11);
    standing_->setObjectName(QStringLiteral("standing"));
    column->addWidget(standing_);
    // The section colours these two texts itself, because a theme switch alone can't know which
    // state they show.
    restyle(this, [this] { colorTexts(); });

    connect(&model.part<EditModel>(), &EditModel::changed, this, [this](EditModel::Field field) {
        using F = EditModel::Field;
        // These are the parts of the edit state that refresh() and colorTexts() read. A control
        // that shows something more needs its field added here, or it would go stale.
        if (field == F::presentationDraft || field == F::showClipping || field == F::whiteBalanceTool ||
            field == F::presentationAutoRunning || field == F::sharpenAutoRunning ||
            field == F::backgroundAutoRunning || field == F::safetyCheck || field == F::exposurePicture ||
            field == F::showSafetyZone)
            refresh();
    });
    // The safety line also depends on whether the object is still being looked for, and that is
    // kept in the measure model.
    connect(&model.part<MeasureModel>(), &MeasureModel::changed, this, [this](MeasureModel::Field field) {
        if (field == MeasureModel::Field::detecting)
            refresh();
    });
    refresh();
}

// Called from the slider loop right after the saturation row, which is what places these controls
// between saturation and background exposure.
void PresentationSection::addWhiteRows(QVBoxLayout* column, bool snapshot) {
    const Theme& theme = theme_;
    pickWhite_ = new SheetButton(QStringLiteral("Pick white balance"), false, theme, [this] {
        EditModel& edit = model_.part<EditModel>();
        // Toggled against the model and not against the button's own mark, which Qt has already
        // flipped by the time the click arrives.
        const bool on = !edit.edit().whiteBalanceTool;
        if (on) {
            // The three tools act on the photograph, so switching this one on switches the mask
            // and dust tools off first. Switching it off leaves those two alone. The other two
            // tools do the same in their own handlers.
            edit.setMatteTool(false);
            edit.setDustTool(false);
        }
        edit.setWhiteBalanceTool(on);
    });
    pickWhite_->setObjectName(QStringLiteral("pickWhite"));
    pickWhite_->setCheckable(true);
    Tooltip::attach(
        pickWhite_,
        QStringLiteral("Click a white or light grey reference on the photograph; the white balance "
                       "is set so it reads neutral"),
        snapshot);
    auto* whiteRow = new QHBoxLayout;
    whiteRow->setSpacing(8);
    whiteRow->addWidget(pickWhite_);
    white_ = PanelParts::text({}, theme, &Theme::muted, 11);
    white_->setWordWrap(false);
    whiteRow->addWidget(white_);
    auto* resetWhite = new SheetButton(QStringLiteral("Reset"), false, theme,
                                       [this] { model_.part<EditModel>().clearWhiteBalance(id_); });
    resetWhite->setObjectName(QStringLiteral("resetWhite"));
    resetWhite->setTitleSize(11);
    resetWhite_ = resetWhite;
    whiteRow->addWidget(resetWhite_);
    whiteRow->addStretch(1);
    column->addLayout(whiteRow);

    clipping_ = new CheckBox(QStringLiteral("Show blown highlights in red"), theme, this);
    clipping_->setFont(Fonts::system(11));
    Tooltip::attach(
        clipping_,
        QStringLiteral("Any channel at 253 or over. With TESSARIN white, only on the object — the "
                       "ground is white on purpose."),
        snapshot);
    connect(clipping_, &QAbstractButton::clicked, this,
            [this](bool on) { model_.part<EditModel>().setShowClipping(on); });
    column->addWidget(clipping_);

    standardWhite_ = new CheckBox(QStringLiteral("TESSARIN white"), theme, this);
    standardWhite_->setObjectName(QStringLiteral("standardWhite"));
    standardWhite_->setMarkColours(&Theme::accent, &Theme::muted);
    standardWhite_->setFont(Fonts::system(12, QFont::Medium));
    Tooltip::attach(
        standardWhite_,
        QStringLiteral("The ground to pure white, the photographed shadow kept, everything outside "
                       "the safety circle white"),
        snapshot);
    connect(standardWhite_, &QAbstractButton::clicked, this, [this] {
        EditModel& edit = model_.part<EditModel>();
        // The new value is the opposite of the draft's, whatever the box shows at that moment;
        // refresh() then sets the mark from the draft.
        edit.setStandardWhite(!edit.edit().presentationDraft.standardWhite, id_);
    });
    crop_ = new SheetButton(QStringLiteral("Crop to circle"), false, theme,
                            [this] { model_.part<EditModel>().cropToSafetyCircle(id_); });
    crop_->setObjectName(QStringLiteral("cropToCircle"));
    Tooltip::attach(crop_, QStringLiteral("A square crop built edge to edge round the safety circle"),
                    snapshot);
    auto* standardRow = new QHBoxLayout;
    standardRow->setContentsMargins(0, 4, 0, 0);
    standardRow->setSpacing(8);
    standardRow->addWidget(standardWhite_);
    standardRow->addStretch(1);
    standardRow->addWidget(crop_);
    column->addLayout(standardRow);
}

// The tone flag counts only together with a card: (false, true) still hides the black point's row.
void PresentationSection::setHasCard(bool hasCard, bool tone) {
    hasCard_ = hasCard;
    tone_ = hasCard && tone;
    refresh();
}

// Finds a slider by the title it has in the table; null when no row carries it.
InkSlider* PresentationSection::slider(const QString& title) const {
    for (const Row& row : rows_)
        if (row.slider->objectName() == title)
            return row.slider;
    return nullptr;
}

// Copies the whole draft, changes one field and hands the copy back, so the other adjustments keep
// their values.
void PresentationSection::change(double Presentation::*field, double value) {
    Presentation look = model_.part<EditModel>().edit().presentationDraft;
    look.*field = value;
    // The draft follows the slider unrounded; it is tidied where it is compared and kept.
    model_.part<EditModel>().draftPresentation(look);
}

// Writes the model's state into the widgets and can be called at any time after construction. It
// sets everything anew and does not ask which field changed.
void PresentationSection::refresh() {
    const EditStepState& state = model_.part<EditModel>().edit();
    const Presentation& look = state.presentationDraft;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const Slider& each = sliders()[i];
        // Hidden rows are given their values as well, so a row is already right when a card brings
        // it back.
        rows_[i].box->setVisible(!each.toneOnly || tone_);
        rows_[i].slider->setValue(look.*each.field);
        rows_[i].value->setText(valueText(each, look.*each.field));
        // The standard white changes what this slider does to the ground, so its tooltip is
        // exchanged along with it.
        if (each.field == &Presentation::backgroundExposure)
            if (Tooltip* tooltip = Tooltip::of(rows_[i].slider))
                tooltip->setText(backgroundTooltip(look.standardWhite));
    }
    // Nothing is left to reset once the look is chart-true.
    chartTrue_->setEnabled(!look.isChartTrue());
    standing_->setText(standing(look, hasCard_));
    // Gains of 1.12 and 0.94 read "R × 1.12 · B × 0.94". Without a white balance, the text and its
    // Reset button are hidden.
    white_->setText(look.hasWhiteBalance()
                        ? QString::asprintf("R × %.2f · B × %.2f", look.whiteRed, look.whiteBlue)
                        : QString());
    white_->setVisible(look.hasWhiteBalance());
    resetWhite_->setVisible(look.hasWhiteBalance());
    pickWhite_->setText(state.whiteBalanceTool ? QStringLiteral("Click something neutral")
                                               : QStringLiteral("Pick white balance"));
    pickWhite_->setChecked(state.whiteBalanceTool);
    standardWhite_->setChecked(look.standardWhite);
    crop_->setVisible(look.standardWhite);
    // Auto needs a card as well as a free turn; the sharpening and background buttons wait only
    // for their own run to end. Disabling a button while its run lasts keeps a second click from
    // starting another.
    auto_->setEnabled(hasCard_ && !state.presentationAutoRunning);
    auto_->setText(state.presentationAutoRunning ? QStringLiteral("Working…") : QStringLiteral("Auto"));
    autoSharpen_->setEnabled(!state.sharpenAutoRunning);
    autoSharpen_->setText(state.sharpenAutoRunning ? QStringLiteral("Measuring…")
                                                   : QStringLiteral("Auto sharpen"));
    // The background button, the crop and the safety circle's box belong to the standard white, so
    // they are shown only while it is on.
    autoBackground_->setVisible(look.standardWhite);
    autoBackground_->setEnabled(!state.backgroundAutoRunning);
    autoBackground_->setText(state.backgroundAutoRunning ? QStringLiteral("Working…")
                                                         : QStringLiteral("Auto background"));
    clipping_->setChecked(state.showClipping);
    safetyZone_->setVisible(look.standardWhite);
    safetyZone_->setChecked(state.showSafetyZone);
    // With the standard white off the text is empty even if an older check is still in the state,
    // and an empty text hides the line so that it leaves no gap.
    const QString status = look.standardWhite
                               ? safetyStatus(state.safetyCheck, !state.exposurePicture.isNull(),
                                              model_.part<MeasureModel>().measure().detecting)
                               : QString();
    status_->setVisible(!status.isEmpty());
    status_->setText(status);
    status_->setFont(Fonts::system(11, state.safetyCheck ? QFont::Medium : QFont::Normal));
    // The colours depend on the same state as the words, so they are set again together.
    colorTexts();
}

// Called by refresh() when the state changes and by the restyle callback when the theme does, so
// it reads the state afresh.
void PresentationSection::colorTexts() {
    const EditStepState& state = model_.part<EditModel>().edit();
    setPaletteColor(standing_, QPalette::WindowText,
                    state.presentationDraft.isChartTrue() ? theme_.stone : theme_.muted);
    // A check that found something not white gives the danger colour, one that found nothing the
    // colour of success, and no check at all the muted ink.
    const bool offenders = state.safetyCheck && !state.safetyCheck->clean();
    setPaletteColor(status_, QPalette::WindowText,
                    offenders ? Theme::danger : (state.safetyCheck ? Theme::ok : theme_.muted));
}

// Builds the dust, mask and history blocks from top to bottom, then fills them from the model. The
// options of the dust and mask tools sit in containers of their own, so refresh() can show or hide
// a whole group in one call.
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
    Tooltip::attach(
        dustTool_,
        QStringLiteral("Click a crumb or speck on the photograph to heal it; click a healed spot to undo it"),
        env.isSnapshot);
    connect(dustTool_, &QAbstractButton::clicked, this, [this](bool on) {
        EditModel& edit = model_.part<EditModel>();
        // Switching on first ends the other two tools, so a click on the photograph has one
        // meaning. Switching off changes this tool alone.
        if (on) {
            edit.setWhiteBalanceTool(false);
            edit.setMatteTool(false);
        }
        edit.setDustTool(on);
    });
    dustOptions_ = new QWidget(this);
    auto* dustColumn = new QVBoxLayout(dustOptions_);
    dustColumn->setContentsMargins(0, 0, 0, 0);
    dustColumn->setSpacing(2);
    auto* sizeRow = new QHBoxLayout;
    auto* sizeTitle = new QLabel(QStringLiteral("Size where no crumb is outlined"), dustOptions_);
    sizeTitle->setFont(Fonts::system(11));
    sizeRow->addWidget(sizeTitle);
    sizeRow->addStretch(1);
    dustSizeText_ = PanelParts::text({}, theme, &Theme::muted);
    dustSizeText_->setWordWrap(false);
    sizeRow->addWidget(dustSizeText_);
    dustColumn->addLayout(sizeRow);
    // In thousandths of the width; a double-click returns to 4 ‰.
    dustSize_ = new InkSlider({1.0, 20.0, 4.0, 0.4, std::nullopt, sectionSliderWidth, std::nullopt, 15, true},
                              dustOptions_);
    dustSize_->setObjectName(QStringLiteral("dustSize"));
    // The slider counts in thousandths and the model keeps a fraction of the width: 4 on the
    // slider is stored as 0.004. refresh() multiplies by 1000 on the way back, so both places must
    // use the same factor.
    dustSize_->changed = [this](double perMille) { model_.part<EditModel>().setDustSize(perMille / 1000); };
    dustColumn->addWidget(dustSize_);
    dustColumn->addWidget(PanelParts::text(
        QStringLiteral("A crumb that stands out from what is round it is outlined by itself. On a textured "
                       "surface a disc of this size is taken."),
        theme, &Theme::muted));
    // Clearing means keeping an empty list of spots for this object.
    clearDust_ = new SheetButton(QStringLiteral("Clear"), false, theme,
                                 [this] { model_.part<EditModel>().keepDust({}, id_, true); });
    clearDust_->setObjectName(QStringLiteral("clearDust"));
    Tooltip::attach(clearDust_, QStringLiteral("Take every healed spot away"), env.isSnapshot);
    // Shown while a click is worked out.
    dustWorking_ = new QProgressBar(this);
    dustWorking_->setObjectName(QStringLiteral("dustWorking"));
    // An empty range makes Qt show a busy bar that stands for no amount of progress.
    dustWorking_->setRange(0, 0);
    dustWorking_->setTextVisible(false);
    dustWorking_->setFixedSize(24, 6);
    column->addLayout(buttonRow({dustTool_, clearDust_, dustWorking_}));
    column->addWidget(dustOptions_);

    column->addWidget(PanelParts::section(QStringLiteral("Object mask"), theme));
    maskTool_ = new CheckBox(QStringLiteral("Correct the mask"), theme, this);
    maskTool_->setObjectName(QStringLiteral("maskTool"));
    Tooltip::attach(maskTool_,
                    QStringLiteral("Paint over the photograph where the object's mask is wrong: shown in "
                                   "blue, used by TESSARIN white and sharpening"),
                    env.isSnapshot);
    connect(maskTool_, &QAbstractButton::clicked, this, [this](bool on) {
        EditModel& edit = model_.part<EditModel>();
        // The same rule as for dust: the white balance and dust tools are ended before painting
        // starts.
        if (on) {
            edit.setWhiteBalanceTool(false);
            edit.setDustTool(false);
        }
        edit.setMatteTool(on);
    });
    clearMask_ = new SheetButton(QStringLiteral("Clear"), false, theme,
                                 [this] { model_.part<EditModel>().clearMatteEdits(id_); });
    clearMask_->setObjectName(QStringLiteral("clearMask"));
    Tooltip::attach(clearMask_, QStringLiteral("Back to the mask found automatically"), env.isSnapshot);
    column->addLayout(buttonRow({maskTool_, clearMask_}));
    maskOptions_ = new QWidget(this);
    auto* options = new QVBoxLayout(maskOptions_);
    options->setContentsMargins(0, 0, 0, 0);
    options->setSpacing(6);
    // Which of the two buttons stands out here is only a start; refresh() sets both from the
    // model, so exactly one is prominent.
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
    brushText_ = PanelParts::text({}, theme, &Theme::muted);
    brushText_->setWordWrap(false);
    brushRow->addWidget(brushText_);
    options->addLayout(brushRow);
    // In percent of the width; a double-click returns to 2 %.
    brush_ = new InkSlider({0.3, 8.0, 2.0, 0.1, std::nullopt, sectionSliderWidth, std::nullopt, 15, true},
                           maskOptions_);
    brush_->setObjectName(QStringLiteral("brush"));
    // The slider counts in percent and the model keeps a fraction: 2 becomes 0.02, and refresh()
    // multiplies by 100 to show it.
    brush_->changed = [this](double percent) { model_.part<EditModel>().setMatteBrush(percent / 100); };
    options->addWidget(brush_);
    options->addWidget(PanelParts::text(
        QStringLiteral(
            "The object is tinted blue. Paint what it should include, or switch to Remove and paint "
            "what it should not — the cast shadow belongs outside it."),
        theme, &Theme::muted));
    column->addWidget(maskOptions_);

    column->addWidget(PanelParts::section(QStringLiteral("History"), theme));
    history_ = new QVBoxLayout;
    history_->setSpacing(4);
    // Puts the history rows into this same layout, which also holds the note for an empty history.
    historyRows_ = std::make_unique<KeyedRows>(history_);
    // After the rows, which stand first; shown only while there are none.
    historyEmpty_ =
        PanelParts::text(QStringLiteral("Nothing changed yet in this session."), theme, &Theme::muted);
    history_->addWidget(historyEmpty_);
    column->addLayout(history_);
    auto* reset = new SheetButton(QStringLiteral("Reset to original"), false, theme,
                                  [this] { model_.part<EditModel>().resetToOriginal(id_); });
    reset->setObjectName(QStringLiteral("resetToOriginal"));
    Tooltip::attach(
        reset,
        QStringLiteral("Nothing on how it is shown, no dust healed, not turned, the mask as it was "
                       "found automatically. The card, the crop and the measurements stay."),
        env.isSnapshot);
    undo_ =
        new SheetButton(QStringLiteral("Undo"), false, theme, [this] { model_.part<UndoModel>().undo(); });
    undo_->setObjectName(QStringLiteral("undo"));
    Tooltip::attach(undo_, QStringLiteral("Ctrl+Z"), env.isSnapshot);
    column->addLayout(buttonRow({undo_, reset}));

    connect(&model.part<EditModel>(), &EditModel::changed, this, [this](EditModel::Field field) {
        using F = EditModel::Field;
        // The fields that refresh() reads. Other changes to the edit state pass by without
        // touching these controls.
        if (field == F::dustSpots || field == F::dustTool || field == F::dustSize ||
            field == F::dustWorking || field == F::matteEdits || field == F::matteTool ||
            field == F::matteAdd || field == F::matteBrush)
            refresh();
    });
    // An undo or redo can change the history without touching a field listed above, so the list is
    // asked for from here too.
    connect(&model.part<UndoModel>(), &UndoModel::changed, this, [this] { historySoon_.request(); });
    refresh();
    // Filled directly this once, so the list and the Undo button are right as soon as the section
    // exists.
    refreshHistory();
}

// Defined here, where KeyedRows is a complete type, because the unique_ptr that holds the rows
// needs that to delete them.
CorrectionSections::~CorrectionSections() = default;

// Sets the dust and mask controls from the model and then asks for the history, since a healed
// spot or a stroke may have added a step.
void CorrectionSections::refresh() {
    const EditStepState& state = model_.part<EditModel>().edit();
    const std::size_t spots = state.dustSpots.size();
    // The button carries the number of spots, as in "Clear 3", and is hidden at zero, when there
    // is nothing to take away.
    clearDust_->setText(QStringLiteral("Clear ") + QString::number(spots));
    clearDust_->setVisible(spots > 0);
    dustWorking_->setVisible(state.dustWorking);
    dustTool_->setChecked(state.dustTool);
    dustTool_->setText(state.dustTool ? QStringLiteral("Removing dust — click a crumb")
                                      : QStringLiteral("Remove dust"));
    dustOptions_->setVisible(state.dustTool);
    // A stored 0.004 sets the slider to 4 and reads "4.0 ‰ of the width".
    dustSize_->setValue(state.dustSize * 1000);
    dustSizeText_->setText(QString::asprintf("%.1f ‰ of the width", state.dustSize * 1000));
    maskTool_->setChecked(state.matteTool);
    maskTool_->setText(state.matteTool ? QStringLiteral("Painting the mask")
                                       : QStringLiteral("Correct the mask"));
    maskOptions_->setVisible(state.matteTool);
    // The cast is valid because the constructor stores a SheetButton in both members; putting
    // another kind of button there would break it.
    static_cast<SheetButton*>(maskAdd_)->setProminent(state.matteAdd);
    static_cast<SheetButton*>(maskRemove_)->setProminent(!state.matteAdd);
    brush_->setValue(state.matteBrush * 100);
    brushText_->setText(QString::asprintf("%.1f %% of the width", state.matteBrush * 100));
    const std::size_t strokes = state.matteEdits.size();
    // Counts strokes and not areas: two strokes over the same place read "Clear 2".
    clearMask_->setText(QStringLiteral("Clear ") + QString::number(strokes));
    clearMask_->setVisible(strokes > 0);
    historySoon_.request();
}

// Reads the object's steps and brings the rows in line with them. With 15 steps the first twelve
// entries are shown; undoing one leaves 14, and the thirteenth moves into view.
void CorrectionSections::refreshHistory() {
    std::vector<EditModel::HistoryEntry> entries = model_.part<EditModel>().history(id_);
    // The button depends on this object's steps, so it is off while this object has none.
    undo_->setEnabled(!entries.empty());
    // The newest twelve; older ones are reached by undoing.
    if (entries.size() > 12)
        entries.resize(12);
    historyEmpty_->setVisible(entries.empty());
    // Rows are matched by entry id, so a step keeps its identity when others are added or removed
    // around it.
    historyRows_->showValues<HistoryRow>(
        entries, [](const EditModel::HistoryEntry& entry) { return QString::number(entry.id); },
        [this](const EditModel::HistoryEntry& entry) {
            // The first id names the step and the second the object. The step's id is copied into
            // the callback because the entry is a reference into a list that ends with this call.
            return new HistoryRow(entry, env_,
                                  [this, id = entry.id] { model_.part<EditModel>().stepBack(id, id_); });
        });
}

// Reads the labels back from the rows on show, in layout order, so it gives at most the twelve
// listed and not the whole history. The cast passes over the note for an empty history, which
// shares the layout.
QStringList CorrectionSections::historyLabels() const {
    QStringList labels;
    for (int i = 0; i < history_->count(); ++i)
        if (const auto* row = dynamic_cast<const HistoryRow*>(history_->itemAt(i)->widget()))
            labels << row->shown().label;
    return labels;
}

} // namespace tessarin
