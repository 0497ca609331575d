/*
 * Builds the controls of the export's first step once and afterwards only sets them in place. A
 * click writes to the export model or to the window's state, never to the other controls; the
 * change comes back through the view's signal or the model's fields and runs showShown, which sets
 * every control from those two sources. A flag held during that pass stops the controls from
 * writing their new values back. The wording and the counts come from static functions that depend
 * on their arguments alone.
 */
#include "TessarinUI/Export/ExportWhatStep.h"

#include "TessarinUI/Export/ExportContentsList.h"
#include "TessarinUI/Export/ExportView.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/Symbols.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Kit/ThemeRestyle.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Export/ExportModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Subscription.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace tessarin {

namespace {

// Both limits are inclusive: 40 shown objects still open the review unasked and 41 do not; a plan
// of 300 items still gets its file list and one of 301 does not.
constexpr std::size_t kReviewOpenUpTo = 40;
constexpr std::size_t kFileListUpTo = 300;

// The colour comes as a pointer to a member of the theme, not as a value, so the styling function
// looks it up afresh each time it runs. The theme is held by reference and has to outlive the
// button.
QPushButton* whatLinkButton(const QString& title, const Theme& theme, QColor Theme::*color, QWidget* parent) {
    auto* button = new QPushButton(title, parent);
    QFont font = Fonts::system(12);
    font.setUnderline(true);
    button->setFont(font);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    restyle(button, [button, &theme, color] {
        button->setStyleSheet(
            QStringLiteral("QPushButton { border: none; padding: 0; color: %1; text-align: left; }")
                .arg((theme.*color).name()));
    });
    return button;
}

} // namespace

ExportWhatStep::ExportWhatStep(ExportView& view, QWidget* parent)
    : ExportCard(view.env().colors(), parent), view_(view) {
    const Theme& theme = view_.env().colors();
    ExportModel& exporting = view_.model().part<ExportModel>();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(8);

    auto* titleRow = new QHBoxLayout();
    titleRow->addWidget(new ExportStepTitle(1, QStringLiteral("What"), theme, this));
    titleRow->addStretch(1);
    reviewButton_ = whatLinkButton(QString(), theme, &Theme::muted, this);
    connect(reviewButton_, &QPushButton::clicked, this, [this] {
        // The state is worked out at the moment of the click, and its opposite is stored as the
        // user's choice. With 60 objects and no choice yet the review is closed, so the first
        // click stores true; from then on the number of objects no longer decides.
        const bool open = reviewOpen(view_.state().reviewOpen, view_.shownIDs().size());
        view_.changeState([open](ExportWindowState& s) { s.reviewOpen = !open; });
    });
    titleRow->addWidget(reviewButton_);
    column->addLayout(titleRow);

    auto* scopeRow = new QHBoxLayout();
    scopeRow->setSpacing(22);
    // Makes one radio row that writes its scope to the model. The rows start without a title and
    // switched off; showShown fills them in.
    const auto scope = [&](ExportScope chosen) {
        auto* row = new RadioRow(
            QString(), false, false, theme,
            [this, &exporting, chosen] {
                if (!settingShown_)
                    exporting.setExportScope(chosen);
            },
            this);
        scopeRow->addWidget(row);
        return row;
    };
    everything_ = scope(ExportScope::all);
    selection_ = scope(ExportScope::selection);
    scopeRow->addStretch(1);
    column->addLayout(scopeRow);

    nothing_ =
        exportText::make(QStringLiteral("Nothing to export in this view."), 11, theme, &Theme::stone, this);
    column->addWidget(nothing_);
    includeTitle_ = exportText::section(QStringLiteral("Include"), theme, this);
    column->addWidget(includeTitle_);
    // The order matters: showShown pairs the rows with the texts of details by position, so a new
    // or moved switch needs the same change there.
    const std::pair<QString, bool ExportParts::*> switches[] = {
        {QStringLiteral("Include angles"), &ExportParts::angles},
        {QStringLiteral("Include fragments"), &ExportParts::fragments},
        {QStringLiteral("Include attachments"), &ExportParts::attachments},
    };
    for (const auto& [title, field] : switches) {
        auto* line = new QWidget(this);
        auto* row = new QHBoxLayout(line);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(6);
        auto* check = new CheckRow(
            title, 12, false, false, theme,
            [this, &exporting, field](bool on) {
                if (settingShown_)
                    return;
                // Changes one field in a copy of the current parts, so the other two switches and
                // the objects and attachments left out one by one are kept.
                ExportParts parts = exporting.exportStep().exportParts;
                parts.*field = on;
                exporting.setExportParts(std::move(parts));
            },
            line);
        row->addWidget(check);
        QLabel* detail = exportText::make(QString(), 11, theme, &Theme::stone, line, QFont::Normal, true);
        row->addWidget(detail);
        row->addStretch(1);
        column->addWidget(line);
        switches_.push_back({line, check, detail, field});
    }
    pointHint_ = exportText::make(
        QStringLiteral("Point at an image below to leave out single angles, pieces or attachments. Each "
                       "object gets its own folder, with its angles and attachments inside."),
        11, theme, &Theme::stone, this);
    column->addWidget(pointHint_);

    review_ = new QWidget(this);
    auto* reviewColumn = new QVBoxLayout(review_);
    reviewColumn->setContentsMargins(0, 0, 0, 0);
    reviewColumn->setSpacing(8);
    reviewLabel_ = exportText::section(QString(), theme, review_);
    reviewColumn->addWidget(reviewLabel_);
    // An empty holder with a layout: the gallery is not made here but put in from outside through
    // galleryHolder.
    galleryHolder_ = new QWidget(review_);
    auto* galleryLayout = new QVBoxLayout(galleryHolder_);
    galleryLayout->setContentsMargins(0, 0, 0, 0);
    reviewColumn->addWidget(galleryHolder_);
    column->addWidget(review_);

    files_ = new QWidget(this);
    auto* files = new QVBoxLayout(files_);
    files->setContentsMargins(0, 4, 0, 0);
    files->setSpacing(6);
    disclose_ = new QPushButton(QStringLiteral("The files, by name"), files_);
    disclose_->setFont(Fonts::system(12, QFont::Medium));
    disclose_->setFlat(true);
    disclose_->setCursor(Qt::PointingHandCursor);
    restyle(disclose_, [this, &theme] {
        disclose_->setStyleSheet(
            QStringLiteral("QPushButton { border: none; padding: 0; color: %1; text-align: left; }")
                .arg(theme.ink.name()));
        showDisclosure();
    });
    connect(disclose_, &QPushButton::clicked, this,
            [this] { view_.changeState([](ExportWindowState& s) { s.fileListOpen = !s.fileListOpen; }); });
    files->addWidget(disclose_, 0, Qt::AlignLeft);
    contents_ = new ExportContentsList(theme, view_.env().isSnapshot, files_);
    contents_->hide();
    files->addWidget(contents_);
    column->addWidget(files_);

    // The view's signal and the watched model fields all schedule this one object, so every kind
    // of change ends in the same full pass over the controls.
    auto* again = new OncePerTurn(this, [this] { showShown(); });
    connect(&view_, &ExportView::shownChanged, again, &OncePerTurn::schedule);
    scheduleOnFields(again, view_.model().part<SortModel>(),
                     {SortModel::Field::cards, SortModel::Field::selection});
    scheduleOnFields(
        again, exporting,
        {ExportModel::Field::exportScope, ExportModel::Field::exportParts, ExportModel::Field::exportTarget});
    // The scope rows, the review button and the details were made with empty texts, so a first
    // pass is needed before anything is shown.
    showShown();
}

