/*
 * Lets the user switch collection procedures on and off and set the storage levels, with both
 * settings kept in the catalogue. The constructor builds the widgets first; reload() then reads
 * the settings in the background into a Facts value, and showFacts() writes that to the widgets.
 * Each edit saves to the catalogue, announces a change and calls reload() again, so the pane
 * returns to what is stored even when a save fails. The row about the organisation's map stands
 * apart: showStoreMap() fills it straight from PlaceSharingModel.
 */
#include "TessarinUI/Settings/CollectionManagementPane.h"

#include "TessarinCatalog/CollectionManagement/CollectionSettings.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/StorePlaces/StorageLevelsInUse.h"
#include "TessarinCore/Archive/ArchiveAddress.h"
#include "TessarinCore/CollectionManagement/Procedures.h"
#include "TessarinCore/CollectionManagement/StorageLevels.h"
#include "TessarinUI/Kit/CheckBox.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/SheetButton.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Kit/ThemeRestyle.h"
#include "TessarinUI/Kit/UiLog.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Archive/ArchiveModel.h"
#include "TessarinUI/Model/Background.h"
#include "TessarinUI/Model/CatalogChanges.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Places/PlaceSharingModel.h"
#include "TessarinUI/Model/Record/RecordThemes.h"
#include "TessarinUI/Model/Subscription.h"
#include "TessarinUI/Shared/SettingsForm.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>
#include <set>

namespace tessarin {

namespace {

// Catalogue reads that fail fall back quietly: the pane then shows nothing allowed or enabled.
template <typename Read, typename Fallback> auto readOr(Read read, Fallback fallback) {
    try {
        return read();
    } catch (const std::exception& error) {
        qCWarning(uiLog) << "Collection management settings were not read:" << error.what();
        // Both returns must have one type, so the fallback is converted to what read gives back.
        // Only exceptions derived from std::exception are caught; others pass through.
        return decltype(read())(fallback);
    }
}

// Hands the summary label back empty through the reference; showFacts() fills it, since the text
// depends on whether the procedure is allowed.
QWidget* procedureLabel(const Procedure& procedure, const Theme& theme, QLabel*& summary) {
    auto* box = new QWidget;
    auto* lines = new QVBoxLayout(box);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(1);
    auto* name = new QLabel(procedure.name);
    name->setFont(Fonts::system(13));
    lines->addWidget(name);
    summary = new QLabel;
    summary->setFont(Fonts::system(11));
    summary->setWordWrap(true);
    restyle(summary, [summary, &theme] {
        summary->setStyleSheet(QStringLiteral("color: %1;").arg(theme.muted.name()));
    });
    lines->addWidget(summary);
    return box;
}

} // namespace

CollectionManagementSettings::CollectionManagementSettings(AppModel& model, const Theme& theme,
                                                           QWidget* parent)
    : QWidget(parent), model_(model), theme_(theme) {
    setObjectName(QStringLiteral("collectionManagement"));
    auto* sections = new QVBoxLayout(this);
    sections->setContentsMargins(0, 0, 0, 0);
    sections->setSpacing(18);
    // The two sections create the widgets that the connections and calls below use, checkUpdates_
    // among them, so they have to be built first.
    sections->addWidget(proceduresSection());
    auto* heading = new QLabel(QStringLiteral("Storage levels"));
    heading->setFont(Fonts::system(13, QFont::DemiBold));
    sections->addWidget(heading);
    sections->addWidget(storeSection());
    // A newly installed organisation schema may prescribe other procedures and levels.
    scheduleOnFields(new OncePerTurn(this, [this] { reload(); }), model.part<RecordThemes>(),
                     {RecordThemes::Field::themesTick});
    // A check of the organisation's schema only holds its button back while it runs.
    connect(&model.part<RecordThemes>(), &RecordThemes::changed, this, [this](RecordThemes::Field field) {
        if (field == RecordThemes::Field::schemaChecking)
            checkUpdates_->setEnabled(!model_.part<RecordThemes>().schemaChecking());
    });
    refreshOnFields(this, [this] { showStoreMap(); }, model.part<PlaceSharingModel>(),
                    {PlaceSharingModel::Field::placeSharing});
    // Reads the model directly, so this row has its words at once, while reload() fills the rest
    // when its background read returns.
    showStoreMap();
    reload();
}

QWidget* CollectionManagementSettings::proceduresSection() {
    auto* procedures = new SettingsSection(theme_);
    // switches_ and summaries_ each get one entry per procedure, in the order of
    // Procedures::all(). showFacts() finds them by that index, so a row that skipped either list
    // would shift the ones after it.
    for (const Procedure& procedure : Procedures::all()) {
        auto* toggle = new CheckBox(QString(), theme_);
        toggle->setObjectName(QStringLiteral("procedure-") + procedure.id);
        const QString id = procedure.id;
        // setChecked() does not emit clicked, so showFacts() can set the switches without writing
        // them back to the catalogue.
        connect(toggle, &QAbstractButton::clicked, this, [this, id](bool on) { setProcedure(id, on); });
        switches_.push_back(toggle);
        auto* row = new QWidget;
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 4, 0, 4);
        QLabel* summary = nullptr;
        line->addWidget(procedureLabel(procedure, theme_, summary), 1);
        summaries_.push_back(summary);
        line->addWidget(toggle, 0, Qt::AlignVCenter);
        procedures->addWidget(row);
    }
    procedures->addNote(
        QStringLiteral("Entries stay in this library and its internal exports; they never go to the "
                       "public archive or to Europeana. Record one for many objects from Sort: "
                       "right-click › Record."));
    return procedures;
}

