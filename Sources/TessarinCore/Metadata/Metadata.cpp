/*
 * Defines the record's fields, their grouping into sections and the rules for their values. The
 * schema, section and option tables are built on first use and then shared by reference, tied
 * together by key strings and exact option texts. Values arrive as a map from key to text; a
 * missing key reads as empty throughout. Validation, completeness and visibility are separate
 * checks: none of them calls another except that validateAll runs validate over the whole schema.
 */
#include "TessarinCore/Metadata/Metadata.h"

#include "TessarinCore/Clock/Clock.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace tessarin {

namespace {

struct FieldTypeName {
    FieldType type;
    const char* name;
};

// Read in both directions by toString and fieldTypeFromString, so a type without a row here turns
// into an empty string and cannot be read back.
constexpr FieldTypeName fieldTypeNames[] = {
    {FieldType::text, "text"},   {FieldType::number, "number"}, {FieldType::date, "date"},
    {FieldType::vocab, "vocab"}, {FieldType::select, "select"}, {FieldType::year, "year"},
};

std::vector<QString> texts(std::initializer_list<const char*> items) {
    std::vector<QString> out;
    out.reserve(items.size());
    for (const char* item : items)
        out.push_back(QString::fromUtf8(item));
    return out;
}

// A vocabulary field uses its own key as the vocabulary name, so "period" draws on the vocabulary
// "period". Without a help text the field's help is left unset, not set to an empty string.
MetadataField plainField(const char* key, const char* label, FieldType type, const char* help = nullptr) {
    MetadataField field;
    field.key = QString::fromUtf8(key);
    field.label = QString::fromUtf8(label);
    field.type = type;
    if (help)
        field.help = QString::fromUtf8(help);
    if (type == FieldType::vocab)
        field.vocab = field.key;
    return field;
}

// This and the two helpers below take a field by value and return the changed copy, so they can be
// wrapped around plainField and around each other.
MetadataField withOptions(MetadataField field, std::vector<QString> options) {
    field.options = std::move(options);
    return field;
}

// The value must match in full, including case, so callers pass the same function that supplies
// the option text and not a retyped literal.
MetadataField shownIf(MetadataField field, const char* key, const QString& equals) {
    field.showIf = MetadataField::ShowIf{QString::fromUtf8(key), equals};
    return field;
}

MetadataField shownIfContains(MetadataField field, const char* key, std::vector<QString> words) {
    field.showIfContains = MetadataField::ShowIfContains{QString::fromUtf8(key), std::move(words)};
    return field;
}

// Lists the record's fields in order. It runs while the static in Metadata::schema() is being
// initialised, so it may use the option lists but must not call schema() or field().
std::vector<MetadataField> makeSchema() {
    using T = FieldType;
    // Key of the field that governs the loan and storage fields below. Its values decide which
    // group shows: "On loan" brings up the recipient and both loan dates, "On display" only the
    // location in loan_to, and "In storage" the shelf and internal fields.
    const char* storage = "loan_status";
    const QString inStorage = Metadata::loanInStorage();
    const char* internal = "Internal — never published.";
    MetadataField periodFrom =
        plainField("period_from", "Dated from", T::year,
                   "Drag the ends, or click a year to type it. Negative years are BCE.");
    // The link goes one way: period_from names period_to as its partner, and period_to carries no
    // link back.
    periodFrom.pairWith = QStringLiteral("period_to");
    return {
        plainField("inventory_no", "Inventory number", T::text),
        plainField("title", "Title", T::text),
        plainField("find_id", "Find ID / excavation number", T::text,
                   "The number the object had in the field — e.g. F45:2, context 112."),
        plainField("object_type", "Object type", T::vocab),
        shownIfContains(plainField("denomination", "Denomination", T::text,
                                   "The coin's value as struck — e.g. penning, örtug, denarius."),
                        "object_type", Metadata::coinWords()),
        plainField("material", "Material", T::vocab),
        plainField("technique", "Technique", T::vocab),
        plainField("thickness_mm", "Thickness (mm)", T::number,
                   "Length and width are measured off the photograph; thickness is not in it."),
        plainField("weight_g", "Weight (g)", T::number),
        plainField("parish", "Parish (socken)", T::text),
        plainField("site", "Site", T::text),
        plainField("context", "Context / find spot", T::text),
        plainField("kanalen_place_id", "Arkeologikanalen place ID", T::text,
                   "The place's address on Arkeologikanalen — e.g. sandby-borg."),
        plainField("period", "Period", T::vocab),
        periodFrom,
        plainField("period_to", "Dated to", T::year),
        withOptions(plainField("condition", "Condition", T::select,
                               "The object's physical state, not the photograph's."),
                    Metadata::conditionOptions()),
        plainField("excavation_year", "Excavation year", T::number),
        plainField("investigation_case", "Investigation case number", T::text,
                   "The diarienummer of the excavation or survey the object came from — the county "
                   "administrative board's or the museum's."),
        withOptions(plainField("acquisition_method", "Acquired by", T::select),
                    Metadata::acquisitionOptions()),
        shownIfContains(plainField("report_url", "Link to report", T::text), "acquisition_method",
                        Metadata::reportedAcquisitions()),
        plainField("acquisition_date", "Acquisition date", T::date),
        plainField("light_source", "Light", T::text, "e.g. LED panel, strobe."),
        plainField("light_modifier", "Modifier", T::text, "e.g. softbox, diffuser."),
        plainField("light_angle", "Light angle (°)", T::number),
        plainField("background", "Background", T::text),
        plainField("camera_distance_mm", "Camera distance (mm)", T::number,
                   "From the camera to the board, roughly — for the error margin of a measurement on an "
                   "object with height. A tenth off barely matters."),
        plainField("description", "Description", T::text,
                   "The object's appearance, ornamentation, condition …"),
        plainField("museum_name", "Museum", T::text),
        plainField("collection_name", "Collection", T::text),
        plainField("museum_url", "Museum website", T::text),
        plainField("info_url", "Info link", T::text, "The object's own page at the museum."),
        withOptions(plainField("fragment_status", "Fragment status", T::select,
                               "Pieces of one object are grouped under Object › Fragments; the group goes "
                               "with a push."),
                    Metadata::fragmentOptions()),
        withOptions(plainField("loan_status", "Status", T::select), Metadata::loanOptions()),
        shownIfContains(plainField("loan_to", "Loaned to / display location", T::text), storage,
                        {Metadata::loanOnLoan(), Metadata::loanOnDisplay()}),
        shownIf(plainField("loan_start", "Loan start", T::date), storage, Metadata::loanOnLoan()),
        shownIf(plainField("loan_end", "Loan end", T::date), storage, Metadata::loanOnLoan()),
        shownIf(plainField("shelf", "Shelf", T::text), storage, inStorage),
        shownIf(plainField("collection_location", "Location", T::text,
                           "Where in the collection/archive: room, shelf, box …"),
                storage, inStorage),
        shownIf(plainField("accession_no", "Accession number", T::text), storage, inStorage),
        shownIf(plainField("condition_notes", "Condition notes", T::text, internal), storage, inStorage),
        shownIf(plainField("internal_notes", "Internal notes", T::text, internal), storage, inStorage),
        plainField("notes", "Notes", T::text),
    };
}

// Groups the fields by key. The strings must match keys in makeSchema; nothing checks this here,
// and BundledSchemas passes over a key it cannot find. The order of keys within a section is
// independent of the schema's order.
std::vector<Metadata::Section> makeSections() {
    auto section = [](const char* title, std::initializer_list<const char*> keys) {
        return Metadata::Section{QString::fromUtf8(title), texts(keys)};
    };
    return {
        section("Identification",
                {"title", "find_id", "object_type", "denomination", "material", "technique", "condition"}),
        section("Measurements", {"thickness_mm", "weight_g"}),
        section("Geography", {"parish", "site", "context", "kanalen_place_id"}),
        section("Dating", {"period", "period_from", "period_to"}),
        section("Investigation & acquisition", {"excavation_year", "investigation_case", "acquisition_method",
                                                "report_url", "acquisition_date"}),
        section("Lighting & setup",
                {"light_source", "light_modifier", "light_angle", "background", "camera_distance_mm"}),
        section("Description", {"description"}),
        section("Museum & collection", {"museum_name", "collection_name", "museum_url", "info_url"}),
        section("Fragment", {"fragment_status"}),
        section("Loan status", {"loan_status", "loan_to", "loan_start", "loan_end", "shelf",
                                "collection_location", "accession_no", "condition_notes", "internal_notes"}),
        section("Other", {"notes"}),
    };
}

// Twelve elements with the "dc:" prefix as part of the key, five of them required. This list is
// separate from the Dublin Core schema in BundledSchemas, which has fifteen elements without the
// prefix in their keys and treats type as a vocabulary where this one has plain text.
std::vector<MetadataField> makeDublinCore() {
    auto element = [](const char* key, const char* label, FieldType type, bool required) {
        MetadataField field = plainField(key, label, type);
        field.required = required;
        return field;
    };
    using T = FieldType;
    return {
        element("dc:identifier", "Identifier (accession)", T::text, true),
        element("dc:title", "Title", T::text, true),
        element("dc:creator", "Creator (photographer / institution)", T::text, true),
        element("dc:date", "Date", T::date, true),
        element("dc:rights", "Rights / licence", T::text, true),
        element("dc:type", "Type", T::text, false),
        element("dc:subject", "Subject", T::text, false),
        element("dc:description", "Description", T::text, false),
        element("dc:publisher", "Publisher", T::text, false),
        element("dc:source", "Source", T::text, false),
        element("dc:coverage", "Coverage", T::text, false),
        element("dc:language", "Language", T::text, false),
    };
}

// Lets callers treat a key that is absent and one with an empty value alike, without inserting
// anything into the map.
QString valueOf(const MetadataValues& values, const QString& key) {
    const auto found = values.find(key);
    return found == values.end() ? QString() : found->second;
}

bool wholeMatch(const QRegularExpression& pattern, const QString& value) {
    return pattern.match(value).hasMatch();
}

// QRegularExpression objects are not safe to share between threads, so each thread keeps its own.
const QRegularExpression& numberPattern() {
    // Takes "12", "-3" and "0.75", but not "+3", ".5", "1e3" or "1,5"; at least one digit must
    // stand on each side of the point. Epochs::year accepts the first three of those refused
    // forms, so the two do not agree on what a number is.
    static thread_local const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("-?[0-9]+(\\.[0-9]+)?")));
    return pattern;
}

