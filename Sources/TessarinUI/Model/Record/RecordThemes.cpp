/*
 * Carries out the theme actions against the library's catalogue and keeps the cached theme list
 * and default in step with it. Installing, removing or choosing a default ends in loadThemes,
 * which reads both again and raises the tick last. Giving objects a theme changes neither, so it
 * only announces the objects and ticks. Failures arrive as exceptions, and an action that catches
 * one reports it and stops before the refresh, so the cached state stays as it was. The metadata
 * import does its reading in the background and touches the model only once the outcome is handed
 * back.
 */
#include "TessarinUI/Model/Record/RecordThemes.h"

#include "TessarinCatalog/Library/LibraryLocation.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/MetadataImporting/MetadataImporting.h"
#include "TessarinCatalog/Themes/InstalledThemes.h"
#include "TessarinCatalog/Themes/ValuesOutsideTheme.h"
#include "TessarinCore/Metadata/BundledSchemas.h"
#include "TessarinCore/Metadata/SchemaProblems.h"
#include "TessarinCore/Settings/UserDefaults.h"
#include "TessarinUI/Kit/PanelMessage.h"
#include "TessarinUI/Kit/SavePanel.h"
#include "TessarinUI/Kit/UiLog.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Background.h"
#include "TessarinUI/Model/CatalogChanges.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/ShowInFiles.h"
#include "TessarinUI/Model/Sort/SortModel.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>