QWidget* CollectionManagementSettings::storeSection() {
    store_ = new SettingsSection(theme_);
    levels_ = new QLineEdit;
    levels_->setObjectName(QStringLiteral("storageLevels"));
    levels_->setPlaceholderText(QStringLiteral("Room; Shelf; Box"));
    levels_->setFixedWidth(260);
    // Only Return keeps typed levels; text left in the field without it is not saved.
    connect(levels_, &QLineEdit::returnPressed, this, [this] { saveLevels(); });
    store_->addRow(QStringLiteral("Levels"), levels_);
    store_->addRow(QStringLiteral("The organisation's map"), storeMapRow());
    reads_ = new QLabel;
    reads_->setObjectName(QStringLiteral("storeReads"));
    reads_->setFont(Fonts::system(12, QFont::Medium));
    restyle(reads_, [this] { reads_->setStyleSheet(QStringLiteral("color: %1;").arg(theme_.muted.name())); });
    readsRow_ = store_->addRow(QStringLiteral("The store reads"), reads_);
    lockedNote_ = store_->addNote(
        QStringLiteral("Your organisation lays out its store, so the levels cannot be changed "
                       "here. They are set once for "
                       "everyone on the web archive's site, under Institution › Schema › "
                       "Collection management, and reach "
                       "this app at the next schema check."));
    changeRow_ = store_->addRow(QStringLiteral("Change them"), changeLevelsRow());
    levelsNote_ = store_->addNote(QStringLiteral(
        "How your store is laid out, outermost first — for example Building; Aisle; Shelf; Box. Return "
        "keeps "
        "the change. An organisation's schema sets the levels for its people on the web archive's site, "
        "under Institution › Schema › Collection management."));
    exampleNote_ = store_->addNote(QString());
    hintNote_ = store_->addNote(QString());
    // Until the catalogue's levels arrive the section stands as for a library of its own.
    store_->setRowShown(readsRow_, false);
    lockedNote_->hide();
    store_->setRowShown(changeRow_, false);
    return store_;
}

// reload() runs this in the background, so it takes the catalogue alone and touches no widget.
// Each setting is read on its own, and one that fails falls back without losing the others.
CollectionManagementSettings::Facts CollectionManagementSettings::read(const Catalog& catalog) {
    Facts facts;
    facts.allowed = readOr([&] { return allowedProcedureIDs(catalog); }, std::set<QString>());
    for (const Procedure& procedure :
         readOr([&] { return enabledProcedures(catalog); }, std::vector<Procedure>()))
        facts.enabled.insert(procedure.id);
    facts.organisations = readOr([&] { return storageLevelsAreOrganisations(catalog); }, false);
    facts.levels = readOr([&] { return storageLevels(catalog); }, StorageLevels::standard()).levels;
    return facts;
}

