/*
 * Builds the panel that reads a colour chart in the open photograph, and the lines that tell how
 * well a card's colour profile fits. The reading area holds three pages in one column and shows
 * one of them, chosen from two fields of the edit model's state. Its buttons call the models and
 * do not touch the pages; the new state comes back through a refresh that runs once per turn and
 * sets the existing widgets. The profile lines stand apart from this: they change when set() is
 * given a card, with their figures worked out by fittedLine.
 */
#include "TessarinUI/Edit/ChartReadingViews.h"

#include "TessarinCore/Chart/ChartGrid.h"
#include "TessarinCore/Chart/ChartProfile.h"
#include "TessarinCore/Chart/ColorAccuracy.h"
#include "TessarinCore/Chart/ReferenceCard.h"
#include "TessarinCore/Text/Format.h"
#include "TessarinUI/Edit/PanelParts.h"
#include "TessarinUI/Kit/FlowLayout.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/MenuMnemonics.h"
#include "TessarinUI/Kit/SheetButton.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Kit/ThemeRestyle.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Edit/EditModel.h"
#include "TessarinUI/Model/OncePerTurn.h"
#include "TessarinUI/Model/Subscription.h"
#include "TessarinUI/Model/Window/WindowState.h"
#include "TessarinUI/Shared/KeyedRows.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>
#include <utility>

