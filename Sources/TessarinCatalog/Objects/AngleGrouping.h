#pragma once

#include "TessarinCore/Error.h"

#include <QString>
#include <optional>
#include <vector>

namespace tessarin {

class Catalog;
class Connection;

// One photograph of an angle group.
struct AngleView {
    qint64 id = 0;
    QString filename;
    std::optional<QString> viewAngle;
    // The newest thumbnail's stored path.
    std::optional<QString> thumbPath;

    bool operator==(const AngleView&) const = default;
};

// A whole angle group: the hero first, then its live views by id. Empty views when the hero itself
// is in the trash or gone: a group is never shown without its hero.
struct ObjectAngles {
    qint64 heroID = 0;
    std::vector<AngleView> views;

    bool operator==(const ObjectAngles&) const = default;
};

// A refused grouping of photographs as the views of one object.
class AngleError : public Error {
public:
    enum class Case { heroIsAView, carriesViews, tooFew, notFound };

    AngleError(Case kind, QString name = {});
    Case kind() const noexcept { return kind_; }
    // The file name of the object the refusal is about, for heroIsAView and carriesViews.
    const QString& name() const noexcept { return name_; }

private:
    Case kind_;
    QString name_;
};

// Makes the objects views of one hero (the given one, else the first id) and returns the hero's id.
// Views the hero already has stay its views; an object that carries views of its own is refused.
qint64 groupAsAngles(const Catalog& catalog, const std::vector<qint64>& ids, std::optional<qint64> hero);
// The object the photograph is a view of, else the photograph itself.
qint64 heroOf(const Catalog& catalog, qint64 objectId);
// Releases a view so that it stands as an object of its own; anything else changes nothing.
void detachAngle(const Catalog& catalog, qint64 objectId);

// The side the photograph shows, as stored; none for an unknown id.
std::optional<QString> viewAngle(const Catalog& catalog, qint64 of);
// The group of any member (hero, view or ungrouped object); an unknown id is its own hero with no views.
ObjectAngles angles(const Catalog& catalog, qint64 of);
// Makes a view the hero of its group: the former hero becomes one of its views and keeps its side,
// else takes the new hero's side; the new hero loses its side and letter. Views in the trash move too.
// Throws AngleError (notFound) for an unknown id; an object that is no view changes nothing.
void setHero(const Catalog& catalog, qint64 objectId);
// The label trimmed; a blank label clears the side. Stored as it stands, view code or not.
void setAngleLabel(const Catalog& catalog, qint64 objectId, const QString& label);
// Inside a write the caller holds: stores the side and moves the file name's angle letter to match
// (the catalogue row only; no file is renamed). An unknown id changes nothing.
void setAngle(Connection& db, qint64 objectId, const std::optional<QString>& code);

// The labels offered for a view: the ten view codes, then "detail" and "other".
const std::vector<QString>& angleLabels();

} // namespace tessarin
