/*
 * Stores named sets of record values in the metadata_presets table and stamps them into object
 * records. Both ways of applying a preset, to a folder's members or to a given list of objects,
 * first read the preset and then run stampFields inside one write, which inserts rows only where a
 * record has none for that field. A preset can also be made from an existing object: presetFields
 * filters that object's record, and the result is saved as a new preset together with the object's
 * record theme.
 */
#include "TessarinCatalog/Collections/MetadataPresets.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Names.h"
#include "TessarinCatalog/Themes/RecordTheme.h"
#include "TessarinCore/Metadata/Metadata.h"
#include "TessarinCore/Places/FindSpot.h"

#include <numeric>

namespace tessarin {

// Built on the first call and shared by reference afterwards. presetFields looks up each key of a
// record here, so a key added to the set stays out of presets made from then on, while presets
// already stored keep it.
const std::set<QString>& ownToOneObject() {
    static const std::set<QString> keys = {
        "inventory_no",
        "dc:identifier",
        "find_id",
        "accession_no",
        "internal_accession_number",
        "ark",
        FindSpot::latitudeKey,
        FindSpot::longitudeKey,
        FindSpot::placeKey,
        FindSpot::publicKey,
        "kanalen_place_id",
        "shelf",
        "collection_location",
        "internal_shelf",
        "internal_location",
        "loan_status",
        "loan_to",
        "loan_start",
        "loan_end",
        Metadata::loanReminderKey(),
    };
    return keys;
}

std::vector<MetadataPreset> presets(const Catalog& catalog) {
    // These enumerators index the columns of the SELECT below by position, so the two must change
    // together: folders is 3 because the count is the fourth column.
    enum Column { id, name, fields, folders, schemaID };
    return catalog.writer().read([&](Connection& db) {
        std::vector<MetadataPreset> list;
        // The subquery counts the folders of each preset on its own, so a preset attached nowhere
        // is still listed, with 0.
        for (const Row& row : db.fetchAll(
                 QStringLiteral("SELECT p.id, p.name, p.fields_json, "
                                "(SELECT count(*) FROM folders f WHERE f.preset_id = p.id), p.schema_id "
                                "FROM metadata_presets p ORDER BY p.name COLLATE NOCASE, p.id")))
            list.push_back({row[id].toInt(), row[name].toText(), FieldMaps::readFields(row[fields].optText()),
                            int(row[folders].toInt()), row[schemaID].optText()});
        return list;
    });
}

qint64 savePreset(const Catalog& catalog, std::optional<qint64> id, const QString& name,
                  const FieldMap& fields) {
    // The namespace is spelled out because the parameter hides the function of the same name.
    const QString trimmed = tessarin::name(name);
    const QString json = FieldMaps::fieldsJSON(FieldMaps::cleaned(fields));
    return catalog.writer().write([&](Connection& db) {
        if (id) {
            // schema_id is not touched, so a preset made from an object keeps its record theme
            // when it is renamed or given other values.
            db.execute(QStringLiteral("UPDATE metadata_presets SET name = ?, fields_json = ?, "
                                      "updated_at = datetime('now') WHERE id = ?"),
                       {trimmed, json, *id});
            return *id;
        }
        db.execute(QStringLiteral("INSERT INTO metadata_presets (name, fields_json) VALUES (?, ?)"),
                   {trimmed, json});
        // Read inside the same write, before another insert on this connection can replace the row
        // id.
        return db.lastInsertRowId();
    });
}

void deletePreset(const Catalog& catalog, qint64 presetId) {
    catalog.writer().write([&](Connection& db) {
        // By the time the preset's row goes, no folder row names it any more.
        db.execute(QStringLiteral("UPDATE folders SET preset_id = NULL WHERE preset_id = ?"), {presetId});
        db.execute(QStringLiteral("DELETE FROM metadata_presets WHERE id = ?"), {presetId});
    });
}

void setFolderPreset(const Catalog& catalog, std::optional<qint64> presetId, qint64 folderId) {
    catalog.writer().write([&](Connection& db) {
        // An empty presetId is bound as NULL, the value by which a folder has no preset.
        db.execute(QStringLiteral("UPDATE folders SET preset_id = ? WHERE id = ?"), {presetId, folderId});
    });
}

std::optional<MetadataPreset> presetForFolder(const Catalog& catalog, qint64 folderId) {
    return catalog.writer().read([&](Connection& db) -> std::optional<MetadataPreset> {
        // The inner join gives no row for an unknown folder and for a folder without a preset
        // alike, so callers get the same empty answer for both.
        const auto row =
            db.fetchOne(QStringLiteral("SELECT p.id, p.name, p.fields_json FROM folders f "
                                       "JOIN metadata_presets p ON p.id = f.preset_id WHERE f.id = ?"),
                        {folderId});
        if (!row)
            return std::nullopt;
        // The folder count and theme are not read here, so this value can compare unequal to the
        // same preset taken from presets().
        return MetadataPreset{(*row)[0].toInt(), (*row)[1].toText(),
                              FieldMaps::readFields((*row)[2].optText()), 0, std::nullopt};
    });
}

std::vector<int> stampFields(Connection& db, const std::vector<qint64>& on, const FieldMap& fields) {
    // Prepared once and run again for each object and field. The conflict clause relies on
    // object_id and field being unique together; an existing row blocks the insert even when its
    // value is empty.
    Statement insert =
        db.prepare(QStringLiteral("INSERT INTO metadata (object_id, field, value) VALUES (?, ?, ?) "
                                  "ON CONFLICT(object_id, field) DO NOTHING"));
    std::vector<int> written;
    for (qint64 id : on) {
        int count = 0;
        for (const auto& [key, value] : fields) {
            insert.execute({id, key, value});
            // An insert adds 1 and a skipped conflict adds 0: with three fields, one of them
            // already in the record, the count is 2. An object listed twice gets 0 the second
            // time.
            count += db.changes();
        }
        written.push_back(count);
    }
    return written;
}

PresetFill applyPresetToFolder(const Catalog& catalog, qint64 folderId) {
    const std::optional<MetadataPreset> preset = presetForFolder(catalog, folderId);
    // Nothing to stamp answers zero counts without opening a write.
    if (!preset || preset->fields.empty())
        return {};
    return catalog.writer().write([&](Connection& db) {
        std::vector<qint64> members;
        for (const SqlValue& v :
             db.fetchColumn(QStringLiteral("SELECT m.object_id FROM folder_members m "
                                           "JOIN objects o ON o.id = m.object_id "
                                           "WHERE m.folder_id = ? AND o.deleted_at IS NULL"),
                            {folderId}))
            members.push_back(v.toInt());
        PresetFill fill;
        for (int count : stampFields(db, members, preset->fields)) {
            // Per-object counts of 2, 0 and 1 give 3 fields and 2 objects; an object that had
            // every field already is not counted.
            fill.fields += count;
            fill.objects += count > 0 ? 1 : 0;
        }
        return fill;
    });
}

int applyPreset(const Catalog& catalog, qint64 presetId, const std::vector<qint64>& to) {
    // Stays empty when no preset has the id, which keeps an unknown preset apart from a known one
    // without fields.
    std::optional<FieldMap> fields;
    for (const MetadataPreset& preset : presets(catalog))
        if (preset.id == presetId)
            fields = preset.fields;
    if (!fields || to.empty())
        return 0;
    return catalog.writer().write([&](Connection& db) {
        // The ids are stamped as the caller gave them; the deleted_at filter of
        // applyPresetToFolder has no counterpart here.
        const std::vector<int> written = stampFields(db, to, *fields);
        return std::accumulate(written.begin(), written.end(), 0);
    });
}

FieldMap presetFields(const Catalog& catalog, qint64 fromObject) {
    const std::vector<Row> rows = catalog.writer().read([&](Connection& db) {
        return db.fetchAll(QStringLiteral("SELECT field, value FROM metadata WHERE object_id = ?"),
                           {fromObject});
    });
    FieldMap fields;
    for (const Row& row : rows) {
        const QString key = row[0].toText();
        if (ownToOneObject().count(key))
            continue;
        QString value = row[1].toText().trimmed();
        // Taking the coordinates out can leave nothing of the context, so the test for an empty
        // value has to come after this step.
        if (key == FindSpot::contextKey)
            value = FindSpot::withoutCoordinates(value);
        if (!value.isEmpty())
            fields[key] = value;
    }
    return fields;
}

qint64 savePreset(const Catalog& catalog, qint64 fromObject, const QString& name) {
    const FieldMap fields = presetFields(catalog, fromObject);
    // Passing no id makes the other overload insert a new row. It takes no theme, so the theme's
    // id is written to that row afterwards.
    const qint64 id = savePreset(catalog, std::nullopt, name, fields);
    const QString schemaID = theme(catalog, fromObject).file.id;
    catalog.writer().write([&](Connection& db) {
        db.execute(QStringLiteral("UPDATE metadata_presets SET schema_id = ? WHERE id = ?"), {schemaID, id});
    });
    return id;
}

} // namespace tessarin
