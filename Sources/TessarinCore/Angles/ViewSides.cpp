#include "TessarinCore/Angles/ViewSides.h"

namespace tessarin::ViewSides {

const std::vector<QString>& all() {
    static const std::vector<QString> codes = {"front", "back", "top", "down", "left",
                                               "right", "atl",  "atr", "adl",  "adr"};
    return codes;
}

const std::map<QString, QString>& legacy() {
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

QString fromLegacy(const QString& name) {
    const auto& table = legacy();
    const auto found = table.find(name);
    return found == table.end() ? name : found->second;
}

namespace {

QString displayForm(const QString& code) {
    QString text = code;
    text.replace(u'-', u' ').replace(u'_', u' ');
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

} // namespace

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

QString fromLegacyName(const QString& displayName) {
    static const std::map<QString, QString> legacyNames = [] {
        std::map<QString, QString> table;
        for (const auto& [old, code] : legacy())
            table.emplace(displayForm(old), name(code));
        return table;
    }();
    const auto found = legacyNames.find(displayName);
    return found == legacyNames.end() ? displayName : found->second;
}

std::optional<ViewSide> side(const std::optional<QString>& code) {
    static const std::map<QString, QString> meanings = {
        {"front", "the face turned up as it lies on the board — the plumb view, the main picture"},
        {"back", "the face it rests on — the underside"},
        {"top", "the end at the top of the plumb view"},
        {"down", "the end at the bottom of the plumb view"},
        {"left", "the side at the left of the plumb view"},
        {"right", "the side at the right of the plumb view"},
        {"atl", "looking down at 45° at the corner of the top end and the left side"},
        {"atr", "looking down at 45° at the corner of the top end and the right side"},
        {"adl", "looking down at 45° at the corner of the down end and the left side"},
        {"adr", "looking down at 45° at the corner of the down end and the right side"},
    };
    if (!code)
        return std::nullopt;
    const auto found = meanings.find(*code);
    if (found == meanings.end())
        return std::nullopt;
    return ViewSide{*code, *letter(code), name(*code), found->second, code->startsWith('a')};
}

QString anglesName() {
    return QStringLiteral("Angles");
}

QString anglesLetter() {
    return QStringLiteral("A");
}

QString explanation() {
    return QStringLiteral("Front and Back are the object's two faces, like a coin's: Front is the one turned "
                          "up on the board — the "
                          "plumb view, the main picture — and Back the one it rests on. Top and Down are its "
                          "ends, at the top and the "
                          "bottom of the plumb view; Left and Right its sides. The four angles look down at "
                          "45° at a corner, where an "
                          "end meets a side.");
}

} // namespace tessarin::ViewSides