namespace tessarin {

namespace {

// The buttons wrap onto a second row rather than be squeezed below their titles' width.
QLayout* readingButtons(std::initializer_list<QWidget*> buttons) {
    auto* row = new FlowLayout(6);
    row->setContentsMargins(0, 4, 0, 0);
    // The layout takes the buttons in the order given, which is also the order they keep when they
    // wrap.
    for (QWidget* button : buttons)
        row->addWidget(button);
    return row;
}

// A level read off the chart: its name at the left, the level at the right; set in place.
class LevelRow : public QWidget {
public:
    using Values = std::pair<QString, QString>;
    LevelRow(const Values& values, const Theme& theme) {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        title_ = new QLabel(this);
        title_->setFont(Fonts::system(11));
        row->addWidget(title_);
        row->addStretch(1);
        // Made without a parent; adding it to the row's layout gives it one, and with it an owner.
        level_ = PanelParts::text(QString(), theme, &Theme::muted);
        level_->setWordWrap(false);
        row->addWidget(level_);
        set(values);
    }
    // Read back from the labels, which hold the row's only copy of its values.
    Values shown() const { return {title_->text(), level_->text()}; }
    void set(const Values& values) {
        title_->setText(values.first);
        level_->setText(values.second);
    }

private:
    QLabel* title_;
    QLabel* level_;
};

// A page of the area: one of its states, shown alone.
QWidget* areaPage(QVBoxLayout*& column, QWidget* parent) {
    auto* page = new QWidget(parent);
    // The page's column goes out through the reference parameter, so the caller's one variable
    // points at the column of the page made last. Widgets for a page must be added before the next
    // areaPage call.
    column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    return page;
}

void setInk(QLabel* label, const QColor& color) {
    setPaletteColor(label, QPalette::WindowText, color);
}

// Rounds to the nearest whole number, halves away from zero: 117.5 becomes 118.
long wholeLevel(const ChartReading::RGB& rgb) {
    return std::lround(rgb.level());
}

} // namespace

QString ChartReadingArea::readingHeading(const ChartReading& reading) {
    // Each half tests one case and takes everything else as the other, so a new way of finding or
    // a new target would need its own words here.
    return (reading.found == ChartReading::Found::vision ? QStringLiteral("Found by looking")
                                                         : QStringLiteral("Found where you pointed")) +
           (reading.target == ChartReading::Target::classic
                ? QStringLiteral(" — the classic chart.")
                : QStringLiteral(" — the enhancement side's grey steps."));
}

ChartReadingArea::ChartReadingArea(AppModel& model, qint64 objectId, const ViewEnv& env, QWidget* parent)
    : QWidget(parent), model_(model), id_(objectId), env_(env) {
    setObjectName(QStringLiteral("chartReading"));
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(4);
    const Theme& theme = env_.colors();
    // The button handlers keep a reference to this model and a copy of the object's id, so the
    // model must outlive the area.
    EditModel& edit = model_.part<EditModel>();
    column_->addWidget(PanelParts::section(QStringLiteral("Read a card"), theme));

    QVBoxLayout* page = nullptr;
    idle_ = areaPage(page, this);
    page->addWidget(PanelParts::text(
        QStringLiteral("Read the ColorChecker in this photograph and keep it as a card for its sitting."),
        theme, &Theme::muted));
    auto* find = new SheetButton(QStringLiteral("Find the chart"), false, theme,
                                 [&edit, id = id_] { edit.readChart(id); });
    find->setObjectName(QStringLiteral("findChart"));
    // The kit's button, like "Find the chart" beside it; a press opens its menu.
    auto* point = new SheetButton(QStringLiteral("Point at it"), false, theme);
    point->setObjectName(QStringLiteral("pointAtChart"));
    auto* menu = new QMenu(point);
    // The flag tells pointAtChart which target is meant: false for the classic chart's corners,
    // true for the ends of the grey steps.
    menu->addAction(QStringLiteral("The classic chart's four corners"), this,
                    [&edit, id = id_] { edit.pointAtChart(id, false); });
    menu->addAction(QStringLiteral("The grey steps' two ends (enhancement side)"), this,
                    [&edit, id = id_] { edit.pointAtChart(id, true); });
    giveMnemonics(menu);
    point->setMenu(menu);
    page->addLayout(readingButtons({find, point}));
    column_->addWidget(idle_);

    pointing_ = areaPage(page, this);
    page->addWidget(PanelParts::text(
        QStringLiteral("Pointing: click the four corner squares on the photograph."), theme, &Theme::muted));
    auto* cancelPointing =
        new SheetButton(QStringLiteral("Cancel"), false, theme, [&edit] { edit.cancelChartReading(); });
    cancelPointing->setObjectName(QStringLiteral("cancelPointing"));
    page->addLayout(readingButtons({cancelPointing}));
    column_->addWidget(pointing_);

    reading_ = areaPage(page, this);
    heading_ = PanelParts::text(QString(), Theme::ok);
    heading_->setFont(Fonts::system(11, QFont::Medium));
    heading_->setObjectName(QStringLiteral("readingHeading"));
    page->addWidget(heading_);
    // The level rows get a layout of their own, so rows that come and go stay between the heading
    // and the notes below.
    auto* levels = new QVBoxLayout;
    levels->setSpacing(4);
    page->addLayout(levels);
    levels_ = std::make_unique<KeyedRows>(levels);
    stepsNote_ = PanelParts::text(
        QStringLiteral(
            "These steps give the sitting's white balance. Their values are not published, so they "
            "calibrate no tone: the exposure is set from the board, with Auto."),
        theme, &Theme::muted);
    page->addWidget(stepsNote_);
    residual_ = PanelParts::text(QString(), Theme::ok);
    page->addWidget(residual_);
    // Only opens the form for this object; the reading itself stays in the edit model.
    auto* keep = new SheetButton(QStringLiteral("Keep as a card…"), true, theme, [this] {
        model_.part<WindowState>().setReferenceCardForm(
            ReferenceCardForm{ReferenceCardForm::Mode::keep, id_});
    });
    keep->setObjectName(QStringLiteral("keepAsCard"));
    auto* again = new SheetButton(QStringLiteral("Point instead"), false, theme,
                                  [&edit, id = id_] { edit.pointAtChart(id, false); });
    auto* cancel =
        new SheetButton(QStringLiteral("Cancel"), false, theme, [&edit] { edit.cancelChartReading(); });
    cancel->setObjectName(QStringLiteral("cancelReading"));
    page->addLayout(readingButtons({keep, again, cancel}));
    column_->addWidget(reading_);

    // Set in the next turn: the change may come from one of this area's own buttons.
    auto* changed = new OncePerTurn(this, [this] { refresh(); });
    scheduleOnFields(changed, edit, {EditModel::Field::exposureReading, EditModel::Field::exposurePointing});
    // The subscription reacts to later changes only, so the present state is shown once by hand.
    refresh();
}

// Defaulted here and not in the header, because deleting the KeyedRows behind the unique_ptr needs
// its full type, which the header only declares.
ChartReadingArea::~ChartReadingArea() = default;

void ChartReadingArea::refresh() {
    const EditStepState& state = model_.part<EditModel>().edit();
    // The three conditions exclude one another, so one page is visible at a time. A reading wins
    // over pointing: with both set, the reading page shows.
    idle_->setVisible(!state.exposureReading && !state.exposurePointing);
    pointing_->setVisible(!state.exposureReading && state.exposurePointing);
    reading_->setVisible(state.exposureReading.has_value());
    if (state.exposureReading)
        showReading(*state.exposureReading);
}

void ChartReadingArea::showReading(const ChartReading& reading) {
    heading_->setText(readingHeading(reading));
    std::vector<LevelRow::Values> levels;
    std::optional<double> residual;
    // The grey steps are listed with their measured level alone. No chart value stands beside them
    // and no residual is worked out, so the residual line stays hidden.
    if (reading.target == ChartReading::Target::enhancement) {
        for (std::size_t i = 0; i < reading.squares.size(); ++i)
            levels.emplace_back(QStringLiteral("Grey step %1").arg(i + 1),
                                QString::number(wholeLevel(reading.squares[i])));
    } else {
        const std::vector<ChartReading::RGB> row = reading.neutralRow();
        // The bound of 6 is the number of neutral patches on a ColorChecker and keeps the index
        // within their names and values; a shorter row gives fewer lines. A measured 117.6 against
        // a chart value of 121.8 would read "118  →  chart 122".
        for (std::size_t i = 0; i < row.size() && i < 6; ++i)
            levels.emplace_back(ColorChecker::neutralNames()[i],
                                QStringLiteral("%1  →  chart %2")
                                    .arg(wholeLevel(row[i]))
                                    .arg(std::lround(ColorChecker::neutralRow()[i])));
        // Without a tone calibration there is nothing to compare, and residual stays unset.
        if (const std::optional<ToneCalibration> tone = reading.tone()) {
            std::vector<double> measured, nominal;
            // The two lists are filled in step, so equal positions belong to the same patch. The
            // measured levels go in unrounded, unlike those shown in the rows.
            for (std::size_t i = 0; i < row.size() && i < 6; ++i) {
                measured.push_back(row[i].level());
                nominal.push_back(ColorChecker::neutralRow()[i]);
            }
            residual = tone->residualRMS(measured, nominal);
        }
    }
    const Theme& theme = env_.colors();
    // Rows are matched by name, so a second reading of the same chart sets new levels in the rows
    // already there. The names within one reading must therefore differ.
    levels_->showValues<LevelRow>(
        levels, [](const LevelRow::Values& level) { return level.first; },
        [&theme](const LevelRow::Values& level) { return new LevelRow(level, theme); });
    stepsNote_->setVisible(reading.target == ChartReading::Target::enhancement);
    residual_->setVisible(residual.has_value());
    if (residual) {
        residual_->setText(QString::asprintf("Once calibrated, %.1f levels from the chart.", *residual));
        // The unrounded value is compared: 3.96 prints as 4.0 and still gets the ok colour, while
        // exactly 4 gets the danger colour.
        setInk(residual_, *residual < 4 ? Theme::ok : Theme::danger);
    }
}

std::optional<QString> fittedLine(const ReferenceCard& card) {
    if (!card.profile)
        return std::nullopt;
    // These are the figures after fitting, the right-hand number of each pair.
    const std::optional<Standards::ColorMetrics> fitted = card.profile->metrics();
    std::vector<Triple> squares;
    for (const ChartReading::RGB& rgb : card.squares)
        squares.push_back({rgb.r, rgb.g, rgb.b});
    // The left-hand number of each pair: the same squares with only the card's balance, gain and
    // lift applied, so the difference shown is what the profile adds.
    const std::optional<Standards::ColorMetrics> plain =
        ColorAccuracy::metrics(squares, card.balance, card.tone.gain, card.tone.lift);
    if (!fitted || !plain)
        return std::nullopt;
    return QStringLiteral("Fitted to the chart: ΔE2000 mean %1 → %2, max %3 → %4; grey scale ΔL %5 → %6.")
        .arg(Format::fixed(plain->meanDE2000, 2), Format::fixed(fitted->meanDE2000, 2),
             Format::fixed(plain->maxDE2000, 1), Format::fixed(fitted->maxDE2000, 1),
             Format::fixed(plain->toneDeltaL, 1), Format::fixed(fitted->toneDeltaL, 1));
}

ProfileControl::ProfileControl(AppModel& model, const ViewEnv& env, QWidget* parent)
    : QWidget(parent), model_(model) {
    const Theme& theme = env.colors();
    setObjectName(QStringLiteral("profileControl"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 4, 0, 0);
    column->setSpacing(3);
    greySteps_ = PanelParts::text(
        QStringLiteral("The enhancement target has grey steps only, so no colour profile is made from it."),
        theme, &Theme::stone);
    column->addWidget(greySteps_);
    heading_ = new QLabel(QStringLiteral("Colour profile (ICC)"), this);
    heading_->setFont(Fonts::system(12, QFont::Medium));
    column->addWidget(heading_);
    line_ = PanelParts::text(QString(), theme, &Theme::stone);
    line_->setObjectName(QStringLiteral("profileLine"));
    column->addWidget(line_);
    reveal_ = new QPushButton(QStringLiteral("Show the .icc in the file manager"), this);
    reveal_->setObjectName(QStringLiteral("revealProfile"));
    reveal_->setFlat(true);
    reveal_->setCursor(Qt::PointingHandCursor);
    reveal_->setFont(Fonts::system(11));
    // The accent goes into the style sheet as text, so the sheet is built in a function given to
    // restyle instead of being set just once.
    restyle(reveal_, [this, &theme] {
        reveal_->setStyleSheet(
            QStringLiteral("QPushButton { color: %1; border: none; text-align: left; padding: 0; }")
                .arg(theme.accent.name()));
    });
    // cardId_ is read when the button is pressed, so the press concerns the card last given to
    // set().
    connect(reveal_, &QPushButton::clicked, this,
            [this] { model_.part<EditModel>().revealProfile(cardId_); });
    column->addWidget(reveal_, 0, Qt::AlignLeft);
}

void ProfileControl::set(const ReferenceCard& card) {
    cardId_ = card.id;
    const bool greySteps = card.target == ChartReading::Target::enhancement;
    greySteps_->setVisible(greySteps);
    heading_->setVisible(!greySteps);
    line_->setVisible(!greySteps);
    // Hidden first and shown again only in the fitted branch, so the other outcomes, the early
    // return included, need not hide it.
    reveal_->setVisible(false);
    if (greySteps)
        return;
    const EditStepState& state = model_.part<EditModel>().edit();
    // Tested before the fit, so a card that already has a profile says it is being fitted while a
    // new one is made. With nothing being built the optional is empty and equals no id.
    if (state.profileBuilding == card.id) {
        line_->setText(QStringLiteral("Fitting the profile to the chart…"));
    } else if (const std::optional<QString> fitted = fittedLine(card)) {
        line_->setText(*fitted);
        reveal_->setVisible(true);
    } else {
        // Reached when fittedLine gives nothing: a problem recorded for this card is shown in its
        // own words.
        const auto problem = state.profileProblems.find(card.id);
        line_->setText(problem != state.profileProblems.end() ? problem->second
                                                              : QStringLiteral("Not fitted yet."));
    }
}

} // namespace tessarin
