/*
 * Ties each tab of the edit panel to its stored string, its heading and its button symbol, and
 * finds the tab again from a stored string. Both the lookup and the heading are built on rawValue,
 * so changing a string there changes what editTabFromRaw accepts and what title shows.
 */
#include "TessarinUI/Model/Edit/EditTab.h"

namespace tessarin {

QString rawValue(EditTab tab) {
    switch (tab) {
    case EditTab::measure:
        return QStringLiteral("measure");
    case EditTab::exposure:
        return QStringLiteral("exposure");
    case EditTab::object:
        return QStringLiteral("object");
    case EditTab::record:
        return QStringLiteral("record");
    case EditTab::info:
        return QStringLiteral("info");
    }
    return {};
}

// The match is exact, case included: "record" gives EditTab::record, while "Record" or an empty
// string gives none.
std::optional<EditTab> editTabFromRaw(const QString& raw) {
    for (EditTab tab : allEditTabs)
        if (rawValue(tab) == raw)
            return tab;
    return std::nullopt;
}

QString title(EditTab tab) {
    const QString raw = rawValue(tab);
    // "exposure" becomes "E" + "xposure".
    return raw.left(1).toUpper() + raw.mid(1);
}

QString symbolName(EditTab tab) {
    switch (tab) {
    case EditTab::measure:
        return QStringLiteral("ruler");
    case EditTab::exposure:
        return QStringLiteral("sun.max");
    case EditTab::object:
        return QStringLiteral("cube");
    case EditTab::record:
        return QStringLiteral("text.alignleft");
    case EditTab::info:
        return QStringLiteral("info.circle");
    }
    return {};
}

} // namespace tessarin