const QRegularExpression& datePattern() {
    // A date may stop at the year or the month: "1987", "1987-06" and "1987-06-14" all match. Only
    // the shape is tested, not the range of month or day.
    static thread_local const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{4}(-[0-9]{2}(-[0-9]{2})?)?")));
    return pattern;
}

const QRegularExpression& yearPattern() {
    // One to five digits with an optional minus, so "-10000" matches while "+500", "500 BCE" and
    // "1650.5" do not.
    static thread_local const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("-?[0-9]{1,5}")));
    return pattern;
}

// Expects a text that yearPattern has already matched. It catches zero in each spelling, such as
// "0", "-0" and "000"; on its own it would also say yes to an empty text or a lone minus.
bool isYearZero(const QString& year) {
    for (const QChar c : year) {
        if (c != u'-' && c != u'0')
            return false;
    }
    return true;
}

} // namespace

QString toString(FieldType type) {
    for (const auto& entry : fieldTypeNames) {
        if (entry.type == type)
            return QString::fromLatin1(entry.name);
    }
    return {};
}

// The comparison is exact and case-sensitive. Type names that only schema files use, such as
// "multiline" and "person", give nothing.
std::optional<FieldType> fieldTypeFromString(const QString& text) {
    for (const auto& entry : fieldTypeNames) {
        if (text == QLatin1String(entry.name))
            return entry.type;
    }
    return std::nullopt;
}

