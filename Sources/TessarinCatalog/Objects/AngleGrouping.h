#pragma once

#include "TessarinCore/Error.h"

#include <optional>
#include <vector>

namespace tessarin {

class Catalog;

// A refused grouping of photographs as the views of one object.
class AngleError : public Error {
public:
    enum class Case { heroIsAView, carriesViews, tooFew, notFound, selfView };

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

} // namespace tessarin
