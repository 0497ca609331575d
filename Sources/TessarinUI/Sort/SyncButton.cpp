/*
 * Shows one of three states: a running sync, a button offering to send changed objects, or
 * nothing. refresh() picks the state from the archive model and stores the candidates, and a click
 * on the button hands that stored list back to the model. The button never asks for the candidates
 * itself, so what it sends matches the number it displays.
 */
#include "TessarinUI/Sort/SyncButton.h"

#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Kit/ThemeRestyle.h"
#include "TessarinUI/Kit/Tooltip.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Archive/ArchiveModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Subscription.h"
#include "TessarinUI/Shared/ToolbarControls.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>

namespace tessarin {

SyncButton::SyncButton(AppModel& model, const ViewEnv& env, QWidget* parent)
    : QWidget(parent), model_(model), env_(env) {
    const Theme& theme = env_.colors();
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    running_ = new QWidget(this);
    running_->setFixedHeight(28);
    auto* runningRow = new QHBoxLayout(running_);
    runningRow->setContentsMargins(10, 0, 10, 0);
    runningRow->setSpacing(5);
    spinner_ = new QProgressBar(running_);
    // An empty range from 0 to 0 makes the progress bar a busy indicator without a percentage.
    spinner_->setRange(0, 0);
    spinner_->setTextVisible(false);
    spinner_->setFixedSize(24, 6);
    runningRow->addWidget(spinner_, 0, Qt::AlignVCenter);
    syncing_ = new QLabel(running_);
    syncing_->setFont(Fonts::system(12));
    restyle(syncing_,
            [this, &theme] { syncing_->setStyleSheet(QStringLiteral("color: %1").arg(theme.muted.name())); });
    runningRow->addWidget(syncing_, 0, Qt::AlignVCenter);
    row->addWidget(running_);

    button_ = new ToolbarButton(QStringLiteral("arrow.triangle.2.circlepath.icloud"), QString(), theme, this);
    // The tooltip is attached once with no text, and refresh() later looks it up on the button to
    // fill it in.
    Tooltip::attach(button_, QString(), env_.isSnapshot);
    connect(button_, &QAbstractButton::clicked, this,
            [this] { model_.part<ArchiveModel>().syncWithArchive(candidates_); });
    row->addWidget(button_);

    // The candidates follow the selection as well as the archive states.
    OncePerTurn* once =
        refreshOnFields(this, [this] { refresh(); }, model_.part<ArchiveModel>(),
                        {ArchiveModel::Field::archiveStates, ArchiveModel::Field::archiveSyncing});
    // The selection shares the archive fields' refresh, so selecting other cards updates the
    // number on the button.
    scheduleOnFields(once, model_.part<SortModel>(), {SortModel::Field::selection});
    refresh();
}

// A count of 1 gives "1 object", while 0 and 3 give "0 objects" and "3 objects".
QString SyncButton::tooltip(std::size_t count) {
    return QString::number(count) + QStringLiteral(" object") +
           (count == 1 ? QString() : QStringLiteral("s")) +
           QStringLiteral(" in the archive changed here since sent — send the changes: record, notes, "
                          "attachments, picture. What was changed on the web is replaced by what is here.");
}

void SyncButton::refresh() {
    const ArchiveModel& archive = model_.part<ArchiveModel>();
    candidates_ = archive.syncCandidates();
    const bool running = archive.archiveSyncing().has_value();
    running_->setVisible(running);
    // The optional is read only while a sync runs, because dereferencing an empty one is
    // undefined.
    if (running)
        syncing_->setText(QStringLiteral("Syncing ") + *archive.archiveSyncing());
    const bool offer = !running && !candidates_.empty();
    button_->setVisible(offer);
    if (offer) {
        button_->setText(QStringLiteral("Sync ") + QString::number(candidates_.size()));
        // The size is fixed anew after each text change, since "Sync 10" needs more width than
        // "Sync 9".
        button_->setFixedSize(button_->sizeHint());
        Tooltip::of(button_)->setText(tooltip(candidates_.size()));
    }
    // With neither state to show, the whole widget hides, and a hidden widget takes no space in a
    // layout.
    setVisible(running || offer);
}

} // namespace tessarin
