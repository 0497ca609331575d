/*
 * Builds the export step as a scrolling column of three cards over a fixed run bar, and ties it to
 * the models it depends on. Changes to the window state or to the watched model fields schedule
 * one shared refresh instead of updating the steps directly. The ids shown, the focus and the
 * readiness are not stored: each is worked out on request from state_ and the models, so callers
 * get an answer that fits the present state.
 */
#include "TessarinUI/Export/ExportView.h"

#include "TessarinUI/Export/ExportAsStep.h"
#include "TessarinUI/Export/ExportCheckStep.h"
#include "TessarinUI/Export/ExportControls.h"
#include "TessarinUI/Export/ExportGallery.h"
#include "TessarinUI/Export/ExportHover.h"
#include "TessarinUI/Export/ExportRunBar.h"
#include "TessarinUI/Export/ExportWhatStep.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Kit/ThemeRestyle.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Archive/ArchiveModel.h"
#include "TessarinUI/Model/CatalogChanges.h"
#include "TessarinUI/Model/Edit/EditModel.h"
#include "TessarinUI/Model/Export/ExportModel.h"
#include "TessarinUI/Model/Record/RecordThemes.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Subscription.h"

#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>
#include <algorithm>

namespace tessarin {

ExportView::ExportView(AppModel& model, const ViewEnv& env, QWidget* parent)
    : QWidget(parent), model_(model), env_(env) {
    setObjectName(QStringLiteral("stepView"));
    const Theme& theme = env_.colors();
    setAutoFillBackground(true);
    restylePalette(this, QPalette::Window, theme, &Theme::ground);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A still picture shows the column from its top, clipped, with no scroll bar.
    scroll_->setVerticalScrollBarPolicy(env_.isSnapshot ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    // Made without a parent; setWidget() below hands it to the scroll area, which then owns it.
    column_ = new QWidget();
    auto* steps = new QVBoxLayout(column_);
    steps->setContentsMargins(24, 24, 24, 24);
    steps->setSpacing(14);
    what_ = new ExportWhatStep(*this, column_);
    steps->addWidget(what_);
    hover_ = new ExportHover(this);
    // The gallery needs both the hover state and the holder inside the first step, so those two
    // are created before it. It reads the resolved focus but writes the raw one, through
    // changeState, so a click also schedules a refresh.
    gallery_ = new ExportGallery(
        model_, *hover_,
        {[this] { return focusedObject(); },
         [this](qint64 id) { changeState([id](ExportWindowState& state) { state.focus = id; }); }},
        env_, what_->galleryHolder());
    gallery_->setListArea(column_);
    // Relies on the first step having already given its holder a layout.
    what_->galleryHolder()->layout()->addWidget(gallery_);
    exportAs_ = new ExportAsStep(*this, column_);
    steps->addWidget(exportAs_);
    auto* checkCard = new ExportCard(theme, column_);
    auto* checkLayout = new QVBoxLayout(checkCard);
    checkLayout->setContentsMargins(20, 20, 20, 20);
    checkHolder_ = new QWidget(checkCard);
    auto* holderLayout = new QVBoxLayout(checkHolder_);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    holderLayout->setSpacing(8);
    check_ = new ExportCheckStep(*this, checkHolder_);
    holderLayout->addWidget(check_);
    checkLayout->addWidget(checkHolder_);
    steps->addWidget(checkCard);
    steps->addStretch(1);
    scroll_->setWidget(column_);
    scroll_->viewport()->setAutoFillBackground(false);
    // Has to follow setWidget(), which switches the widget's background filling on; otherwise the
    // column would paint over the ground colour set on this view.
    column_->setAutoFillBackground(false);
    outer->addWidget(scroll_, 1);
    runBar_ = new ExportRunBar(model_, env_, this);
    outer->addWidget(runBar_);

    // Return presses the run button, as the default action of the step.
    for (const int key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* runKey = new QShortcut(QKeySequence(key), this);
        // Limits the keys to when this view or one of its children has the focus, so Return
        // elsewhere in the window does not start a run.
        runKey->setContext(Qt::WidgetWithChildrenShortcut);
        connect(runKey, &QShortcut::activated, this, [this] {
            if (QPushButton* run = runBar_->runButton(); run && run->isEnabled())
                run->click();
        });
    }
    // Lets the view itself take the focus by click or Tab, so the Return shortcuts work even when
    // no child holds it.
    setFocusPolicy(Qt::StrongFocus);

    // Created before the connections below, which all pass this pointer on.
    refreshSoon_ = new OncePerTurn(this, [this] { refresh(); });
    // The chosen objects, the choices the plan and the fitness are read for, and what the readiness
    // is judged by; the steps follow the other fields they show themselves.
    scheduleOnFields(refreshSoon_, model_.part<SortModel>(),
                     {SortModel::Field::cards, SortModel::Field::selection});
    scheduleOnFields(refreshSoon_, model_.part<ExportModel>(),
                     {ExportModel::Field::exportScope, ExportModel::Field::exportTarget,
                      ExportModel::Field::exportParts, ExportModel::Field::exportSendBlocked});
    scheduleOnFields(
        refreshSoon_, model_.part<EditModel>(),
        {EditModel::Field::recordTick, EditModel::Field::assessmentTick, EditModel::Field::flatOriginals});
    connect(&model_.part<CatalogChanges>(), &CatalogChanges::written, this, [this](const ChangeSet& written) {
        // Noted before the test for shown objects, so a write that touches none of them still
        // counts as announced.
        recordTickAnnounced_ = model_.part<EditModel>().edit().recordTick;
        const std::vector<qint64> shown = shownIDs();
        // The inverted empty set lets every kind of change count. With 4 and 7 shown, a write to 7
        // raises the counter and schedules a refresh, while a write to 9 alone does neither. With
        // nothing shown, any_of is false.
        if (std::any_of(shown.begin(), shown.end(),
                        [&](qint64 id) { return touches(written, id, ~Changes()); })) {
            ++shownWrites_;
            refreshSoon_->schedule();
        }
    });
    scheduleOnFields(refreshSoon_, model_.part<RecordThemes>(), {RecordThemes::Field::themesTick});
    scheduleOnFields(refreshSoon_, model_.part<ArchiveModel>(), {ArchiveModel::Field::archivePublish});
    if (env_.isSnapshot)
        readEverythingNow();
    // The first refresh runs directly rather than through the scheduler, and for a snapshot it
    // comes after the reads, so the picture need not wait for a later turn.
    refresh();
}

ExportView::~ExportView() = default;

void ExportView::changeState(const std::function<void(ExportWindowState&)>& edit) {
    // The edit runs at once, so state() already returns the new values when this call ends; only
    // the refresh waits. Several edits in a row can therefore share one refresh.
    edit(state_);
    refreshSoon_->schedule();
}

std::vector<qint64> ExportView::shownIDs() const {
    return exportWindow::shownIDs(model_.part<ExportModel>().exportIDs(), state_.plan);
}

std::optional<qint64> ExportView::focusedObject() const {
    // The stored focus may name an object that is no longer shown, so it is resolved against the
    // present ids and itself left unchanged.
    return exportWindow::focusedObject(state_.focus, shownIDs());
}

ExportReadiness ExportView::readiness() const {
    // Only whether an object has an embargo entry matters to the judgement here; the day is
    // dropped. Entries for 5 and 8 become the set {5, 8}.
    std::set<qint64> embargoed;
    for (const auto& [id, day] : state_.embargoes)
        embargoed.insert(id);
    return ExportReadiness::judge(state_.fitness, model_.part<ExportModel>().exportStep().exportTarget,
                                  state_.licensed, embargoed, model_.part<ArchiveModel>().archivePublish());
}

bool ExportView::checking() const {
    // An empty export is never reported as checking, even while the reading flag is set, so the
    // run bar does not wait for objects that are not there.
    return state_.reading && !model_.part<ExportModel>().exportIDs().empty();
}

void ExportView::storeLeftOut() {
    ExportModel& exporting = model_.part<ExportModel>();
    // Judges afresh and then writes the result to the model, so state_ must already hold the
    // fitness, licences and embargoes the list should reflect. The target and the send block are
    // inputs, and the left-out list is the output.
    exporting.setExportLeftOut(readiness().leftOut(exporting.exportStep().exportSendBlocked));
}

} // namespace tessarin
