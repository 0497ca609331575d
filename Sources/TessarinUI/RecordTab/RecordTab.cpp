/*
 * Lays out the tab's headings at once and puts the sections under them when the object's facts
 * arrive. `readLater` fetches the facts in the pool, while `refresh` and still pictures read them
 * on the spot; both ways end in `showFacts`. Its first call makes the sections and later calls
 * hand them the new facts. A set `form_` stands for all of that having happened, and the folding
 * of the collection management relies on it too.
 */
#include "TessarinUI/RecordTab/RecordTab.h"

#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/ObjectFacts/RecordFacts.h"
#include "TessarinCore/Records/RecordText.h"
#include "TessarinCore/Settings/UserDefaults.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/ThemeRestyle.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Background.h"
#include "TessarinUI/Model/CatalogChanges.h"
#include "TessarinUI/Model/Record/ObjectFactsReading.h"
#include "TessarinUI/Model/Record/PanelReadingLane.h"
#include "TessarinUI/Model/Record/RecordThemes.h"
#include "TessarinUI/Model/Subscription.h"
#include "TessarinUI/RecordTab/CollectionManagementSection.h"
#include "TessarinUI/RecordTab/EmbargoSection.h"
#include "TessarinUI/RecordTab/FindSpotSection.h"
#include "TessarinUI/RecordTab/LicenseView.h"
#include "TessarinUI/RecordTab/MetadataForm.h"
#include "TessarinUI/Shared/RecordPanel.h"

#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>

