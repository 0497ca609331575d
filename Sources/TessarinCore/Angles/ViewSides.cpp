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

} // namespace tessarin::ViewSides
