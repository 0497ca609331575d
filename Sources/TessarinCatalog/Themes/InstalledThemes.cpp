/*
 * Record themes are looked up, chosen and replaced here, in the schemas table, one settings row
 * for the default and a theme id on each object. Lookups go through the list of installed themes,
 * while changes run their checks first and then write. Both ways of installing meet in store(),
 * which overwrites a row of the same id, so the refusals before it are what protect an installed
 * theme. An object without a usable theme of its own counts towards the default, which is why use
 * and removal both ask for the default id.
 */
#include "TessarinCatalog/Themes/InstalledThemes.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/CollectionManagement/CollectionSettings.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Logging/CatalogLogging.h"
#include "TessarinCatalog/Themes/RecordTheme.h"
#include "TessarinCatalog/Themes/ThemeError.h"
#include "TessarinCore/CollectionManagement/Procedures.h"
#include "TessarinCore/Json/JsonReader.h"
#include "TessarinCore/Metadata/BundledSchemas.h"
#include "TessarinCore/Metadata/SchemaFile.h"

#include <QJsonObject>
#include <set>

namespace tessarin {

namespace {

const QString defaultKey = QStringLiteral("default_schema_id");

// Gives a copy of the first match, so where two themes share an id the order of the list decides.
std::optional<RecordTheme> find(const std::vector<RecordTheme>& themes, const QString& id) {
    for (const RecordTheme& theme : themes)
        if (theme.id() == id)
            return theme;
    return std::nullopt;
}

bool isBundledID(const QString& id) {
    for (const RecordTheme& theme : RecordTheme::bundled())
        if (theme.id() == id)
            return true;
    return false;
}

// Inserts the theme, or replaces every column of a stored row with the same id.
void store(const Catalog& catalog, const SchemaFile& schema, const QString& json, RecordTheme::Source source,
           const std::optional<QString>& organisation, const std::optional<qint64>& archiveVersion) {
    // Bound as the condition of the CASE below: only an archive theme gets a fetch time, and
    // storing a file over one sets that column back to null.
    const bool archive = source == RecordTheme::Source::archive;
    catalog.writer().write([&](Connection& db) {
        db.execute(
            QStringLiteral(
                "INSERT INTO schemas (id, version, name, source, json, organisation_id, archive_version, "
                "fetched_at) VALUES (?, ?, ?, ?, ?, ?, ?, CASE WHEN ? THEN datetime('now') END) "
                "ON CONFLICT(id) DO UPDATE SET version = excluded.version, name = excluded.name, "
                "source = excluded.source, json = excluded.json, organisation_id = excluded.organisation_id, "
                "archive_version = excluded.archive_version, fetched_at = excluded.fetched_at, "
                "installed_at = datetime('now')"),
            {schema.id, schema.version, schema.name, toString(source), json, organisation, archiveVersion,
             archive});
    });
}

// What gets stored is the schema encoded again from its parsed form, not the bytes that were
// handed in.
QString canonicalJson(const SchemaFile& schema) {
    return QString::fromUtf8(schema.encoded());
}

// The id and name a file declares, read before the full checks so that a bundled id is refused
// whatever else is wrong with the file.
std::optional<std::pair<QString, QString>> declaredIdentity(const QByteArray& bytes) {
    try {
        const QJsonValue root = Json::parse(bytes);
        if (!root.isObject())
            return std::nullopt;
        const QJsonValue id = root.toObject().value(QStringLiteral("id"));
        const QJsonValue name = root.toObject().value(QStringLiteral("name"));
        if (!id.isString() || !name.isString())
            return std::nullopt;
        return std::make_pair(id.toString(), name.toString());
    } catch (const Json::DecodeError& error) {
        // The full checks that follow word what is wrong with the file.
        qCDebug(logCatalog) << "schema file pre-check:" << error.message();
        return std::nullopt;
    }
}

} // namespace

std::optional<RecordTheme> theme(const Catalog& catalog, const QString& id) {
    return find(installedThemes(catalog), id);
}

// Falls back to the archaeology id when there is no row, so the result can't tell a chosen default
// from an unset one; hasDefaultTheme() counts the row for that.
QString defaultThemeID(Connection& db) {
    return db.fetchValue(QStringLiteral("SELECT value FROM library_settings WHERE key = ?"), {defaultKey})
        .optText()
        .value_or(BundledSchemas::archaeologyID());
}

QString defaultThemeID(const Catalog& catalog) {
    return catalog.writer().read([](Connection& db) { return defaultThemeID(db); });
}

RecordTheme defaultTheme(const Catalog& catalog) {
    const std::vector<RecordTheme> themes = installedThemes(catalog);
    // The stored id may name a theme that isn't installed, in which case the archaeology theme
    // stands in while the setting stays as it is.
    return find(themes, defaultThemeID(catalog)).value_or(RecordTheme::archaeology());
}

bool hasDefaultTheme(const Catalog& catalog) {
    return catalog.writer().read([](Connection& db) {
        return db.fetchValue(QStringLiteral("SELECT COUNT(*) FROM library_settings WHERE key = ?"),
                             {defaultKey})
                   .toInt() > 0;
    });
}

void setDefaultTheme(const Catalog& catalog, const QString& id) {
    if (!theme(catalog, id))
        throw ThemeError::notInstalled(id);
    catalog.writer().write([&](Connection& db) {
        db.execute(QStringLiteral("INSERT INTO library_settings (key, value) VALUES (?, ?) "
                                  "ON CONFLICT(key) DO UPDATE SET value = excluded.value"),
                   {defaultKey, id});
    });
}

std::optional<QString> ownThemeID(const Catalog& catalog, qint64 of) {
    return catalog.writer().read([&](Connection& db) {
        return db.fetchValue(QStringLiteral("SELECT schema_id FROM objects WHERE id = ?"), {of}).optText();
    });
}

void setTheme(const Catalog& catalog, const std::optional<QString>& id, const std::vector<qint64>& objects) {
    if (id && !theme(catalog, *id))
        throw ThemeError::notInstalled(*id);
    catalog.writer().write([&](Connection& db) {
        // One prepared statement serves every object inside a single write. With no id it binds
        // null, which is how an object goes back to following the default.
        Statement update = db.prepare(QStringLiteral("UPDATE objects SET schema_id = ? WHERE id = ?"));
        for (const qint64 object : objects)
            update.execute({id, object});
    });
}

qint64 themeUse(const Catalog& catalog, const QString& id) {
    const bool isDefault = id == defaultThemeID(catalog);
    // Gathered before the count so that an object whose theme id matches nothing installed can be
    // told from one that follows another theme.
    std::set<QString> installed;
    for (const RecordTheme& theme : installedThemes(catalog))
        installed.insert(theme.id());
    return catalog.writer().read([&](Connection& db) {
        qint64 count =
            db.fetchValue(QStringLiteral("SELECT COUNT(*) FROM objects WHERE schema_id = ?"), {id}).toInt();
        // Adds the objects that reach the default by fallback. With A as the installed default and
        // objects set to A, nothing, a missing X and an installed B, the first count gives 1 and
        // this loop adds 2, so the use is 3.
        if (isDefault)
            for (const SqlValue& own : db.fetchColumn(QStringLiteral("SELECT schema_id FROM objects")))
                if (own.isNull() || !installed.count(own.toText()))
                    ++count;
        return count;
    });
}

std::map<QString, QString> themeLabels(const Catalog& catalog, qint64 of) {
    try {
        std::map<QString, QString> labels;
        // Keyed by the schema's own field key, unlike RecordForm::labels(), which uses storage
        // keys. When a key occurs twice, emplace keeps the first label.
        for (const SchemaFile::Field& field : theme(catalog, of).file.fields)
            labels.emplace(field.key, field.label);
        return labels;
    } catch (const std::exception& error) {
        logCaught(logCatalog, "Reading the labels of an object's theme", error);
        return {};
    }
}

std::optional<MetadataSchemas::Changes> installTheme(const Catalog& catalog, const QByteArray& from) {
    // Runs ahead of the full read, which throws for a faulty file: a broken file bearing a bundled
    // id is thus refused for its id, under the name it declares.
    if (const auto declared = declaredIdentity(from); declared && isBundledID(declared->first))
        throw ThemeError::bundled(declared->second);
    const SchemaFile schema = MetadataSchemas::read(from, false);
    const QString json = canonicalJson(schema);
    if (isBundledID(schema.id))
        throw ThemeError::bundled(schema.name);
    std::optional<MetadataSchemas::Changes> changes;
    if (const auto installed = theme(catalog, schema.id)) {
        if (!MetadataSchemas::isNewer(schema.version, installed->version()))
            throw ThemeError::notNewer(schema.id, installed->version(), schema.version);
        // Worked out while the installed schema is still at hand, because store() replaces that
        // row.
        changes = MetadataSchemas::changes(installed->file, schema);
    }
    // Passes neither organisation nor archive version, so a file that replaces an archive theme of
    // the same id clears both and the theme then counts as coming from a file.
    store(catalog, schema, json, RecordTheme::Source::file, std::nullopt, std::nullopt);
    return changes;
}

std::optional<MetadataSchemas::Changes> installArchiveTheme(const Catalog& catalog, const QByteArray& bytes,
                                                            const QString& organisationID,
                                                            qint64 archiveVersion) {
    const SchemaFile schema = MetadataSchemas::read(bytes, false);

    // None means the schema makes no such choice, while an empty list means it made one with no
    // usable entry. If it lists only unknown procedures, the result is an empty list, not none.
    std::optional<std::vector<QString>> procedures;
    std::optional<std::vector<QString>> levels;
    if (const auto& management = schema.collectionManagement) {
        if (management->procedures) {
            procedures.emplace();
            for (const QString& id : *management->procedures)
                if (Procedures::procedure(id))
                    procedures->push_back(id);
        }
        if (management->storageLevels) {
            levels.emplace();
            // The trimmed text is only tested: a blank name is dropped, but " Room " is kept with
            // its spaces.
            for (const QString& name : *management->storageLevels)
                if (!name.trimmed().isEmpty())
                    levels->push_back(name);
        }
    }
    // Written before the id and version checks below, so a refusal there leaves it in place. A
    // schema that can't be read throws earlier and changes nothing.
    setOrganisationCollectionManagement(catalog, procedures, levels);

    // The archive version already installed is only marked as fetched again. The result is an
    // empty set of changes, not none, since none tells the caller that no theme of this id was
    // there before. A theme of the same id from a file doesn't match and goes on to the install
    // below.
    if (const auto installed = theme(catalog, schema.id); installed &&
                                                          installed->source == RecordTheme::Source::archive &&
                                                          installed->archiveVersion == archiveVersion) {
        catalog.writer().write([&](Connection& db) {
            db.execute(QStringLiteral("UPDATE schemas SET fetched_at = datetime('now') WHERE id = ?"),
                       {schema.id});
        });
        return MetadataSchemas::Changes{};
    }

    const QString json = canonicalJson(schema);
    if (isBundledID(schema.id))
        throw ThemeError::bundled(schema.name);
    std::optional<MetadataSchemas::Changes> changes;
    if (const auto installed = theme(catalog, schema.id)) {
        // The archive's own number decides, not the schema version. With 4 installed, an offered 3
        // is refused and 5 goes on. A theme without an archive version counts as -1, so any
        // offered number from 0 up replaces it.
        if (installed->archiveVersion.value_or(-1) >= archiveVersion)
            throw ThemeError::notNewer(schema.id, installed->version(), schema.version);
        changes = MetadataSchemas::changes(installed->file, schema);
    }
    store(catalog, schema, json, RecordTheme::Source::archive, organisationID, archiveVersion);
    // Has to follow store(), because setDefaultTheme() refuses an id that isn't installed yet. A
    // default that has already been set is left alone.
    if (!hasDefaultTheme(catalog))
        setDefaultTheme(catalog, schema.id);
    return changes;
}

// The refusals run from the cheapest to the one that counts objects. Because the default has been
// ruled out by then, the count covers just the objects that name this theme themselves, and the
// delete leaves none of them behind with its id.
void removeTheme(const Catalog& catalog, const QString& id) {
    const auto installed = theme(catalog, id);
    if (!installed)
        throw ThemeError::notInstalled(id);
    if (installed->source == RecordTheme::Source::bundled)
        throw ThemeError::bundled(installed->name());
    if (id == defaultThemeID(catalog))
        throw ThemeError::isDefault(installed->name());
    if (const qint64 users = themeUse(catalog, id); users > 0)
        throw ThemeError::inUse(installed->name(), users);
    catalog.writer().write(
        [&](Connection& db) { db.execute(QStringLiteral("DELETE FROM schemas WHERE id = ?"), {id}); });
}

} // namespace tessarin