QString CollectionManagementSettings::example(const std::vector<QString>& levels) {
    // The loop stops at four because there are four samples. "Room; Shelf; Box" gives “Room Main ·
    // Shelf 7 · Box 3”, and a fifth level would be left out.
    static const QString samples[] = {QStringLiteral("Main"), QStringLiteral("7"), QStringLiteral("3"),
                                      QStringLiteral("1")};
    if (levels.empty())
        return QStringLiteral("the place's own name");
    QStringList pairs;
    for (size_t i = 0; i < std::min<size_t>(levels.size(), 4); ++i)
        pairs << levels[i] + QLatin1Char(' ') + samples[i];
    return QStringLiteral("“") + pairs.join(QStringLiteral(" · ")) + QStringLiteral("”");
}

QString CollectionManagementSettings::searchHint(const std::vector<QString>& levels) {
    if (levels.empty())
        return {};
    // With two or more levels the second serves as the example, so "Room; Shelf; Box" suggests
    // /shelf 4; a single level is used itself.
    const QString level = (levels.size() >= 2 ? levels[1] : levels[0]).toLower();
    return QStringLiteral(
               "Search the store by a level: type / and the level with what you are looking for — /") +
           level + QStringLiteral(" 4 finds everything on ") + level +
           QStringLiteral(" 4, wherever it stands, and everything inside it.");
}

void CollectionManagementSettings::reload() {
    // The job captures its own handle on the library and not this, so it uses neither the widget
    // nor model_ while it runs. Widgets are touched only in the second callback, once the whole
    // read is done.
    runInBackground(
        this, reading_, [library = model_.sharedLibrary()] { return read(library->catalog()); },
        [this](const Facts& facts) { showFacts(facts); });
}

void CollectionManagementSettings::showFacts(const Facts& facts) {
    const std::vector<Procedure>& all = Procedures::all();
    for (size_t i = 0; i < all.size(); ++i) {
        const bool isAllowed = facts.allowed.count(all[i].id) > 0;
        // A procedure can be enabled yet not allowed: its switch then shows checked but cannot be
        // changed.
        switches_[i]->setChecked(facts.enabled.count(all[i].id) > 0);
        switches_[i]->setEnabled(isAllowed);
        summaries_[i]->setText(isAllowed ? all[i].summary : QStringLiteral("Not used by your organisation."));
    }
    // Levels typed and not yet kept stay as the user has them.
    const QString levels = StorageLevels(facts.levels).text();
    // shownLevels_ is the text last shown from the catalogue or submitted with Return. While the
    // field still equals it, nothing has been typed since and the stored text may replace it. With
    // "Room; Box" shown and "Room; Shelf" typed but not kept, the two differ and the typing stays.
    if (levels_->text() == shownLevels_ && levels_->text() != levels)
        levels_->setText(levels);
    // Also covers a user who has typed exactly the stored text: the field counts as untouched
    // again.
    if (levels_->text() == levels)
        shownLevels_ = levels;
    // From here the section takes one of two forms. Levels laid out by an organisation lock the
    // field and show the buttons for changing them on the site; a library's own levels leave the
    // field open, with the note on how to type them.
    levels_->setEnabled(!facts.organisations);
    reads_->setText(QStringList(facts.levels.begin(), facts.levels.end()).join(QStringLiteral(" › ")));
    store_->setRowShown(readsRow_, !facts.levels.empty());
    lockedNote_->setVisible(facts.organisations);
    store_->setRowShown(changeRow_, facts.organisations);
    levelsNote_->setVisible(!facts.organisations);
    exampleNote_->setText(
        QStringLiteral("The physical archive in the sidebar follows this order, and moving an object "
                       "writes where it now is into its record: ") +
        example(facts.levels) + QStringLiteral("."));
    const QString hint = searchHint(facts.levels);
    hintNote_->setText(hint);
    hintNote_->setVisible(!hint.isEmpty());
}

// Touches only the map row, so it can run by itself when sharing changes, without a catalogue
// read.
void CollectionManagementSettings::showStoreMap() {
    const PlaceSharingModel& sharing = model_.part<PlaceSharingModel>();
    mapWords_->setText(sharing.placeSharingWords());
    whatIsShared_->setVisible(sharing.placeSharing().isOn());
}

