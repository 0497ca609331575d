#include "TessarinUI/ObjectTab/ObjectTab.h"

#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/ObjectFacts/ObjectPartsFacts.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Archive/ArchiveModel.h"
#include "TessarinUI/Model/Background.h"
#include "TessarinUI/Model/CatalogChanges.h"
#include "TessarinUI/Model/Record/PanelReadingLane.h"
#include "TessarinUI/Model/Record/RecordActions.h"
#include "TessarinUI/Model/Subscription.h"
#include "TessarinUI/ObjectTab/AnglesView.h"
#include "TessarinUI/ObjectTab/AnnotationsView.h"
#include "TessarinUI/ObjectTab/AttachmentsView.h"
#include "TessarinUI/ObjectTab/ColoursView.h"
#include "TessarinUI/ObjectTab/FragmentView.h"
#include "TessarinUI/Shared/RecordPanel.h"

#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessarin {

ObjectTab::ObjectTab(AppModel& model, qint64 id, const ViewEnv& env, QWidget* parent)
    : QWidget(parent), model_(model), id_(id), env_(env) {
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(8);
    for (const QString& title :
         {QStringLiteral("Colours"), QStringLiteral("Angles"), QStringLiteral("Attachments"),
          QStringLiteral("Fragments"), QStringLiteral("Annotations")}) {
        headings_.push_back(new RecordSection(title, env_, this));
        column_->addWidget(headings_.back());
    }
    column_->addStretch(1);
    follow();
    // A still picture cannot wait for the background.
    if (env_.isSnapshot)
        showFacts(objectPartsFacts(model_.library().catalog(), id_));
    else
        refresh();
    connect(&model_.part<RecordActions>(), &RecordActions::changed, this, [this](RecordActions::Field field) {
        if (field == RecordActions::Field::attachmentToRemove)
            askAboutRemoval();
    });
}

// Only what the sections show: the object's record, name, groups, pictures and presence as written,
// the same of the pictures and pieces its groups show, the colours being read and who is signed in.
// Readings, syncs, imports and writes to other objects leave the sections as they are.
void ObjectTab::follow() {
    constexpr Changes shown =
        Change::record | Change::name | Change::grouping | Change::pictures | Change::presence;
    // One read of the shown object's parts after the write, on the tab's own lane rather than the
    // shared pool, so an action's result shows even while the pool is busy.
    auto* again = new OncePerTurn(this, [this] { refresh(); });
    CatalogChanges& changes = model_.part<CatalogChanges>();
    scheduleOnObject(
        again, changes, [this] { return std::optional<qint64>(id_); }, shown);
    connect(&changes, &CatalogChanges::written, again, [this, again](const ChangeSet& written) {
        for (const qint64 other : others_)
            if (touches(written, other, shown)) {
                again->schedule();
                return;
            }
    });
    scheduleOnFields(again, model_.part<RecordActions>(), {RecordActions::Field::readingColors});
    scheduleOnFields(again, model_.part<ArchiveModel>(), {ArchiveModel::Field::archiveAccount});
}

void ObjectTab::askAboutRemoval() {
    RecordActions& actions = model_.part<RecordActions>();
    if (!actions.attachmentToRemove() || question_)
        return;
    // The question is the box's own text: this desktop shows no title on a box attached to its
    // window.
    const QString question = QStringLiteral("Remove this file from the object?");
    question_ = new QMessageBox(QMessageBox::Warning, question, question, QMessageBox::NoButton, this);
    question_->setInformativeText(actions.attachmentToRemove()->filename +
                                  QStringLiteral(" — the library's copy is deleted. The file you attached is "
                                                 "untouched where it lies."));
    QPushButton* remove = question_->addButton(QStringLiteral("Remove"), QMessageBox::DestructiveRole);
    question_->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    question_->setWindowModality(Qt::WindowModal);
    connect(question_, &QMessageBox::finished, this, [this, remove, &actions] {
        // The request may have been withdrawn meanwhile; every way out clears it.
        if (question_->clickedButton() == remove)
            if (const auto row = actions.attachmentToRemove())
                actions.removeAttachment(*row);
        actions.setAttachmentToRemove(std::nullopt);
        question_->deleteLater();
        question_ = nullptr;
    });
    question_->open();
}

void ObjectTab::refresh() {
    runInPool(
        panelReadingLane(), this, reading_,
        [library = model_.sharedLibrary(), id = id_] { return objectPartsFacts(library->catalog(), id); },
        [this](const ObjectPartsFacts& facts) { showFacts(facts); });
}

// The sections are made from the first read, each under its heading; after that each changes only
// what changed in it.
void ObjectTab::showFacts(const ObjectPartsFacts& facts) {
    others_.clear();
    for (const AngleView& view : facts.angles.views)
        others_.insert(view.id);
    if (facts.fragmentGroup)
        for (const FragmentMember& member : facts.fragmentGroup->members)
            others_.insert(member.id);
    others_.erase(id_);
    if (!colours_) {
        colours_ = new ColoursView(model_, id_, facts, env_, this);
        angles_ = new AnglesView(model_, id_, facts, env_, this);
        attachments_ = new AttachmentsView(model_, id_, facts, env_, this);
        fragments_ = new FragmentView(model_, id_, facts, env_, this);
        annotations_ = new AnnotationsView(model_, id_, facts, env_, this);
        QWidget* const sections[] = {colours_, angles_, attachments_, fragments_, annotations_};
        for (std::size_t at = 0; at < headings_.size(); ++at)
            column_->insertWidget(column_->indexOf(headings_[at]) + 1, sections[at]);
        return;
    }
    colours_->showFacts(facts);
    angles_->showFacts(facts);
    fragments_->showFacts(facts);
    attachments_->showFacts(facts);
    annotations_->showFacts(facts);
}

} // namespace tessarin
