/*
 * Gathers an object's record and its collection management for display, one guarded read per part.
 * A failed read leaves the default in place and the next one goes on. The order matters where one
 * part feeds another: the place is worked out from the procedure entries, and the vocabularies are
 * looked up last, from the fields of the theme and the custom fields read before them.
 */
#include "TessarinCatalog/ObjectFacts/RecordFacts.h"

#include "TessarinCatalog/CollectionManagement/CollectionSettings.h"
#include "TessarinCatalog/CollectionManagement/CurrentLocation.h"
#include "TessarinCatalog/CustomFields/CustomFields.h"
#include "TessarinCatalog/ObjectFacts/FactReading.h"
#include "TessarinCatalog/ObjectFacts/ObjectDetails.h"
#include "TessarinCatalog/Objects/RecordValues.h"
#include "TessarinCatalog/Places/FindSpotStore.h"
#include "TessarinCatalog/StorePlaces/StorageLevelsInUse.h"
#include "TessarinCatalog/Themes/InstalledThemes.h"
#include "TessarinCatalog/Themes/RecordForm.h"

namespace tessarin {

namespace {

// Adds the terms for the vocabulary fields among those given. The map is shared by the successive
// calls and also serves as the record of what was already looked up, so a vocabulary used by
// several fields is read once.
void readVocabularies(const Catalog& catalog, const std::vector<MetadataField>& fields, RecordFacts& facts) {
    for (const MetadataField& field : fields) {
        if (field.type != FieldType::vocab)
            continue;
        // A vocabulary field without a name is looked up under the empty one.
        const QString vocab = field.vocab.value_or(QString());
        if (facts.vocabularies.count(vocab))
            continue;
        // The entry is created before the read. When the read fails, an empty list stays under the
        // name and later fields do not try it again.
        std::vector<QString>& terms = facts.vocabularies[vocab];
        readFact(terms, "Reading a vocabulary", [&] { return vocabTerms(catalog, vocab); });
    }
}

} // namespace

CollectionManagementFacts collectionManagementFacts(const Catalog& catalog, qint64 of) {
    CollectionManagementFacts facts;
    readFact(facts.entries, "Reading the procedure entries", [&] { return procedureEntries(catalog, of); });
    // Works on the entries just read, so it must come after them. If they could not be read, the
    // place is worked out from an empty list.
    readFact(facts.location, "Reading the object's place",
             [&] { return currentLocation(catalog, facts.entries); });
    readFact(facts.enabledProcedures, "Reading the procedures in use",
             [&] { return enabledProcedures(catalog); });
    // A failed read leaves the standard levels that the struct starts with, not an empty list.
    readFact(facts.storageLevels, "Reading the storage levels",
             [&] { return storageLevels(catalog).levels; });
    return facts;
}

RecordFacts recordFacts(const Catalog& catalog, qint64 of) {
    RecordFacts facts;
    readFact(facts.ark, "Reading the persistent identifier", [&] { return ark(catalog, of); });
    readFact(facts.values, "Reading the record", [&] { return metadataValues(catalog, of); });
    readFact(facts.findSpot, "Reading the find spot", [&] { return findSpot(catalog, of); });
    readFact(facts.embargo, "Reading the embargo", [&] { return embargo(catalog, of); });
    readFact(facts.ownTheme, "Reading the object's theme", [&] { return ownThemeID(catalog, of); });
    readFact(facts.theme, "Reading the theme of an object",
             [&] { return std::optional<RecordTheme>(theme(catalog, of)); });
    readFact(facts.filename, "Reading the object's name", [&] {
        // An unknown object gives an empty name and is not treated as an error.
        const auto details = objectDetails(catalog, of);
        return details ? details->filename : QString();
    });
    readFact(facts.templates, "Reading the templates", [&] { return presets(catalog); });
    readFact(facts.customFields, "Reading the custom fields", [&] { return customFields(catalog); });
    readFact(facts.outsideTheme, "Reading the values outside the theme",
             [&] { return valuesOutsideTheme(catalog, of); });
    if (facts.theme)
        readVocabularies(catalog, RecordForm::fields(*facts.theme), facts);
    // Looked up apart from the theme, so its terms are there even when the theme could not be
    // read. If the theme already brought the same vocabulary, it is skipped.
    if (const auto inventory = Metadata::field(QStringLiteral("inventory_no")))
        readVocabularies(catalog, {*inventory}, facts);
    // Needs the custom fields read above; if that read failed the list is empty and nothing is
    // added.
    readVocabularies(catalog, facts.customFields, facts);
    return facts;
}

} // namespace tessarin
