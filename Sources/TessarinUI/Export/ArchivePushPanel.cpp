/*
 * Sets the archive card on a scrolling page together with the button that starts the push and the
 * lines that report on it. The constructor lays out empty labels, and refresh fills them from
 * ArchiveModel and ExportModel. It runs once at the end of construction and afterwards whenever
 * AppModel announces a change. The button starts the run through ExportModel, and its progress and
 * outcome come back by way of refresh.
 */
#include "TessarinUI/Export/ArchivePushPanel.h"

#include "TessarinUI/Archive/ArchiveModel.h"
#include "TessarinUI/Export/ArchiveCard.h"
#include "TessarinUI/Export/ExportModel.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Kit/ViewEnv.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/OncePerTurn.h"
#include "TessarinUI/Sort/SortModel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tessarin {

namespace {

// Labels start without text: the title gets its own in the constructor, the others in refresh.
QLabel* pushPanelText(int size, const QColor& color, QWidget* parent, QFont::Weight weight = QFont::Normal) {
    auto* label = new QLabel(parent);
    label->setFont(Fonts::system(size, weight));
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: %1").arg(color.name()));
    return label;
}

} // namespace

ArchivePushPanel::ArchivePushPanel(AppModel& model, const ViewEnv& env, QWidget* parent)
    : QWidget(parent), model_(model) {
    setObjectName(QStringLiteral("stepView"));
    const Theme& theme = env.colors();
    // Filling the background paints the palette's Window colour, so this flag and the palette
    // change below work as a pair.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, theme.ground);
    setPalette(palette);

    auto* outer = new QVBoxLayout(this);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    outer->addWidget(scroll);
    auto* page = new QWidget();
    page->setAutoFillBackground(false);
    // Equal stretches on both sides keep the column in the middle when the window is wider than
    // the column.
    auto* centred = new QHBoxLayout(page);
    auto* column = new QVBoxLayout();
    column->setSpacing(10);
    centred->addStretch(1);
    centred->addLayout(column);
    centred->addStretch(1);
    // The page already has its layout here; QScrollArea needs that, as a layout added after
    // setWidget would leave the page invisible.
    scroll->setWidget(page);
    scroll->viewport()->setAutoFillBackground(false);

    auto* title = pushPanelText(15, theme.ink, page, QFont::DemiBold);
    title->setText(QStringLiteral("TESSARIN archive"));
    column->addWidget(title);
    chosen_ = pushPanelText(12, theme.muted, page);
    column->addWidget(chosen_);
    auto* card = new ArchiveCard(model_, theme, page);
    card->setFixedWidth(460);
    column->addWidget(card);

    auto* runRow = new QHBoxLayout();
    run_ = new QPushButton(page);
    run_->setFont(Fonts::system(12, QFont::DemiBold));
    connect(run_, &QPushButton::clicked, this, [this] {
        ExportModel& exporting = model_.part<ExportModel>();
        // The target is set before the run starts, so that the export state already names the
        // archive when the run begins.
        exporting.setExportTarget(ExportTarget::archive);
        exporting.runArchiveExport();
    });
    runRow->addWidget(run_);
    runRow->addStretch(1);
    column->addLayout(runRow);
    barred_ = pushPanelText(11, theme.stone, page);
    column->addWidget(barred_);
    progress_ = pushPanelText(11, theme.muted, page);
    column->addWidget(progress_);
    outcome_ = pushPanelText(11, theme.ink, page);
    outcome_->setFixedWidth(460);
    column->addWidget(outcome_);
    column->addStretch(1);

    refreshSoon_ = new OncePerTurn(this, [this] { refresh(); });
    connect(&model_, &AppModel::published, refreshSoon_, &OncePerTurn::schedule);
    refresh();
}

// Busy comes first, so switching between drafts and publishing during a run does not change the
// title.
QString ArchivePushPanel::runTitle(bool busy, bool publish) {
    if (busy)
        return QStringLiteral("Pushing…");
    return publish ? QStringLiteral("Publish") : QStringLiteral("Push as Drafts");
}

void ArchivePushPanel::refresh() {
    const ArchiveModel& archive = model_.part<ArchiveModel>();
    const ExportStepState& state = model_.part<ExportModel>().exportStep();
    // Objects marked as left out are not counted: five in the export with two left out reads "3
    // objects". If all are left out the count is 0 and the button is disabled.
    int count = 0;
    for (qint64 id : model_.part<ExportModel>().exportIDs())
        count += state.exportLeftOut.count(id) ? 0 : 1;
    chosen_->setText(QString::number(count) + (count == 1 ? " object" : " objects") +
                     (state.exportScope == ExportScope::selection ? " selected" : " shown in Sort"));
    const auto& account = archive.archiveAccount();
    // The order of the test matters, as canPush may be read only when there is an account. The
    // same distinction picks the wording of the barred line below.
    const bool barred = !account || !account->canPush;
    run_->setText(runTitle(state.exportBusy, archive.archivePublish()));
    run_->setEnabled(count > 0 && !state.exportBusy && !barred);
    barred_->setVisible(barred);
    barred_->setText(!account ? QStringLiteral("Sign in to TESSARIN under Export as to push.")
                              : QStringLiteral("This account cannot push into the archive."));
    progress_->setVisible(archive.archiveProgress().has_value());
    progress_->setText(archive.archiveProgress().value_or(QString()));
    // While progress is reported the outcome stays hidden, so the result of an earlier run does
    // not stand beside the current one.
    outcome_->setVisible(!archive.archiveProgress() && state.exportOutcome.has_value());
    outcome_->setText(state.exportOutcome ? state.exportOutcome->text : QString());
}

} // namespace tessarin
