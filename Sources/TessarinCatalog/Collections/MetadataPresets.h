#pragma once

#include "TessarinCatalog/Collections/FieldMaps.h"

#include <QString>
#include <optional>
#include <set>
#include <vector>

namespace tessarin {

class Catalog;
class Connection;

// A named set of record values that the library stamps into records where they have no value yet.
struct MetadataPreset {
    qint64 id = 0;
    QString name;
    FieldMap fields;
    // Collections that have it attached.
    int folders = 0;
    // The record theme of the object it was made from.
    std::optional<QString> schemaID;

    bool operator==(const MetadataPreset&) const = default;
};

// What a collection's stamping wrote.
struct PresetFill {
    int objects = 0;
    int fields = 0;
    bool operator==(const PresetFill&) const = default;
};

// The record keys that identify or place one object; a preset made from an object never carries them.
const std::set<QString>& ownToOneObject();

// By name without regard to ASCII case, then id.
std::vector<MetadataPreset> presets(const Catalog& catalog);
// A new preset without an id, else that preset's name and values (an id with no row changes nothing
// and is still returned). Throws NameError for a blank name before writing.
qint64 savePreset(const Catalog& catalog, std::optional<qint64> id, const QString& name,
                  const FieldMap& fields);
// Detaches it from every collection first; stamped values stay.
void deletePreset(const Catalog& catalog, qint64 presetId);
// Attaches (or with none detaches) a preset; nothing is stamped.
void setFolderPreset(const Catalog& catalog, std::optional<qint64> presetId, qint64 folderId);
// The attached preset's id, name and fields (folders 0, no theme).
std::optional<MetadataPreset> presetForFolder(const Catalog& catalog, qint64 folderId);
// Fills the blanks of the collection's live members with its preset, all in one write.
PresetFill applyPresetToFolder(const Catalog& catalog, qint64 folderId);
// Fills the blanks of the given objects, all in one write; answers the values written. An unknown
// preset writes nothing; an unknown object fails the whole write on its foreign key.
int applyPreset(const Catalog& catalog, qint64 presetId, const std::vector<qint64>& to);
// The object's record without its own identifiers and places; coordinates left out of the context.
FieldMap presetFields(const Catalog& catalog, qint64 fromObject);
// A new preset from the object's record, remembering the object's record theme. Throws NameError.
qint64 savePreset(const Catalog& catalog, qint64 fromObject, const QString& name);

// Inside a write the caller holds: each field in key order into each object's record, never over a
// row the record already has. Answers the values written per object, in the given order.
std::vector<int> stampFields(Connection& db, const std::vector<qint64>& on, const FieldMap& fields);

} // namespace tessarin
