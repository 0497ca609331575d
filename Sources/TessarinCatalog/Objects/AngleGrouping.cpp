/*
 * Keeps angle groups in the view_of column alone: a view points to its hero, and a hero or
 * ungrouped object has none. Grouping refuses whatever would make a chain of views, so one step
 * from a member finds its hero. groupAsAngles and setHero do their checks and changes in a single
 * catalogue write, so a refusal leaves the group as it was. Changes of side go through setAngle,
 * which keeps the stored side and the letter in the file name in step.
 */
#include "TessarinCatalog/Objects/AngleGrouping.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Objects/IdList.h"
#include "TessarinCore/Angles/AngleLetters.h"
#include "TessarinCore/Angles/ViewSides.h"

#include <algorithm>
#include <set>

namespace tessarin {

namespace {

// The case's name, with the file name in parentheses and double quotes where the case has one: the
// wording around it belongs to whoever shows the refusal.
QString caseText(AngleError::Case kind, const QString& name) {
    switch (kind) {
    case AngleError::Case::heroIsAView:
        return QStringLiteral("heroIsAView(\"") + name + QStringLiteral("\")");
    case AngleError::Case::carriesViews:
        return QStringLiteral("carriesViews(\"") + name + QStringLiteral("\")");
    case AngleError::Case::tooFew:
        return QStringLiteral("tooFew");
    case AngleError::Case::notFound:
        return QStringLiteral("notFound");
    }
    return {};
}

} // namespace

AngleError::AngleError(Case kind, QString name)
    : Error(caseText(kind, name)), kind_(kind), name_(std::move(name)) {}

qint64 groupAsAngles(const Catalog& catalog, const std::vector<qint64>& ids, std::optional<qint64> hero) {
    std::vector<qint64> distinct = distinctInOrder(ids);
    // Counted after duplicates are removed and before the hero is added, so the ids {7, 7} are
    // refused.
    if (distinct.size() < 2)
        throw AngleError(AngleError::Case::tooFew);
    const qint64 heroId = hero.value_or(distinct.front());
    // A hero outside the list joins it, so that the query below fetches and checks it with the
    // rest.
    if (std::find(distinct.begin(), distinct.end(), heroId) == distinct.end())
        distinct.insert(distinct.begin(), heroId);

    return catalog.writer().write([&](Connection& db) {
        const auto rows = db.fetchAll(
            QStringLiteral(
                "SELECT o.id, o.filename, o.view_of, "
                "(SELECT count(*) FROM objects v WHERE v.view_of = o.id AND v.deleted_at IS NULL) "
                "FROM objects o WHERE o.deleted_at IS NULL AND o.id IN (SELECT value FROM json_each(?))"),
            {idListJson(distinct)});
        // Ids that are unknown or in the trash return no row, so a lower count means at least one
        // of them cannot be grouped.
        if (rows.size() != distinct.size())
            throw AngleError(AngleError::Case::notFound);
        const auto heroRow =
            std::find_if(rows.begin(), rows.end(), [&](const Row& row) { return row[0].toInt() == heroId; });
        if (heroRow == rows.end())
            throw AngleError(AngleError::Case::notFound);
        // A hero that is itself a view would put its new views two steps from the top.
        if ((*heroRow)[2].optInt())
            throw AngleError(AngleError::Case::heroIsAView, (*heroRow)[1].toText());
        // An object with live views would take them a level down. Views in the trash are not
        // counted. An object that is already a view of another hero passes and is moved to this
        // one.
        for (const Row& row : rows)
            if (row[0].toInt() != heroId && row[3].toInt() > 0)
                throw AngleError(AngleError::Case::carriesViews, row[1].toText());
        // Nothing is updated until all the checks are done. The hero's row is skipped, as it must
        // not point to itself.
        for (const Row& row : rows)
            if (row[0].toInt() != heroId)
                db.execute(QStringLiteral("UPDATE objects SET view_of = ? WHERE id = ?"),
                           {heroId, row[0].toInt()});
        return heroId;
    });
}

qint64 heroOf(const Catalog& catalog, qint64 objectId) {
    return catalog.writer().read([&](Connection& db) {
        const auto row = db.fetchOne(QStringLiteral("SELECT view_of FROM objects WHERE id = ?"), {objectId});
        // An unknown id has no row and comes back unchanged, as does an object that is no view.
        return row && (*row)[0].optInt() ? *(*row)[0].optInt() : objectId;
    });
}

void detachAngle(const Catalog& catalog, qint64 objectId) {
    catalog.writer().write([&](Connection& db) {
        db.execute(QStringLiteral("UPDATE objects SET view_of = NULL WHERE id = ?"), {objectId});
    });
}

std::optional<QString> viewAngle(const Catalog& catalog, qint64 of) {
    return catalog.writer().read([&](Connection& db) {
        return db.fetchValue(QStringLiteral("SELECT view_angle FROM objects WHERE id = ?"), {of}).optText();
    });
}

ObjectAngles angles(const Catalog& catalog, qint64 of) {
    // The order must match the columns of the SELECT below, since rows are read by position.
    enum Column { id, filename, viewAngle, thumbPath };
    return catalog.writer().read([&](Connection& db) {
        ObjectAngles group;
        group.heroID =
            db.fetchValue(QStringLiteral("SELECT coalesce(view_of, id) FROM objects WHERE id = ?"), {of})
                .optInt()
                .value_or(of);
        // The comparison o.id = ?1 is 1 for the hero and 0 for the others, so descending order
        // puts it first: hero 9 with views 4 and 12 comes out as 9, 4, 12.
        const auto rows = db.fetchAll(
            QStringLiteral("SELECT o.id, o.filename, o.view_angle, "
                           "(SELECT d.path FROM derivatives d WHERE d.object_id = o.id AND d.kind = 'thumb' "
                           "ORDER BY d.id DESC LIMIT 1) "
                           "FROM objects o WHERE (o.id = ?1 OR o.view_of = ?1) AND o.deleted_at IS NULL "
                           "ORDER BY o.id = ?1 DESC, o.id"),
            {group.heroID});
        // A hero in the trash is filtered out by the query, which leaves a view or nothing in
        // front. The group then returns with its hero's id and no views.
        if (rows.empty() || rows.front()[id].toInt() != group.heroID)
            return group;
        for (const Row& row : rows)
            group.views.push_back({row[id].toInt(), row[filename].toText(), row[viewAngle].optText(),
                                   row[thumbPath].optText()});
        return group;
    });
}

// With hero 1 and views 2 and 3, choosing 2 first points 2 and 3 to 2, then 1 to 2, and finally
// clears 2.
void setHero(const Catalog& catalog, qint64 objectId) {
    catalog.writer().write([&](Connection& db) {
        const auto chosen =
            db.fetchOne(QStringLiteral("SELECT view_of, view_angle FROM objects WHERE id = ?"), {objectId});
        if (!chosen)
            throw AngleError(AngleError::Case::notFound);
        const std::optional<qint64> formerHero = (*chosen)[0].optInt();
        if (!formerHero)
            return;
        const std::optional<QString> chosenSide = (*chosen)[1].optText();
        // This also points the chosen object to itself for a moment; the later update to NULL has
        // to follow, or it would remain its own view.
        db.execute(QStringLiteral("UPDATE objects SET view_of = ? WHERE view_of = ?"),
                   {objectId, *formerHero});
        const std::optional<QString> heroSide =
            db.fetchValue(QStringLiteral("SELECT view_angle FROM objects WHERE id = ?"), {*formerHero})
                .optText();
        db.execute(QStringLiteral("UPDATE objects SET view_of = ? WHERE id = ?"), {objectId, *formerHero});
        // The former hero needs a side now that it is a view, and its own comes before the one the
        // chosen object gives up.
        setAngle(db, *formerHero, heroSide ? heroSide : chosenSide);
        db.execute(QStringLiteral("UPDATE objects SET view_of = NULL WHERE id = ?"), {objectId});
        setAngle(db, objectId, std::nullopt);
    });
}

void setAngleLabel(const Catalog& catalog, qint64 objectId, const QString& label) {
    const QString trimmed = label.trimmed();
    catalog.writer().write([&](Connection& db) {
        setAngle(db, objectId, trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed));
    });
}

void setAngle(Connection& db, qint64 objectId, const std::optional<QString>& code) {
    const auto row =
        db.fetchOne(QStringLiteral("SELECT filename, view_angle FROM objects WHERE id = ?"), {objectId});
    if (!row)
        return;
    // The old code is needed to find the letter to replace, so the row is read before the new side
    // is stored.
    const QString renamed = AngleLetters::filenameForCodes((*row)[0].toText(), (*row)[1].optText(), code);
    db.execute(QStringLiteral("UPDATE objects SET view_angle = ?, filename = ? WHERE id = ?"),
               {code, renamed, objectId});
}

const std::vector<QString>& angleLabels() {
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const std::vector<QString> labels = [] {
        std::vector<QString> list = ViewSides::all();
        list.push_back(QStringLiteral("detail"));
        list.push_back(QStringLiteral("other"));
        return list;
    }();
    return labels;
}

} // namespace tessarin
