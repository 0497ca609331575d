#pragma once

#include <QString>
#include <map>
#include <optional>
#include <vector>

// The ten sides a picture of an object can show, by their codes ("front", "atl"…) and letters.
namespace tessarin::ViewSides {

// The ten view codes in the order they are offered: front, back, top, down, left, right, atl, atr,
// adl, adr.
const std::vector<QString>& all();
// Older view names, as catalogues once stored them, to today's view codes.
const std::map<QString, QString>& legacy();

// The letter of a view code ("front" → "F", "atl" → "ATL"); none for no code or an unknown one.
std::optional<QString> letter(const std::optional<QString>& code);

// Today's code for an older view name; a name that is not an older one comes back unchanged.
QString fromLegacy(const QString& name);

// The display name of a view code ("atl" → "Angle top left"); an unknown code with "-" and "_" as
// spaces and its first letter in upper case.
QString name(const QString& code);

// Today's display name for an older view's display name ("Top" → "Front"); any other text
// unchanged.
QString fromLegacyName(const QString& displayName);

// One view as the pickers show it.
struct ViewSide {
    QString code;
    QString letter;
    QString name;
    QString meaning; // one sentence saying what the view shows
    bool isAngle = false;
    bool operator==(const ViewSide&) const = default;
};
// The view of a code; none for no code or an unknown one.
std::optional<ViewSide> side(const std::optional<QString>& code);
// The name and letter of the four angles as a group: "Angles", "A".
QString anglesName();
QString anglesLetter();
// The help text beside the view picker.
QString explanation();

} // namespace tessarin::ViewSides
