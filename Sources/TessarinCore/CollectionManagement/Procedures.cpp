/*
 * Builds one fixed table of collection-management procedures and answers lookups in it. Small
 * helpers turn plain literals into the structures the header declares, makeAll lays out the whole
 * table with them, and Procedures::all keeps a single copy alive for the rest of the program.
 * Lookups by procedure id or by field key walk from the front and hand back copies, so a caller
 * cannot change the shared table. Ids, keys and the words for the two kinds are matched as exact,
 * case-sensitive text, while labels and summaries play no part in matching.
 */
#include "TessarinCore/CollectionManagement/Procedures.h"

namespace tessarin {

namespace {

using Case = ProcedureField::Kind::Case;

// Takes the kind by value and moves it on, so a choice's list of options is built once and not
// copied here.
ProcedureField field(const char* key, const char* label, ProcedureField::Kind kind, bool required) {
    // Members are filled by position, in the order the struct declares them. Key and label are
    // both strings, so swapping them in the struct would still compile and would silently exchange
    // the two throughout the table.
    return {QString::fromUtf8(key), QString::fromUtf8(label), std::move(kind), required};
}

// Shorthand for the kinds that carry no data; Kind::of leaves the options empty. A choice field
// goes through choice() and the other overload instead, because Case::choice passed here would
// give a field with nothing to choose from.
ProcedureField field(const char* key, const char* label, Case kind, bool required) {
    return field(key, label, ProcedureField::Kind::of(kind), required);
}

// Keeps the options in the order written, which is also part of the kind's equality: the same
// words in another order compare as a different kind.
ProcedureField::Kind choice(std::initializer_list<const char*> options) {
    std::vector<QString> texts;
    // The literals are converted one at a time because an initializer list of C strings cannot
    // initialise a vector of QString directly.
    for (const char* option : options)
        texts.push_back(QString::fromUtf8(option));
    // Inside this function the qualified name is needed: it reaches the static maker of the same
    // name, not this helper.
    return ProcedureField::Kind::choice(std::move(texts));
}

// The parameters follow the order in which the table reads best, with the short settings before
// the long summary, and this differs from the order of the struct's members.
Procedure procedure(const char* id, const char* name, Procedure::Kind kind, const char* dateField, bool batch,
                    const char* summary, std::vector<ProcedureField> fields) {
    // Puts the arguments back into declaration order. The date field becomes a filled optional
    // here even though the struct allows none, so a procedure without a date could not be made
    // with this helper as it is. fromUtf8 matters for the summaries: the one for intake holds a
    // dash outside ASCII.
    return {QString::fromUtf8(id),
            QString::fromUtf8(name),
            QString::fromUtf8(summary),
            kind,
            QString::fromUtf8(dateField),
            std::move(fields),
            batch};
}

// Each procedure's date field has to be the key of one of its own date fields, and nothing checks
// this when the table is built. It is "date" for most, but "from" for conservation and both loans.
// Where that field is optional, as in acquisition and conservation, an entry may come without a
// date.
std::vector<Procedure> makeAll() {
    // These two names exist so that the last argument of each field reads as a word in the table
    // instead of a bare true or false.
    constexpr bool required = true;
    constexpr bool optional = false;
    using K = Procedure::Kind;
    // The order of this list is the order callers of all() see. Field keys are unique only within
    // one procedure and may change meaning between them: "from" is a text in intake and
    // acquisition but a date in the loans, and "to" is a storage place in location but a date in
    // the loans. A key therefore needs its procedure beside it to be understood.
    return {
        procedure("intake", "Intake", K::log, "date", true,
                  "An object arriving — for study, on deposit, as an enquiry or before acquisition.",
                  {field("date", "Date received", Case::date, required),
                   field("from", "Received from", Case::text, required),
                   field("reason", "Reason",
                         choice({"Enquiry", "Deposit", "Loan in", "Potential acquisition", "Study", "Other"}),
                         optional),
                   field("receipt", "Receipt number", Case::text, optional),
                   field("returnBy", "To be returned by", Case::date, optional),
                   field("notes", "Notes", Case::longText, optional)}),
        procedure("acquisition", "Acquisition", K::single, "date", true,
                  "How the object came into the collection, and on whose decision.",
                  {field("method", "Method",
                         choice({"Excavation", "Field survey", "Gift", "Purchase", "Bequest", "Transfer",
                                 "Treasure trove", "Found in collection", "Other"}),
                         required),
                   field("date", "Date", Case::date, optional),
                   field("accessionNumber", "Accession number", Case::text, optional),
                   field("from", "Acquired from", Case::text, optional),
                   field("funding", "Funding", Case::text, optional),
                   field("authorisedBy", "Authorised by", Case::text, optional),
                   field("notes", "Notes", Case::longText, optional)}),
        procedure("location", "Location & movements", K::log, "date", true,
                  "Where an object is kept, and every move since. The latest is where it is now.",
                  {field("to", "Moved to", Case::storage, required),
                   field("date", "Date", Case::date, required), field("by", "Moved by", Case::text, optional),
                   field("reason", "Reason",
                         choice({"Storage", "Photography", "Exhibition", "Conservation", "Loan", "Study",
                                 "Audit", "Other"}),
                         optional),
                   field("notes", "Notes", Case::longText, optional)}),
        procedure("inventory", "Inventory checks", K::log, "date", true,
                  "An object looked for where it should be, and whether it was there.",
                  {field("date", "Date", Case::date, required),
                   field("result", "Result", choice({"Found where recorded", "Found elsewhere", "Missing"}),
                         required),
                   field("by", "Checked by", Case::text, optional),
                   field("notes", "Notes", Case::longText, optional)}),
        procedure("condition", "Condition", K::log, "date", true,
                  "The object's state when examined. The latest is its condition now.",
                  {field("date", "Date", Case::date, required),
                   field("condition", "Condition", choice({"Good", "Fair", "Poor", "Unstable"}), required),
                   field("by", "Examined by", Case::text, optional),
                   field("notes", "Notes", Case::longText, optional)}),
        procedure("conservation", "Conservation", K::log, "from", false,
                  "Treatment given to the object, by whom and when.",
                  {field("treatment", "Treatment", Case::longText, required),
                   field("conservator", "Conservator", Case::text, optional),
                   field("from", "Started", Case::date, optional),
                   field("to", "Finished", Case::date, optional),
                   field("reference", "Report or reference", Case::text, optional)}),
        procedure(
            "loanOut", "Loans out", K::log, "from", true,
            "The object lent to another institution. Out on loan until its return date has been recorded.",
            {field("borrower", "Borrower", Case::text, required),
             field("purpose", "Purpose or exhibition", Case::text, optional),
             field("from", "From", Case::date, required), field("to", "Due back", Case::date, optional),
             field("returned", "Returned", Case::date, optional),
             field("agreement", "Agreement number", Case::text, optional),
             field("insuredValue", "Insured value", Case::money, optional)}),
        procedure("loanIn", "Loans in", K::log, "from", true,
                  "An object borrowed from another institution or owner.",
                  {field("lender", "Lender", Case::text, required),
                   field("from", "From", Case::date, required), field("to", "Due back", Case::date, optional),
                   field("returned", "Returned", Case::date, optional),
                   field("agreement", "Agreement number", Case::text, optional)}),
        procedure("valuation", "Valuation & insurance", K::log, "date", false,
                  "What the object is worth, and how it is covered.",
                  {field("value", "Value", Case::money, required),
                   field("date", "Date", Case::date, required),
                   field("by", "Valued by", Case::text, optional),
                   field("insurer", "Insurer or indemnity", Case::text, optional),
                   field("policy", "Policy number", Case::text, optional)}),
        procedure(
            "damage", "Damage & loss", K::log, "date", true,
            "Harm to the object, or its loss, and what was done.",
            {field("date", "Date", Case::date, required),
             field("what", "What happened", choice({"Damaged", "Lost", "Stolen", "Destroyed"}), required),
             field("description", "Description", Case::longText, optional),
             field("action", "Action taken", Case::longText, optional),
             field("reportedTo", "Reported to", Case::text, optional)}),
        procedure("use", "Use & reproduction", K::log, "date", true,
                  "Requests to use or reproduce the object, and what was granted.",
                  {field("date", "Date", Case::date, required),
                   field("requester", "Requested by", Case::text, required),
                   field("purpose", "Purpose", Case::text, optional),
                   field("granted", "Granted", choice({"Yes", "No", "Pending"}), optional),
                   field("rights", "Rights granted", Case::text, optional)}),
        procedure(
            "deaccession", "Deaccession", K::single, "date", true,
            "The object leaving the collection for good, and on whose decision.",
            {field("date", "Date", Case::date, required), field("reason", "Reason", Case::longText, required),
             field("method", "Method",
                   choice({"Transfer", "Return", "Sale", "Exchange", "Destruction", "Other"}), required),
             field("recipient", "Recipient", Case::text, optional),
             field("authorisedBy", "Authorised by", Case::text, optional)}),
    };
}

} // namespace

// Returns a copy, so the result stays valid after this procedure is gone and changing it leaves
// the form as it was.
std::optional<ProcedureField> Procedure::field(const QString& key) const {
    // A front-to-back search is enough for a handful of fields. If a key were entered twice, the
    // first would win and the second could not be reached by key.
    for (const ProcedureField& candidate : fields)
        if (candidate.key == key)
            return candidate;
    // An unknown key is an ordinary outcome, so callers must test the result before using it.
    return std::nullopt;
}

// Every kind other than log comes out as "single", so a third kind would be mislabelled until it
// gets its own branch here and in procedureKindFromString.
QString toString(Procedure::Kind kind) {
    return kind == Procedure::Kind::log ? QStringLiteral("log") : QStringLiteral("single");
}

// The inverse of toString: both words it produces are read back to the same kind.
std::optional<Procedure::Kind> procedureKindFromString(const QString& raw) {
    if (raw == QLatin1String("log"))
        return Procedure::Kind::log;
    if (raw == QLatin1String("single"))
        return Procedure::Kind::single;
    // Other text, including "Log" with a capital or a word with spaces around it, gives nothing
    // instead of falling back to a default kind.
    return std::nullopt;
}

// The reference stays valid until the program's static objects are destroyed, so callers may hold
// on to it or to pointers into the table.
const std::vector<Procedure>& Procedures::all() {
    // Built on the first call, not at program start, so static objects in other sources can use it
    // in their own initialisation. The language guarantees a single initialisation even when
    // several threads make the first call together.
    static const std::vector<Procedure> procedures = makeAll();
    return procedures;
}

// Copies the whole procedure with its fields, so code that visits many of them does better to walk
// all(). For example "loanOut" finds the loans out, while "loanout" finds nothing.
std::optional<Procedure> Procedures::procedure(const QString& id) {
    for (const Procedure& candidate : all())
        if (candidate.id == id)
            return candidate;
    return std::nullopt;
}

} // namespace tessarin