namespace Metadata {

// The reference stays valid for the rest of the program, and initialisation is guarded by the
// language, so the first calls may come from several threads.
const std::vector<MetadataField>& schema() {
    static const std::vector<MetadataField> fields = makeSchema();
    return fields;
}

const std::vector<Section>& sections() {
    static const std::vector<Section> list = makeSections();
    return list;
}

const std::vector<MetadataField>& dublinCore() {
    static const std::vector<MetadataField> fields = makeDublinCore();
    return fields;
}

// These texts are what a record stores and what validate compares with, so rewording an option
// makes values saved with the old text fail validation.
const std::vector<QString>& conditionOptions() {
    static const auto list = texts({"Intact", "Good", "Fair", "Poor", "Fragmentary"});
    return list;
}

const std::vector<QString>& acquisitionOptions() {
    static const auto list = texts({"Excavation", "Surface survey", "Metal detecting", "Purchase", "Donation",
                                    "Bequest", "Transfer", "Unknown"});
    return list;
}

// The link to a report shows for these methods only. Both texts must also occur in
// acquisitionOptions, or the condition could never be met by a valid choice.
const std::vector<QString>& reportedAcquisitions() {
    static const auto list = texts({"Excavation", "Surface survey"});
    return list;
}

const std::vector<QString>& fragmentOptions() {
    static const auto list = texts({"Unknown", "Complete", "Fragment", "Reconstruction"});
    return list;
}

// Must hold the same texts as loanInStorage, loanOnLoan and loanOnDisplay, which the visibility
// conditions in makeSchema compare with.
const std::vector<QString>& loanOptions() {
    static const auto list = texts({"In storage", "On loan", "On display"});
    return list;
}

// Swedish and English forms, looked for inside the object type whatever its case, so "Silvermynt"
// and "Roman coin" both bring up the denomination field.
const std::vector<QString>& coinWords() {
    static const auto list = texts({"mynt", "coin"});
    return list;
}

// The same five keys that makeSchema shows only for objects in storage. A new internal field has
// to be added here as well as there.
const std::vector<QString>& internalKeys() {
    static const auto list =
        texts({"shelf", "collection_location", "accession_no", "condition_notes", "internal_notes"});
    return list;
}

// Two of these, holding and loan_return, are column names and not record keys, so field() finds
// nothing for them; csvSource gives the key to read instead. The others are record keys in their
// own right.
const std::vector<QString>& csvFixedKeys() {
    static const auto list = texts({"inventory_no", "object_type", "material", "site", "context", "period",
                                    "period_from", "period_to", "condition", "excavation_year", "holding",
                                    "collection_location", "loan_return", "notes"});
    return list;
}

// Holds only the columns whose name differs from the record key. A lookup that finds nothing means
// that the column name is itself the key.
const std::map<QString, QString>& csvSource() {
    static const std::map<QString, QString> map{
        {QStringLiteral("holding"), QStringLiteral("loan_status")},
        {QStringLiteral("loan_return"), QStringLiteral("loan_end")},
    };
    return map;
}

// Each key of schema() stands in this list or in csvFixedKeys, and collection_location stands in
// both. A field added to the schema needs a place in one of them to keep that so. The order is the
// list's own and does not follow the schema.
const std::vector<QString>& laterKeys() {
    static const auto list = texts({"investigation_case",
                                    "acquisition_method",
                                    "acquisition_date",
                                    "parish",
                                    "denomination",
                                    "title",
                                    "find_id",
                                    "technique",
                                    "thickness_mm",
                                    "weight_g",
                                    "report_url",
                                    "kanalen_place_id",
                                    "description",
                                    "light_source",
                                    "light_modifier",
                                    "light_angle",
                                    "background",
                                    "museum_name",
                                    "collection_name",
                                    "museum_url",
                                    "info_url",
                                    "fragment_status",
                                    "loan_status",
                                    "loan_to",
                                    "loan_start",
                                    "loan_end",
                                    "shelf",
                                    "collection_location",
                                    "accession_no",
                                    "condition_notes",
                                    "internal_notes",
                                    "camera_distance_mm"});
    return list;
}

QString loanInStorage() {
    return QStringLiteral("In storage");
}
QString loanOnLoan() {
    return QStringLiteral("On loan");
}
QString loanOnDisplay() {
    return QStringLiteral("On display");
}
QString loanReminderKey() {
    return QStringLiteral("loan_reminder");
}
QString customPrefix() {
    return QStringLiteral("custom:");
}

// Asks the clock on each call and keeps nothing, so a program left running over New Year gets the
// new year.
int yearMax() {
    return Clock::today().year();
}

// Returns a copy, so changing the result leaves the shared schema untouched. The search is linear
// and the first match wins; keys must therefore be unique in makeSchema.
std::optional<MetadataField> field(const QString& key) {
    for (const MetadataField& candidate : schema()) {
        if (candidate.key == key)
            return candidate;
    }
    return std::nullopt;
}

// Returns the complaint to show, or nothing when the value is acceptable. Blanks around the value
// are ignored, and a value of blanks alone counts as empty, which is a complaint only for a
// required field. The type rules below therefore never see an empty text.
std::optional<QString> validate(const MetadataField& field, const QString& value) {
    const QString trimmed = value.trimmed();
    if (trimmed.isEmpty()) {
        if (field.required)
            return field.label + QStringLiteral(" is required");
        return std::nullopt;
    }
    switch (field.type) {
    case FieldType::number:
        if (!wholeMatch(numberPattern(), trimmed))
            return field.label + QStringLiteral(" must be a number");
        break;
    case FieldType::date:
        if (!wholeMatch(datePattern(), trimmed))
            return field.label + QStringLiteral(" must be a date (YYYY-MM-DD)");
        break;
    case FieldType::select:
        // A select field without options accepts anything. With options the text must be identical
        // to one of them, so "good" is refused where "Good" is listed.
        if (field.options && !field.options->empty()) {
            const auto& options = *field.options;
            if (std::find(options.begin(), options.end(), trimmed) == options.end()) {
                QStringList choices(options.begin(), options.end());
                return field.label + QStringLiteral(" must be one of: ") + choices.join(QStringLiteral(", "));
            }
        }
        break;
    case FieldType::year:
        if (!wholeMatch(yearPattern(), trimmed))
            return field.label + QStringLiteral(" must be a year, e.g. -500 or 1650");
        // Comes after the pattern test because isYearZero relies on it. Zero gets its own message
        // since it looks like a valid number but names no year between 1 BCE and 1 CE.
        if (isYearZero(trimmed))
            return field.label + QStringLiteral(": there is no year 0 — use -1 or 1");
        break;
    // Free text has no rule, and a vocabulary value is not compared with its vocabulary here, so a
    // term outside the list passes.
    case FieldType::text:
    case FieldType::vocab:
        break;
    }
    return std::nullopt;
}

// Goes through the schema and not the values, so entries under unknown or custom keys are never
// checked, while a field missing from the values is checked as empty. Hidden fields are included,
// as shows() is not consulted. The result maps field key to complaint and is empty when all pass.
std::map<QString, QString> validateAll(const MetadataValues& values) {
    std::map<QString, QString> complaints;
    for (const MetadataField& field : schema()) {
        if (auto complaint = validate(field, valueOf(values, field.key)))
            complaints.emplace(field.key, *complaint);
    }
    return complaints;
}

// Counts required fields only, and a field is filled when its value is more than blanks, even if
// validate would refuse it. For dublinCore() with just a title, total rises by five and filled by
// one.
Completeness completeness(const std::vector<MetadataField>& fields, const MetadataValues& values) {
    Completeness result;
    for (const MetadataField& field : fields) {
        if (!field.required)
            continue;
        ++result.total;
        if (!valueOf(values, field.key).trimmed().isEmpty())
            ++result.filled;
    }
    return result;
}

// Both conditions must hold when a field has both; a field with neither always shows. The equality
// test uses the raw value, so a trailing blank or another case hides the field.
bool shows(const MetadataField& field, const MetadataValues& values) {
    if (field.showIf && valueOf(values, field.showIf->key) != field.showIf->equals)
        return false;
    if (field.showIfContains) {
        const QString value = valueOf(values, field.showIfContains->key).toLower();
        const auto& words = field.showIfContains->words;
        // Both sides are lower-cased and one contained word is enough. An empty word list matches
        // nothing and so hides the field, as does an absent value unless a word is itself empty.
        return std::any_of(words.begin(), words.end(),
                           [&](const QString& word) { return value.contains(word.toLower()); });
    }
    return true;
}

QString formatYear(double year) {
    // Beyond 2^53 a double no longer holds every whole number, so it cannot name one year: such a
    // value (and one that would overflow a 64-bit integer) is no year, like a non-finite one.
    constexpr double wholeNumberLimit = 9007199254740992.0;
    // Checked before the cast below, since converting an infinite or too large double to an
    // integer is undefined. The bound also keeps the negation of a BCE year from overflowing.
    if (!std::isfinite(year) || std::fabs(year) >= wholeNumberLimit)
        return {};
    // Cuts the fraction off towards zero, unlike Epochs::year, which rounds: -499.7 is shown as
    // "499 BCE" here and is read as -500 there.
    const qint64 whole = static_cast<qint64>(std::trunc(year));
    if (whole < 0)
        return QString::number(-whole) + QStringLiteral(" BCE");
    return QString::number(whole) + QStringLiteral(" CE");
}

} // namespace Metadata
} // namespace tessarin