namespace tessarin {

// Everything `showFacts` touches, the identifier block and the headings, has to be in place before
// the last lines, because a still picture calls it from here.
RecordTab::RecordTab(AppModel& model, qint64 id, const ViewEnv& env, QWidget* parent)
    : QWidget(parent), model_(model), id_(id), env_(env) {
    setObjectName(QStringLiteral("recordTab"));
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(8);
    const Theme& theme = env.colors();

    arkBlock_ = column(8, this);
    arkBlock_->layout()->addWidget(
        new RecordSection(QStringLiteral("Persistent identifier"), env, arkBlock_));
    ark_ = new QLabel(arkBlock_);
    QFont mono = Fonts::system(12);
    mono.setFamily(QStringLiteral("DejaVu Sans Mono"));
    mono.setStyleHint(QFont::Monospace);
    ark_->setFont(mono);
    ark_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    restyle(ark_, [this, &theme] { ark_->setStyleSheet(QStringLiteral("color: %1").arg(theme.ink.name())); });
    arkBlock_->layout()->addWidget(ark_);
    arkHint_ = new Hint(QStringLiteral("Resolves at ") + QUrl(Exporters::arkResolverBase()).host() +
                            QStringLiteral(" — quote this in publications, not the URL."),
                        env, std::nullopt, arkBlock_);
    arkBlock_->layout()->addWidget(arkHint_);
    // Hidden until facts with an identifier arrive, so that no heading stands over an empty label.
    arkBlock_->setVisible(false);
    column_->addWidget(arkBlock_);

    licenseHeading_ = new RecordSection(QStringLiteral("Licence"), env, this);
    column_->addWidget(licenseHeading_);
    findSpotHeading_ = new RecordSection(QStringLiteral("Find spot"), env, this);
    column_->addWidget(findSpotHeading_);
    embargoHeading_ = new RecordSection(QStringLiteral("Embargo"), env, this);
    column_->addWidget(embargoHeading_);
    const bool open = model.defaults().value(collectionManagementKey()).toBool();
    folding_ = new FoldingRecordSection(
        QStringLiteral("Collection management"), open,
        [this](bool open) { setCollectionManagementOpen(open); }, env, this);
    column_->addWidget(folding_);
    formHeading_ = new RecordSection(QStringLiteral("Metadata"), env, this);
    column_->addWidget(formHeading_);
    // Keeps the content at the top; sections are inserted after their headings and so stay above
    // the stretch.
    column_->addStretch(1);
    follow();
    // A still picture cannot wait for the background.
    if (env_.isSnapshot)
        showFacts(recordFacts(model_.library().catalog(), id_));
    else
        readLater();
}

// Only what the sections show: the object's record and name as written (the procedure sheet's
// entries included) and the installed themes. Readings, syncs, imports and writes to other objects leave
// the tab as the user has it.
void RecordTab::follow() {
    // Both subscriptions share this one object, so a turn that brings record and theme changes
    // leads to one read.
    auto* again = new OncePerTurn(this, [this] { readLater(); });
    scheduleOnObject(
        again, model_.part<CatalogChanges>(), [this] { return std::optional<qint64>(id_); },
        Change::record | Change::name);
    scheduleOnFields(
        again, model_.part<RecordThemes>(),
        {RecordThemes::Field::themes, RecordThemes::Field::libraryTheme, RecordThemes::Field::themesTick});
}

// The work holds the shared library and a copy of the id, so it does not reach into the tab from
// the pool; only the second function does.
void RecordTab::readLater() {
    runInPool(
        panelReadingLane(), this, reading_,
        [library = model_.sharedLibrary(), id = id_] { return recordFacts(library->catalog(), id); },
        [this](const RecordFacts& facts) { showFacts(facts); });
}

// The choice is stored first. If the first read is still on its way, `form_` is null and nothing
// is made here; `showFacts` then finds the stored choice and makes the section.
void RecordTab::setCollectionManagementOpen(bool open) {
    model_.defaults().setValue(collectionManagementKey(), open);
    if (open && !collectionManagement_ && form_) {
        showCollectionManagement();
    } else if (!open && collectionManagement_) {
        collectionManagement_->deleteLater();
        // Cleared at once, so that unfolding again makes a new section even before the old one is
        // deleted.
        collectionManagement_ = nullptr;
    }
}

void RecordTab::showCollectionManagement() {
    collectionManagement_ = new CollectionManagementSection(model_, id_, env_, this);
    column_->insertWidget(column_->indexOf(folding_) + 1, collectionManagement_);
}

// Drops the read under way first, so that its older facts do not land over the ones read here. The
// read runs on the calling thread and holds it until done.
void RecordTab::refresh() {
    dropFactsRead(reading_);
    showFacts(recordFacts(model_.library().catalog(), id_));
}

// The sections are made from the first read, each under its heading; after that each changes only
// what changed in it.
void RecordTab::showFacts(const RecordFacts& facts) {
    // Without an identifier the label is emptied as well as hidden, which `headings` and `arkText`
    // count on.
    ark_->setText(facts.ark.value_or(QString()));
    arkBlock_->setVisible(facts.ark.has_value());
    if (!form_) {
        license_ = new LicenseView(model_, id_, facts, env_, this);
        column_->insertWidget(column_->indexOf(licenseHeading_) + 1, license_);
        findSpot_ = new FindSpotSection(model_, id_, facts, env_, this);
        column_->insertWidget(column_->indexOf(findSpotHeading_) + 1, findSpot_);
        embargo_ = new EmbargoSection(model_, id_, facts, env_, this);
        column_->insertWidget(column_->indexOf(embargoHeading_) + 1, embargo_);
        form_ = new MetadataForm(model_, id_, facts, env_, this);
        column_->insertWidget(column_->indexOf(formHeading_) + 1, form_);
        // Read afresh instead of taken from the constructor, since the user may have folded or
        // unfolded the heading while the read ran.
        if (model_.defaults().value(collectionManagementKey()).toBool())
            showCollectionManagement();
        // The new sections were made from these same facts, so there is nothing left to set.
        return;
    }
    license_->showFacts(facts);
    findSpot_->showFacts(facts);
    embargo_->showFacts(facts);
    form_->showFacts(facts);
}

QStringList RecordTab::headings() const {
    QStringList shown;
    for (int i = 0; i < column_->count(); ++i) {
        QWidget* widget = column_->itemAt(i)->widget();
        // The stretch has no widget. `isHidden` is true only for what was hidden itself, so the
        // headings are also found while the tab is not on screen.
        if (!widget || widget->isHidden())
            continue;
        if (auto* section = dynamic_cast<RecordSection*>(widget))
            shown << section->text();
        else if (widget == folding_)
            shown << QStringLiteral("COLLECTION MANAGEMENT");
        else if (widget == arkBlock_ && !ark_->text().isEmpty())
            shown << QStringLiteral("PERSISTENT IDENTIFIER");
    }
    return shown;
}

// `isVisible` is false as long as a parent is not shown, so the text itself is tested too and an
// identifier is found in a tab not yet on screen.
QString RecordTab::arkText() const {
    return arkBlock_->isVisible() || !ark_->text().isEmpty() ? ark_->text() : QString();
}

} // namespace tessarin
