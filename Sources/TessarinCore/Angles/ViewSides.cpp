/*
 * Holds the fixed tables of the view codes and translates between the codes and their letters,
 * display names, older names and archive names. Each table is built on first use and then only
 * read. The older names reuse words of today's codes with another meaning, so a caller must know
 * which kind of name it holds and convert it only once. Lookups match exactly, except that archive
 * names are trimmed and compared in upper case.
 */
#include "TessarinCore/Angles/ViewSides.h"

namespace tessarin::ViewSides {

const std::vector<ViewSide>& sides() {
    // The order is part of the contract: front() to angleDownRight() read fixed positions, and
    // faces() and angles() split the list after the sixth entry. Moving an entry changes what they
    // return. The table lives until the program ends, so references into it stay valid.
    static const std::vector<ViewSide> table = {
        {"front", "F", "Front",
         QString::fromUtf8("the face turned up as it lies on the board — the plumb view, the main picture"),
         false},
        {"back", "B", "Back", QString::fromUtf8("the face it rests on — the underside"), false},
        {"top", "T", "Top", "the end at the top of the plumb view", false},
        {"down", "D", "Down", "the end at the bottom of the plumb view", false},
        {"left", "L", "Left", "the side at the left of the plumb view", false},
        {"right", "R", "Right", "the side at the right of the plumb view", false},
        {"atl", "ATL", "Angle top left",
         QString::fromUtf8("looking down at 45° at the corner of the top end and the left side"), true},
        {"atr", "ATR", "Angle top right",
         QString::fromUtf8("looking down at 45° at the corner of the top end and the right side"), true},
        {"adl", "ADL", "Angle down left",
         QString::fromUtf8("looking down at 45° at the corner of the down end and the left side"), true},
        {"adr", "ADR", "Angle down right",
         QString::fromUtf8("looking down at 45° at the corner of the down end and the right side"), true},
    };
    return table;
}

const ViewSide& front() {
    return sides()[0];
}
const ViewSide& back() {
    return sides()[1];
}
const ViewSide& top() {
    return sides()[2];
}
const ViewSide& down() {
    return sides()[3];
}
const ViewSide& left() {
    return sides()[4];
}
const ViewSide& right() {
    return sides()[5];
}
const ViewSide& angleTopLeft() {
    return sides()[6];
}
const ViewSide& angleTopRight() {
    return sides()[7];
}
const ViewSide& angleDownLeft() {
    return sides()[8];
}
const ViewSide& angleDownRight() {
    return sides()[9];
}

std::vector<ViewSide> faces() {
    // Copies positions 0 to 5, front to right; angles() takes the rest from position 6.
    return {sides().begin(), sides().begin() + 6};
}

std::vector<ViewSide> angles() {
    return {sides().begin() + 6, sides().end()};
}

QString explanation() {
    return QString::fromUtf8(
        "Front and Back are the object's two faces, like a coin's: Front is the one turned up on the board — "
        "the plumb view, the main picture — and Back the one it rests on. Top and Down are its ends, at the "
        "top "
        "and the bottom of the plumb view; Left and Right its sides. The four angles look down at 45° at a "
        "corner, where an end meets a side.");
}

std::optional<ViewSide> side(const std::optional<QString>& code) {
    if (!code)
        return std::nullopt;
    for (const ViewSide& view : sides())
        if (view.code == *code)
            return view;
    return std::nullopt;
}

// An unknown code gives none here and is not simply put in upper case: "atl" gives "ATL", "detail"
// gives nothing.
std::optional<QString> exportCode(const std::optional<QString>& code) {
    const auto view = side(code);
    if (!view)
        return std::nullopt;
    return view->exportCode();
}

// Apply this once only, because some results are codes themselves: "top" becomes "front", and a
// second pass would turn that into "above".
QString toSeptember23(const QString& code) {
    static const std::map<QString, QString> table = {
        {"front", "above"},
        {"back", "under"},
        {"top", "front"},
        {"down", "back"},
        {"left", "left"},
        {"right", "right"},
        {"atl", "diagonal-front-left"},
        {"atr", "diagonal-front-right"},
        {"adl", "diagonal-back-left"},
        {"adr", "diagonal-back-right"},
    };
    const auto found = table.find(code);
    return found == table.end() ? code : found->second;
}

// The same word can mean different sides under the two namings: "FRONT" is "front" under the
// current one but "top" under any other, and "BACK" is "back" or "down". A missing naming number
// counts as not current.
std::optional<QString> fromArchive(const std::optional<QString>& text, std::optional<int> naming) {
    // None of these names is also an export code, so they can be read under the current naming
    // without ambiguity. They give the same codes as in the table below.
    static const std::map<QString, QString> oldOnly = {
        {"ABOVE", "front"}, {"UP", "front"}, {"UNDER", "back"}, {"BOTTOM", "back"},
        {"DFL", "atl"},     {"DFR", "atr"},  {"DBL", "adl"},    {"DBR", "adr"},
    };
    static const std::map<QString, QString> beforeOctober = {
        {"ABOVE", "front"}, {"TOP", "front"},   {"UP", "front"},  {"U", "front"},
        {"UNDER", "back"},  {"BOTTOM", "back"}, {"DOWN", "back"}, {"D", "back"},
        {"FRONT", "top"},   {"BACK", "down"},   {"LEFT", "left"}, {"RIGHT", "right"},
        {"DFL", "atl"},     {"DFR", "atr"},     {"DBL", "adl"},   {"DBR", "adr"},
    };
    if (!text)
        return std::nullopt;
    const QString trimmed = text->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    const QString upper = trimmed.toUpper();
    // The parameter hides the constant of the same name, so the constant has to be written with
    // its namespace. An empty optional never equals it.
    if (naming == ViewSides::naming) {
        for (const ViewSide& view : sides())
            if (view.exportCode() == upper)
                return view.code;
        const auto found = oldOnly.find(upper);
        // The upper-case form serves only the search; " Detail " comes back as "Detail".
        return found == oldOnly.end() ? trimmed : found->second;
    }
    const auto found = beforeOctober.find(upper);
    return found == beforeOctober.end() ? trimmed : found->second;
}

// This list, sides(), letter() and name() each hold the codes separately, so a new view has to be
// entered in all of them.
const std::vector<QString>& all() {
    static const std::vector<QString> codes = {"front", "back", "top", "down", "left",
                                               "right", "atl",  "atr", "adl",  "adr"};
    return codes;
}

const std::map<QString, QString>& legacy() {
    // Several keys are also today's codes with another meaning: "top" leads to "front" and "front"
    // to "top". The table therefore cannot tell whether a name has already been converted.
    static const std::map<QString, QString> table = {
        {"top", "front"},
        {"above", "front"},
        {"bottom", "back"},
        {"under", "back"},
        {"front", "top"},
        {"back", "down"},
        {"left", "left"},
        {"right", "right"},
        {"diagonal-front-left", "atl"},
        {"diagonal-front-right", "atr"},
        {"diagonal-back-left", "adl"},
        {"diagonal-back-right", "adr"},
    };
    return table;
}

// Unlike fromLegacy() and name(), which pass unknown text through, this gives none, so that
// AngleLetters adds no letter for such a code.
std::optional<QString> letter(const std::optional<QString>& code) {
    static const std::map<QString, QString> letters = {
        {"front", "F"}, {"back", "B"},  {"top", "T"},   {"down", "D"},  {"left", "L"},
        {"right", "R"}, {"atl", "ATL"}, {"atr", "ATR"}, {"adl", "ADL"}, {"adr", "ADR"},
    };
    if (!code)
        return std::nullopt;
    const auto found = letters.find(*code);
    if (found == letters.end())
        return std::nullopt;
    return found->second;
}

// A second call can undo the first: "top" gives "front", which would give "top" again. "down" is
// not a key and stays as it is.
QString fromLegacy(const QString& name) {
    const auto& table = legacy();
    const auto found = table.find(name);
    return found == table.end() ? name : found->second;
}

namespace {

QString displayForm(const QString& code) {
    QString text = code;
    text.replace(u'-', u' ').replace(u'_', u' ');
    // Indexing the first character of an empty text is out of range, so an empty code stays empty.
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

} // namespace

// A code outside the table still gets a readable name: "close-up_2" becomes "Close up 2".
QString name(const QString& code) {
    static const std::map<QString, QString> names = {
        {"front", "Front"},
        {"back", "Back"},
        {"top", "Top"},
        {"down", "Down"},
        {"left", "Left"},
        {"right", "Right"},
        {"atl", "Angle top left"},
        {"atr", "Angle top right"},
        {"adl", "Angle down left"},
        {"adr", "Angle down right"},
    };
    const auto found = names.find(code);
    return found == names.end() ? displayForm(code) : found->second;
}

// Matches whole display names with their case: "Above" gives "Front" and "Diagonal front left"
// gives "Angle top left". Like fromLegacy(), it must not be applied twice, since "Top" gives
// "Front" and "Front" gives "Top".
QString fromLegacyName(const QString& displayName) {
    static const std::map<QString, QString> legacyNames = [] {
        std::map<QString, QString> table;
        // Both columns are derived from legacy(), so an older name added there is also known here
        // by its display form.
        for (const auto& [old, code] : legacy())
            table.emplace(displayForm(old), name(code));
        return table;
    }();
    const auto found = legacyNames.find(displayName);
    return found == legacyNames.end() ? displayName : found->second;
}

} // namespace tessarin::ViewSides