// A choice once made wins in both directions: a stored false keeps the review closed for 3
// objects, a stored true keeps it open for 500.
bool ExportWhatStep::reviewOpen(const std::optional<bool>& chosen, std::size_t shown) {
    return chosen.value_or(shown <= kReviewOpenUpTo);
}

QString ExportWhatStep::reviewTitle(bool open, std::size_t shown) {
    return open ? QStringLiteral("Hide the pictures")
                : "Review " + exportWindow::counted(qint64(shown), "object");
}

// What is available comes from the companions of the chosen and planned objects, what is planned
// from the plan alone. An object with 5 angles whose plan item holds 3 adds 5 to the one and 3 to
// the other.
ExportWhatStep::Counts ExportWhatStep::counts(const std::vector<qint64>& chosen,
                                              const std::vector<ExportItem>& plan,
                                              const std::map<qint64, ObjectExportParts>& partsIndex) {
    std::set<qint64> candidates(chosen.begin(), chosen.end());
    for (const ExportItem& item : plan)
        candidates.insert(item.id);
    Counts counts;
    std::set<qint64> groups;
    for (const auto& [id, parts] : partsIndex) {
        // The index can still hold objects of an earlier choice while a new read runs; those must
        // not be counted.
        if (!candidates.count(parts.id))
            continue;
        counts.availableAngles += int(parts.angles.size());
        counts.availableAttachments += int(parts.attachments.size());
        // Groups are gathered by id, so two fragments of the same group count as one.
        if (parts.group)
            groups.insert(parts.group->id);
    }
    counts.groups = int(groups.size());
    for (const ExportItem& item : plan) {
        counts.plannedAngles += int(item.angles.size());
        counts.plannedAttachments += int(item.attachments.size());
        counts.pulledIn += item.pulledIn ? 1 : 0;
    }
    return counts;
}

