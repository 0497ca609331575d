#pragma once

#include <QString>
#include <map>
#include <optional>
#include <vector>

namespace tessarin {

// One of the ten sides a picture of an object can show.
struct ViewSide {
    QString code;
    QString letter;
    QString name;
    QString meaning;
    bool isAngle = false;

    QString exportCode() const { return code.toUpper(); }
    bool operator==(const ViewSide&) const = default;
};

} // namespace tessarin

// The ten sides a picture of an object can show, by their codes ("front", "atl"…) and letters.
namespace tessarin::ViewSides {

// The ten views, the six faces first, then the four angles.
const std::vector<ViewSide>& sides();
const ViewSide& front();
const ViewSide& back();
const ViewSide& top();
const ViewSide& down();
const ViewSide& left();
const ViewSide& right();
const ViewSide& angleTopLeft();
const ViewSide& angleTopRight();
const ViewSide& angleDownLeft();
const ViewSide& angleDownRight();
std::vector<ViewSide> faces();
std::vector<ViewSide> angles();
inline const ViewSide& primary() {
    return front();
}
inline constexpr const char* anglesLetter = "A";
inline constexpr const char* anglesName = "Angles";
// The web archive's current naming scheme, the one that uses the export codes.
inline constexpr int naming = 2;
// The help text beside the view picker.
QString explanation();

// The view of a known code; none for no code or an unknown one (codes are matched exactly).
std::optional<ViewSide> side(const std::optional<QString>& code);
std::optional<QString> exportCode(const std::optional<QString>& code);
// The older name of a code; any other text unchanged.
QString toSeptember23(const QString& code);
// A view code from a web-archive view name under the given naming scheme; an unknown name comes
// back trimmed in its own case; none for no or blank text.
std::optional<QString> fromArchive(const std::optional<QString>& text, std::optional<int> naming);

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

} // namespace tessarin::ViewSides
