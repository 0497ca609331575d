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
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Edit/EditModel.h"
#include "TessarinUI/Model/Window/WindowState.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

namespace tessarin {

namespace {

// The buttons wrap onto a second row rather than be squeezed below their titles' width.
QLayout* readingButtons(std::initializer_list<QWidget*> buttons) {
    auto* row = new FlowLayout(6);
    row->setContentsMargins(0, 4, 0, 0);
    for (QWidget* button : buttons)
        row->addWidget(button);
    return row;
}

QWidget* levelRow(const QString& name, const QString& value, const Theme& theme) {
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    auto* title = new QLabel(name, box);
    title->setFont(Fonts::system(11));
    row->addWidget(title);
    row->addStretch(1);
    QLabel* level = PanelParts::text(value, theme.muted);
    level->setWordWrap(false);
    row->addWidget(level);
    return box;
}

long wholeLevel(const ChartReading::RGB& rgb) {
    return std::lround(rgb.level());
}

} // namespace

QString ChartReadingArea::readingHeading(const ChartReading& reading) {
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
    connect(&model.part<EditModel>(), &EditModel::changed, this, [this](EditModel::Field field) {
        if (field != EditModel::Field::exposureReading && field != EditModel::Field::exposurePointing)
            return;
        // Built again in the next turn: the change may come from one of this area's own buttons.
        refreshSoon_.request();
    });
    refresh();
}

void ChartReadingArea::refresh() {
    while (QLayoutItem* item = column_->takeAt(0)) {
        if (QLayout* inner = item->layout())
            while (QLayoutItem* each = inner->takeAt(0)) {
                delete each->widget();
                delete each;
            }
        delete item->widget();
        delete item;
    }
    const Theme& theme = env_.colors();
    const EditStepState& state = model_.part<EditModel>().edit();
    column_->addWidget(PanelParts::section(QStringLiteral("Read a card"), theme));
    if (state.exposureReading) {
        addReading(*state.exposureReading);
        return;
    }
    EditModel& edit = model_.part<EditModel>();
    if (state.exposurePointing) {
        column_->addWidget(PanelParts::text(
            QStringLiteral("Pointing: click the four corner squares on the photograph."), theme.muted));
        auto* cancel =
            new SheetButton(QStringLiteral("Cancel"), false, theme, [&edit] { edit.cancelChartReading(); });
        cancel->setObjectName(QStringLiteral("cancelPointing"));
        column_->addLayout(readingButtons({cancel}));
        return;
    }
    column_->addWidget(PanelParts::text(
        QStringLiteral("Read the ColorChecker in this photograph and keep it as a card for its sitting."),
        theme.muted));
    auto* find = new SheetButton(QStringLiteral("Find the chart"), false, theme,
                                 [&edit, id = id_] { edit.readChart(id); });
    find->setObjectName(QStringLiteral("findChart"));
    // The kit's button, like "Find the chart" beside it; a press opens its menu.
    auto* point = new SheetButton(QStringLiteral("Point at it"), false, theme);
    point->setObjectName(QStringLiteral("pointAtChart"));
    auto* menu = new QMenu(point);
    menu->addAction(QStringLiteral("The classic chart's four corners"), this,
                    [&edit, id = id_] { edit.pointAtChart(id, false); });
    menu->addAction(QStringLiteral("The grey steps' two ends (enhancement side)"), this,
                    [&edit, id = id_] { edit.pointAtChart(id, true); });
    giveMnemonics(menu);
    point->setMenu(menu);
    column_->addLayout(readingButtons({find, point}));
}

void ChartReadingArea::addReading(const ChartReading& reading) {
    const Theme& theme = env_.colors();
    QLabel* heading = PanelParts::text(readingHeading(reading), Theme::ok);
    heading->setFont(Fonts::system(11, QFont::Medium));
    heading->setObjectName(QStringLiteral("readingHeading"));
    column_->addWidget(heading);
    if (reading.target == ChartReading::Target::enhancement) {
        for (std::size_t i = 0; i < reading.squares.size(); ++i)
            column_->addWidget(levelRow(QStringLiteral("Grey step %1").arg(i + 1),
                                        QString::number(wholeLevel(reading.squares[i])), theme));
        column_->addWidget(PanelParts::text(
            QStringLiteral(
                "These steps give the sitting's white balance. Their values are not published, so they "
                "calibrate no tone: the exposure is set from the board, with Auto."),
            theme.muted));
    } else {
        const std::vector<ChartReading::RGB> row = reading.neutralRow();
        for (std::size_t i = 0; i < row.size() && i < 6; ++i)
            column_->addWidget(levelRow(ColorChecker::neutralNames()[i],
                                        QStringLiteral("%1  →  chart %2")
                                            .arg(wholeLevel(row[i]))
                                            .arg(std::lround(ColorChecker::neutralRow()[i])),
                                        theme));
        if (const std::optional<ToneCalibration> tone = reading.tone()) {
            std::vector<double> measured, nominal;
            for (std::size_t i = 0; i < row.size() && i < 6; ++i) {
                measured.push_back(row[i].level());
                nominal.push_back(ColorChecker::neutralRow()[i]);
            }
            const double residual = tone->residualRMS(measured, nominal);
            column_->addWidget(
                PanelParts::text(QString::asprintf("Once calibrated, %.1f levels from the chart.", residual),
                                 residual < 4 ? Theme::ok : Theme::danger));
        }
    }
    EditModel& edit = model_.part<EditModel>();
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
    column_->addLayout(readingButtons({keep, again, cancel}));
}

std::optional<QString> fittedLine(const ReferenceCard& card) {
    if (!card.profile)
        return std::nullopt;
    const std::optional<Standards::ColorMetrics> fitted = card.profile->metrics();
    std::vector<Triple> squares;
    for (const ChartReading::RGB& rgb : card.squares)
        squares.push_back({rgb.r, rgb.g, rgb.b});
    const std::optional<Standards::ColorMetrics> plain =
        ColorAccuracy::metrics(squares, card.balance, card.tone.gain, card.tone.lift);
    if (!fitted || !plain)
        return std::nullopt;
    return QStringLiteral("Fitted to the chart: ΔE2000 mean %1 → %2, max %3 → %4; grey scale ΔL %5 → %6.")
        .arg(Format::fixed(plain->meanDE2000, 2), Format::fixed(fitted->meanDE2000, 2),
             Format::fixed(plain->maxDE2000, 1), Format::fixed(fitted->maxDE2000, 1),
             Format::fixed(plain->toneDeltaL, 1), Format::fixed(fitted->toneDeltaL, 1));
}

QWidget* profileControl(AppModel& model, const ReferenceCard& card, const ViewEnv& env) {
    const Theme& theme = env.colors();
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("profileControl"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 4, 0, 0);
    column->setSpacing(3);
    if (card.target == ChartReading::Target::enhancement) {
        column->addWidget(PanelParts::text(
            QStringLiteral(
                "The enhancement target has grey steps only, so no colour profile is made from it."),
            theme.stone));
        return box;
    }
    auto* heading = new QLabel(QStringLiteral("Colour profile (ICC)"), box);
    heading->setFont(Fonts::system(12, QFont::Medium));
    column->addWidget(heading);
    const EditStepState& state = model.part<EditModel>().edit();
    QLabel* line = nullptr;
    if (state.profileBuilding == card.id) {
        line = PanelParts::text(QStringLiteral("Fitting the profile to the chart…"), theme.stone);
    } else if (const std::optional<QString> fitted = fittedLine(card)) {
        line = PanelParts::text(*fitted, theme.stone);
        column->addWidget(line);
        auto* reveal = new QPushButton(QStringLiteral("Show the .icc in the file manager"), box);
        reveal->setObjectName(QStringLiteral("revealProfile"));
        reveal->setFlat(true);
        reveal->setCursor(Qt::PointingHandCursor);
        reveal->setFont(Fonts::system(11));
        reveal->setStyleSheet(
            QStringLiteral("QPushButton { color: %1; border: none; text-align: left; padding: 0; }")
                .arg(theme.accent.name()));
        QObject::connect(reveal, &QPushButton::clicked, box,
                         [&model, id = card.id] { model.part<EditModel>().revealProfile(id); });
        column->addWidget(reveal, 0, Qt::AlignLeft);
        line->setObjectName(QStringLiteral("profileLine"));
        return box;
    } else {
        const auto problem = state.profileProblems.find(card.id);
        line = PanelParts::text(problem != state.profileProblems.end() ? problem->second
                                                                       : QStringLiteral("Not fitted yet."),
                                theme.stone);
    }
    line->setObjectName(QStringLiteral("profileLine"));
    column->addWidget(line);
    return box;
}

} // namespace tessarin