// A companion that no object has reads "none in this export", whatever its switch says. Otherwise
// a switch that is off shows zero at once, without waiting for a new plan: 3 planned of 5 angles
// reads "3 of 5" when on and "0 of 5" when off.
QStringList ExportWhatStep::details(const Counts& counts, const ExportStepState& choices) {
    const QString none = QStringLiteral("none in this export");
    QString angles = none;
    if (counts.availableAngles > 0)
        angles = choices.exportTarget == ExportTarget::archive
                     ? QStringLiteral("the archive does not take angles yet")
                     : QString::number(choices.exportParts.angles ? counts.plannedAngles : 0) + " of " +
                           QString::number(counts.availableAngles);
    QString fragments = none;
    if (counts.groups > 0) {
        fragments = exportWindow::counted(counts.groups, "group");
        // The pulled-in pieces are named only while the fragments switch is on, so a plan read
        // before it was turned off does not promise them. Two groups with 4 pulled-in objects give
        // "2 groups, 4 more pieces come with them".
        if (choices.exportParts.fragments && counts.pulledIn > 0)
            fragments += ", " + exportWindow::counted(counts.pulledIn, "more piece") + " come with them";
    }
    QString attachments = none;
    if (counts.availableAttachments > 0)
        attachments = QString::number(choices.exportParts.attachments ? counts.plannedAttachments : 0) +
                      " of " + QString::number(counts.availableAttachments);
    return {angles, fragments, attachments};
}

// The arrow is drawn in the theme's ink, pointing down while the list of files is open.
void ExportWhatStep::showDisclosure() {
    // The colour is painted into the pixmap, so a style sheet cannot change it; the arrow has to
    // be drawn again for a new theme as well as when the list opens or closes.
    disclose_->setIcon(QIcon(Symbols::pixmap(view_.state().fileListOpen ? "chevron.down" : "chevron.right",
                                             12, view_.env().colors().ink, devicePixelRatioF())));
}

void ExportWhatStep::showShown() {
    settingShown_ = true;
    // The guard clears the flag on every way out, the early return for a hidden file list
    // included. Left set, it would make the scope rows and switches ignore the user.
    const auto settled = qScopeGuard([this] { settingShown_ = false; });
    AppModel& model = view_.model();
    const ExportWindowState& state = view_.state();
    ExportModel& exporting = model.part<ExportModel>();
    const ExportStepState& choices = exporting.exportStep();
    const SortGridState& grid = model.part<SortModel>().grid();
    const std::vector<qint64> ids = view_.shownIDs();
    const bool open = reviewOpen(state.reviewOpen, ids.size());
    const bool any = !ids.empty();

    reviewButton_->setVisible(any);
    reviewButton_->setText(reviewTitle(open, ids.size()));
    const bool selectionEmpty = grid.selection.empty();
    // The selection counts as on only while it holds something. With an empty one, the everything
    // row is shown as on and the selection row is disabled, though the scope stored in the model
    // is not changed here.
    const bool selectionOn = choices.exportScope == ExportScope::selection && !selectionEmpty;
    everything_->setTitle("Everything in view (" + QString::number(grid.cards.size()) + ")");
    everything_->setOn(!selectionOn);
    selection_->setTitle("Selection from Sort (" + QString::number(grid.selection.size()) + ")");
    selection_->setOn(selectionOn);
    selection_->setEnabled(!selectionEmpty);

    nothing_->setVisible(!any);
    review_->setVisible(any && open);
    const Counts counted = counts(exporting.exportIDs(), state.plan, state.partsIndex);
    const QStringList detail = details(counted, choices);
    includeTitle_->setVisible(any);
    for (std::size_t row = 0; row < switches_.size(); ++row) {
        const Switch& each = switches_[row];
        each.line->setVisible(any);
        each.check->setOn(choices.exportParts.*each.field);
        each.detail->setText(detail[int(row)]);
    }
    // The hint needs at least one companion to point at: one group alone is enough, while objects
    // without angles, groups or attachments leave it hidden.
    pointHint_->setVisible(any &&
                           counted.availableAngles + counted.groups + counted.availableAttachments >= 1);

    // The limit is held against the plan, whose items the list names, and not against the number
    // of shown objects.
    const bool listsFiles = any && open && state.plan.size() <= kFileListUpTo;
    files_->setVisible(listsFiles);
    if (any && open)
        reviewLabel_->setText(("Pictures in this export (" + QString::number(ids.size()) + ")").toUpper());
    if (!listsFiles)
        return;
    showDisclosure();
    const ContentsKey wanted{state.plan, state.names, choices.exportTarget};
    // The list is filled only when it is open and its plan, names or target differ from what it
    // was last filled with, so other changes leave it as it is. While it is closed the old key
    // stays, and opening it compares again.
    if (state.fileListOpen && contentsFor_ != wanted) {
        contents_->showPlan(state.plan, state.names, choices.exportTarget);
        contentsFor_ = wanted;
    }
    contents_->setVisible(state.fileListOpen);
}

} // namespace tessarin