QWidget* CollectionManagementSettings::storeMapRow() {
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    mapWords_ = new QLabel;
    mapWords_->setObjectName(QStringLiteral("storeMapWords"));
    mapWords_->setWordWrap(true);
    mapWords_->setFont(Fonts::system(12));
    restyle(mapWords_,
            [this] { mapWords_->setStyleSheet(QStringLiteral("color: %1;").arg(theme_.muted.name())); });
    line->addWidget(mapWords_, 1);
    whatIsShared_ = new SheetButton(QStringLiteral("What is shared"), false, theme_);
    whatIsShared_->setObjectName(QStringLiteral("whatIsShared"));
    connect(whatIsShared_, &QPushButton::clicked, this,
            [this] { model_.part<PlaceSharingModel>().openPlaceSharing(); });
    line->addWidget(whatIsShared_, 0, Qt::AlignVCenter);
    return row;
}

QWidget* CollectionManagementSettings::changeLevelsRow() {
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    auto* open = new SheetButton(QStringLiteral("Open Institution › Schema"), false, theme_);
    open->setObjectName(QStringLiteral("openInstitutionSchema"));
    connect(open, &QPushButton::clicked, this,
            [] { QDesktopServices::openUrl(Archive::address(QStringLiteral("institution/schema"))); });
    auto* check = new SheetButton(QStringLiteral("Check for Updates"), false, theme_);
    check->setObjectName(QStringLiteral("checkSchemaUpdates"));
    // A check may already be running when the pane is built, so the button takes its first state
    // from the model; afterwards the constructor's connection keeps it in step.
    check->setEnabled(!model_.part<RecordThemes>().schemaChecking());
    checkUpdates_ = check;
    connect(check, &QPushButton::clicked, this,
            [this] { model_.part<ArchiveModel>().refreshOrganisationSchema(false); });
    line->addWidget(open);
    line->addWidget(check);
    line->addStretch(1);
    return row;
}

void CollectionManagementSettings::setProcedure(const QString& id, bool on) {
    const Catalog& catalog = model_.library().catalog();
    // Starts from what the catalogue holds as enabled and not from the switches, which may show an
    // older read.
    std::set<QString> enabled;
    for (const Procedure& procedure :
         readOr([&] { return enabledProcedures(catalog); }, std::vector<Procedure>()))
        enabled.insert(procedure.id);
    if (on)
        enabled.insert(id);
    else
        enabled.erase(id);
    // The set is sorted by id, so the list is built by going through Procedures::all(), which
    // saves the ids in the order the pane shows them.
    std::vector<QString> ordered;
    for (const Procedure& procedure : Procedures::all())
        if (enabled.count(procedure.id))
            ordered.push_back(procedure.id);
    try {
        setEnabledProcedures(catalog, ordered);
    } catch (const std::exception& error) {
        // A failure is reported but does not end the method: the reload below sets the switch,
        // which the click has already flipped, back to what is stored.
        model_.part<NoticeModel>().setFailure(QStringLiteral("The procedures were not saved: ") +
                                              QString::fromUtf8(error.what()));
    }
    model_.part<CatalogChanges>().announce(ChangeSet{{}, Change::record});
    reload();
}

void CollectionManagementSettings::saveLevels() {
    // What the user typed is kept: the levels stored then take its place.
    shownLevels_ = levels_->text();
    // Parsed before the job starts, so the job carries a value and does not read the line edit
    // from the background.
    const StorageLevels parsed = StorageLevels::parsing(levels_->text());
    runInBackground(
        this,
        [library = model_.sharedLibrary(), parsed]() -> QString {
            // The exception is turned into text inside the job, with empty text for success, so
            // that the second callback can report it where models and widgets are in reach.
            try {
                setStorageLevels(library->catalog(), parsed);
                return {};
            } catch (const std::exception& error) {
                return QString::fromUtf8(error.what());
            }
        },
        [this](const QString& failure) {
            if (!failure.isEmpty())
                model_.part<NoticeModel>().setFailure(QStringLiteral("The storage levels were not saved: ") +
                                                      failure);
            // Runs after a failure too. shownLevels_ then holds the submitted text, so reload()
            // puts the stored levels back in its place unless the user has typed something else in
            // the meantime.
            model_.part<CatalogChanges>().announce(ChangeSet{{}, Change::record});
            reload();
        });
}

} // namespace tessarin
