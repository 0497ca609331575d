#pragma once

#include "TessarinCatalog/CollectionManagement/ProcedureEntries.h"
#include "TessarinCatalog/Collections/MetadataPresets.h"
#include "TessarinCatalog/Themes/RecordTheme.h"
#include "TessarinCatalog/Themes/ValuesOutsideTheme.h"
#include "TessarinCore/CollectionManagement/Procedures.h"
#include "TessarinCore/CollectionManagement/StorageLevels.h"
#include "TessarinCore/Metadata/Metadata.h"
#include "TessarinCore/Places/FindSpot.h"

#include <QString>
#include <map>
#include <optional>
#include <vector>

namespace tessarin {

class Catalog;

// What the collection-management section shows of one object: its procedure entries, where it stands
// now and the library's procedures and storage levels.
struct CollectionManagementFacts {
    std::vector<ProcedureEntry> entries;
    // Where the object stands now, its place's path as the store names it today.
    std::optional<std::vector<QString>> location;
    std::vector<Procedure> enabledProcedures;
    std::vector<QString> storageLevels = StorageLevels::standard().levels;
};

// What the catalogue holds of one object's record: its identifier, its values, its find spot and
// embargo, its theme and name, the library's templates and custom fields, the values held outside its
// theme, and the terms of every vocabulary its fields draw on.
struct RecordFacts {
    std::optional<QString> ark;
    std::map<QString, QString> values;
    std::optional<FindSpot::Spot> findSpot;
    std::optional<QString> embargo;
    std::optional<QString> ownTheme;
    // None when it could not be read: the library's theme stands for it.
    std::optional<RecordTheme> theme;
    QString filename;
    std::vector<MetadataPreset> templates;
    std::vector<MetadataField> customFields;
    std::vector<OutsideValue> outsideTheme;
    // By vocabulary name.
    std::map<QString, std::vector<QString>> vocabularies;

    bool operator==(const RecordFacts&) const = default;
};

// Read in one call; each part that cannot be read is logged and left empty, the others stand.
RecordFacts recordFacts(const Catalog& catalog, qint64 of);

// Read in one call, as above.
CollectionManagementFacts collectionManagementFacts(const Catalog& catalog, qint64 of);

} // namespace tessarin