namespace tessarin {

namespace {

// Read as UTF-8 because the messages thrown here are made with toStdString, which encodes as
// UTF-8, so accented file names survive the round trip.
QString describe(const std::exception& error) {
    return QString::fromUtf8(error.what());
}

// Shared by the example files and the name suggested on export: an id of "abc" gives
// "abc.tessarinschema.json".
QString schemaFileName(const QString& id) {
    return id + QStringLiteral(".tessarinschema.json");
}

// Writes the bytes aside and puts them in place whole; throws with the reason when it cannot.
void writeWhole(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    // The order matters: commit is reached only when every byte was accepted. Throwing before it
    // lets QSaveFile drop its temporary file, so an earlier file at the path keeps its contents.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw std::runtime_error(file.errorString().toStdString());
}

} // namespace

RecordThemes::RecordThemes(AppModel& model) : ModelPart(model) {}

// Until this runs, the members hold the bundled themes and the built-in default, so the getters
// are usable before the catalogue has been read.
void RecordThemes::start() {
    loadThemes();
}

void RecordThemes::setSchemaChecking(bool checking) {
    set(Field::schemaChecking, schemaChecking_, checking);
}

// Counting up gives a new value each time, even when the list and the default were read back the
// same.
void RecordThemes::tick() {
    set(Field::themesTick, themesTick_, themesTick_ + 1);
}

// Callers pass an empty list when they name no particular objects, as after a new default or an
// import.
void RecordThemes::recordsChanged(const std::vector<qint64>& ids) {
    model_.part<CatalogChanges>().announce({ids, Change::record});
}

void RecordThemes::loadThemes() {
    const Catalog& catalog = model_.library().catalog();
    // Settled before the reads below, so a default taken over here is already the one they find.
    // Each step has its own try, so one failure does not keep the others from running.
    try {
        // An older setting chose Dublin Core for the whole program; a library that names no
        // default of its own takes it over.
        if (!hasDefaultTheme(catalog) && model_.defaults().text(QStringLiteral("tessarin.metadataSchema")) ==
                                             QStringLiteral("dublin_core"))
            tessarin::setDefaultTheme(catalog, BundledSchemas::dublinCoreID());
    } catch (const std::exception& error) {
        qCWarning(uiLog) << "The library's default theme could not be settled:" << error.what();
    }
    try {
        set(Field::themes, themes_, installedThemes(catalog));
    } catch (const std::exception& error) {
        qCWarning(uiLog) << "The installed themes could not be read:" << error.what();
        set(Field::themes, themes_, RecordTheme::bundled());
    }
    try {
        set(Field::libraryTheme, libraryTheme_, defaultTheme(catalog));
    } catch (const std::exception& error) {
        qCWarning(uiLog) << "The library's default theme could not be read:" << error.what();
        set(Field::libraryTheme, libraryTheme_, RecordTheme::archaeology());
    }
    // Raised after both fields are set, also when a fallback was used, so whoever answers the tick
    // sees the new list and default together.
    tick();
}

RecordTheme RecordThemes::theme(qint64 objectId) const {
    try {
        // The qualification is needed: inside the class, the plain name finds this method and not
        // the catalogue function.
        return tessarin::theme(model_.library().catalog(), objectId);
    } catch (const std::exception& error) {
        qCWarning(uiLog) << "An object's theme could not be read:" << error.what();
        // The copy kept by the last loadThemes, so the fallback needs no second read of a
        // catalogue that has just failed.
        return libraryTheme_;
    }
}

void RecordThemes::setTheme(const std::optional<QString>& themeId, const std::vector<qint64>& objectIds) {
    try {
        tessarin::setTheme(model_.library().catalog(), themeId, objectIds);
    } catch (const std::exception& error) {
        model_.part<NoticeModel>().setFailure("The theme was not changed: " + describe(error));
        return;
    }
    // Reached only when the catalogue took the change. The installed list and the default are
    // untouched, so a tick is enough and nothing is reloaded.
    recordsChanged(objectIds);
    tick();
}

void RecordThemes::setDefaultTheme(const QString& themeId) {
    try {
        tessarin::setDefaultTheme(model_.library().catalog(), themeId);
    } catch (const std::exception& error) {
        model_.part<NoticeModel>().setFailure("The default theme was not changed: " + describe(error));
        return;
    }
    // Reloaded before the announcement, so listeners that ask for the default get the new one. The
    // list of ids is empty because objects without a theme of their own follow the default, and
    // these are not looked up here.
    loadThemes();
    recordsChanged({});
}

void RecordThemes::moveValuesIntoTheme(qint64 objectId) {
    int copied = 0;
    try {
        copied = tessarin::moveValuesIntoTheme(model_.library().catalog(), objectId);
    } catch (const std::exception& error) {
        model_.part<NoticeModel>().setFailure("The values were not moved: " + describe(error));
        return;
    }
    recordsChanged({objectId});
    model_.part<SortModel>().reload();
    // A count of zero is an outcome, not a failure, and gets its own wording. 1 gives "1 value
    // copied into this theme." and 3 gives "3 values copied into this theme."
    model_.part<NoticeModel>().setNotice(
        copied > 0
            ? QStringLiteral("%1 value%2 copied into this theme.")
                  .arg(copied)
                  .arg(copied == 1 ? QString() : QStringLiteral("s"))
            : QStringLiteral("Nothing to move: no crosswalk names these fields, or the fields are already "
                             "filled."));
}

void RecordThemes::installTheme(const QString& path) {
    NoticeModel& notices = model_.part<NoticeModel>();
    // Stays empty when the schema is new and is filled when it updates an installed one, which
    // chooses the notice at the end. Declared outside the try because it is read after it.
    std::optional<MetadataSchemas::Changes> changes;
    try {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error(file.errorString().toStdString());
        // An unopened file throws just above, so it ends in the same handler as other failures and
        // the catalogue is not called.
        changes = tessarin::installTheme(model_.library().catalog(), file.readAll());
    } catch (const SchemaProblems& problems) {
        // Handled apart from other errors because it carries a list of messages, shown one to a
        // line.
        notices.setFailure("The schema was not installed:\n" + problems.messages().join('\n'));
        return;
    } catch (const std::exception& error) {
        notices.setFailure("The schema was not installed: " + describe(error));
        return;
    }
    loadThemes();
    notices.setNotice(changes ? "Schema updated: " + changes->summary() + "."
                              : "Schema installed: " + QFileInfo(path).fileName());
}

void RecordThemes::exportTheme(const RecordTheme& theme, const QString& path) {
    try {
        // Encodes the theme the caller holds without asking the catalogue. Nothing cached changes,
        // so no reload follows.
        writeWhole(path, theme.file.encoded());
    } catch (const std::exception& error) {
        model_.part<NoticeModel>().setFailure("The schema was not saved: " + describe(error));
        return;
    }
    model_.part<NoticeModel>().setNotice("Schema saved → " + path);
}

void RecordThemes::removeTheme(const RecordTheme& theme) {
    try {
        tessarin::removeTheme(model_.library().catalog(), theme.id());
    } catch (const std::exception& error) {
        model_.part<NoticeModel>().setFailure(describe(error));
        return;
    }
    // Reads the default again as well as the list, since both may depend on the theme that has
    // gone.
    loadThemes();
    model_.part<NoticeModel>().setNotice("“" + theme.file.name + "” removed.");
}

QString RecordThemes::examplesFolder() const {
    const QString schemas = LibraryLocation::Folder::schemas;
    // A folder beginning with "/" stands alone; any other lies below the library root. With root
    // "/data/lib", a folder "S" gives "/data/lib/S/Examples", while "/srv/S" gives
    // "/srv/S/Examples".
    const QString folder = schemas.startsWith('/') ? schemas : model_.library().root() + "/" + schemas;
    return folder + QStringLiteral("/Examples");
}

bool RecordThemes::writeExampleSchemas() {
    const QString folder = examplesFolder();
    try {
        // mkpath makes missing parents too and succeeds when the folder is already there, so
        // repeated calls are fine.
        if (!QDir().mkpath(folder))
            throw std::runtime_error("the folder " + folder.toStdString() + " could not be made");
        for (const SchemaFile& example : BundledSchemas::examples()) {
            // Existing files are left alone, which keeps a user's edits. After a failure part-way,
            // the next call writes just those still missing.
            const QString path = folder + "/" + schemaFileName(example.id);
            if (!QFileInfo::exists(path))
                writeWhole(path, example.encoded());
        }
    } catch (const std::exception& error) {
        model_.part<NoticeModel>().setFailure("The Schemas folder was not opened: " + describe(error));
        return false;
    }
    return true;
}

void RecordThemes::importMetadata(const std::vector<QString>& files, std::function<void()> then) {
    model_.part<NoticeModel>().setNotice(
        "Reading metadata from " +
        (files.size() == 1 ? QFileInfo(files.front()).fileName() : QString::number(files.size()) + " files") +
        "…");
    // Carries either a report or the reason there is none, so the worker's exception crosses back
    // as plain text.
    struct Outcome {
        std::optional<MetadataImportReport> report;
        QString error;
    };
    // The worker holds its own share of the library, so it stays alive until the import ends,
    // whatever the model does meanwhile. The worker captures no pointer to this object.
    const std::shared_ptr<TessarinLibrary> library = model_.sharedLibrary();
    runInBackground(
        this,
        [library, files] {
            Outcome outcome;
            try {
                outcome.report = tessarin::importMetadata(library->catalog(), files);
            } catch (const std::exception& error) {
                outcome.error = describe(error);
            }
            return outcome;
        },
        [this, then](Outcome outcome) {
            NoticeModel& notices = model_.part<NoticeModel>();
            if (!outcome.report) {
                notices.setFailure("The metadata was not imported: " + outcome.error);
            } else {
                recordsChanged({});
                model_.part<SortModel>().reloadInBackground();
                // An import that ran but matched no object goes to the failure line, still with
                // its summary.
                if (outcome.report->matched != 0)
                    notices.setNotice(outcome.report->summary());
                else
                    notices.setFailure("No metadata was imported. " + outcome.report->summary());
            }
            // Runs after a failed import as well, so a caller must not take it as a sign of
            // success. The check covers the default, an empty function.
            if (then)
                then();
        });
}

void RecordThemes::installThemeFromFile() {
    const QString path = QFileDialog::getOpenFileName(nullptr, QStringLiteral("Add a metadata schema"),
                                                      QString(), QStringLiteral("JSON (*.json)"));
    // The path is empty when the dialog was cancelled.
    if (!path.isEmpty())
        installTheme(path);
}

void RecordThemes::exportThemeToFile(const RecordTheme& theme) {
    const QString path = askSavePath(nullptr, QStringLiteral("Save schema"), schemaFileName(theme.id()),
                                     QStringLiteral("JSON (*.json)"), QStringLiteral("json"));
    if (!path.isEmpty())
        exportTheme(theme, path);
}

void RecordThemes::openSchemasFolder() {
    if (!writeExampleSchemas())
        return;
    // The examples are written first so that there is a folder to show. For
    // "/data/lib/S/Examples", absoluteFilePath is that folder and absolutePath is its parent,
    // "/data/lib/S".
    const QFileInfo examples(examplesFolder());
    showInFiles(model_, {examples.absoluteFilePath()}, examples.absolutePath());
}

std::unique_ptr<QFileDialog> RecordThemes::importMetadataPanel() {
    auto panel = makeOpenPanel(
        QStringLiteral("Import metadata"),
        QStringLiteral("A sheet (CSV), JSON-LD or Dublin Core XML. Each record finds its object by "
                       "TESSARIN’s uid, the inventory number or the filename, and fills only fields "
                       "that are empty."));
    // Allows several files in one go, which is why the import takes a list.
    panel->setFileMode(QFileDialog::ExistingFiles);
    panel->setLabelText(QFileDialog::Accept, QStringLiteral("Import"));
    panel->setNameFilter(QStringLiteral("Metadata (*.csv *.tsv *.jsonld *.json *.xml *.txt)"));
    return panel;
}

void RecordThemes::importMetadataFromFiles() {
    const std::unique_ptr<QFileDialog> panel = importMetadataPanel();
    QFileDialog& dialog = *panel;
    if (dialog.exec() != QDialog::Accepted)
        return;
    std::vector<QString> files;
    for (const QString& file : dialog.selectedFiles())
        files.push_back(file);
    if (!files.empty())
        importMetadata(files);
}

} // namespace tessarin
