/*
 * Links objects into groups of fragments, reads the groups back and finds further objects to link.
 * An object's fragment_group column holds its membership; the row in fragment_groups holds only
 * the name, the display and the primary piece. Reading goes through readGroups, which shows a
 * group only while two of its pieces are live. Linking can merge whole groups, and unlinking
 * dissolves a group that becomes too small, so both change objects and groups within one write.
 */
#include "TessarinCatalog/Objects/FragmentGroups.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Objects/CatalogSearch.h"
#include "TessarinCatalog/Objects/IdList.h"

#include <algorithm>
#include <map>

namespace tessarin {

namespace {

// Must stand in a query that calls the objects table o. The highest derivative id wins, and an
// object without a thumbnail gives NULL.
const char* const thumbColumn =
    "(SELECT d.path FROM derivatives d WHERE d.object_id = o.id AND d.kind = 'thumb' "
    "ORDER BY d.id DESC LIMIT 1)";

// Reads all live pieces first and then hands them to their groups, so two statements serve any
// number of groups.
std::vector<FragmentGroup> readGroups(Connection& db) {
    std::map<qint64, std::vector<FragmentMember>> members;
    for (const Row& row :
         db.fetchAll(QStringLiteral("SELECT o.id, o.filename, o.fragment_group, ") + thumbColumn +
                     " FROM objects o WHERE o.fragment_group IS NOT NULL AND o.deleted_at IS NULL "
                     // "+" keeps SQLite from walking every object in id order to save sorting a few.
                     "ORDER BY +o.id"))
        members[row[2].toInt()].push_back({row[0].toInt(), row[1].toText(), row[3].optText()});

    std::vector<FragmentGroup> groups;
    for (const Row& row : db.fetchAll(
             QStringLiteral("SELECT id, name, display, primary_id FROM fragment_groups ORDER BY id"))) {
        auto found = members.find(row[0].toInt());
        // Trashed pieces were not read, so a group can have a row here and still be left out.
        if (found == members.end() || found->second.size() < 2)
            continue;
        FragmentGroup group{row[0].toInt(), row[1].optText(), groupDisplayFromString(row[2].toText()),
                            row[3].optInt(), std::move(found->second)};
        auto lead = std::find_if(group.members.begin(), group.members.end(),
                                 [&](const FragmentMember& m) { return group.primaryID == m.id; });
        // Moves the primary piece to the front and keeps the others in id order: pieces 3, 5, 8
        // with primary 8 become 8, 3, 5. With a primary that is absent or trashed, the lowest id
        // stays first.
        if (lead != group.members.end())
            std::rotate(group.members.begin(), lead, lead + 1);
        groups.push_back(std::move(group));
    }
    return groups;
}

// Clears the object's group; dissolves a group left with fewer than two live pieces.
void unlinkIn(Connection& db, qint64 objectId) {
    // The group has to be read before the update below erases the only link to it.
    const auto group =
        db.fetchValue(QStringLiteral("SELECT fragment_group FROM objects WHERE id = ?"), {objectId});
    if (group.isNull())
        return;
    const qint64 groupId = group.toInt();
    db.execute(QStringLiteral("UPDATE objects SET fragment_group = NULL WHERE id = ?"), {objectId});
    const auto left = db.fetchColumn(
        QStringLiteral("SELECT id FROM objects WHERE fragment_group = ? AND deleted_at IS NULL ORDER BY id"),
        {groupId});
    // Pieces 4, 6, 9 with primary 4: unlinking 4 leaves two, so the group stays and 6 becomes
    // primary. Unlinking 6 next leaves 9 alone, and the group is dissolved.
    if (left.size() >= 2) {
        // The last condition changes the primary only if the piece just removed held that place.
        db.execute(
            QStringLiteral("UPDATE fragment_groups SET primary_id = ? WHERE id = ? AND primary_id = ?"),
            {left.front().toInt(), groupId, objectId});
        return;
    }
    // Also releases trashed pieces, which the count above passed over, so that no object points at
    // the group once its row is deleted. The is_fragment mark stays as it was.
    db.execute(QStringLiteral("UPDATE objects SET fragment_group = NULL WHERE fragment_group = ?"),
               {groupId});
    db.execute(QStringLiteral("DELETE FROM fragment_groups WHERE id = ?"), {groupId});
}

} // namespace

QString toString(GroupDisplay display) {
    switch (display) {
    case GroupDisplay::pieces:
        return QStringLiteral("pieces");
    case GroupDisplay::replace:
        return QStringLiteral("replace");
    case GroupDisplay::extra:
        return QStringLiteral("extra");
    }
    return {};
}

// Any unknown text reads as pieces, the display a new group starts with, so this never fails.
GroupDisplay groupDisplayFromString(const QString& text) {
    if (text == QLatin1String("replace"))
        return GroupDisplay::replace;
    if (text == QLatin1String("extra"))
        return GroupDisplay::extra;
    return GroupDisplay::pieces;
}

QString FragmentGroup::title() const {
    if (name)
        return *name;
    // readGroups puts the primary piece first, so an unnamed group takes that piece's filename.
    if (!members.empty())
        return members.front().filename;
    return QStringLiteral("Fragments");
}

std::vector<FragmentGroup> fragmentGroups(const Catalog& catalog) {
    return catalog.writer().read([](Connection& db) { return readGroups(db); });
}

// Searches the list of readGroups, so a trashed object, or one whose group has fewer than two live
// pieces, gives nullopt.
std::optional<FragmentGroup> fragmentGroup(const Catalog& catalog, qint64 of) {
    for (FragmentGroup& group : fragmentGroups(catalog))
        for (const FragmentMember& member : group.members)
            if (member.id == of)
                return std::move(group);
    return std::nullopt;
}

// The first id decides the outcome: its group takes in the others and keeps its name, display and
// primary. Given 7, 3, 7, 5 with 7 ungrouped and 3 in group 2, a new group with primary 7 is made,
// every piece of group 2 moves there, and group 2 is deleted.
qint64 linkFragments(const Catalog& catalog, const std::vector<qint64>& ids) {
    // Repeats are dropped before counting, so one object listed twice is still too few.
    const std::vector<qint64> distinct = distinctInOrder(ids);
    if (distinct.size() < 2)
        throw FragmentError(FragmentError::Case::tooFew);

    return catalog.writer().write([&](Connection& db) {
        std::vector<std::optional<qint64>> groups;
        // Looks up all objects before the first change; one that is unknown or trashed stops the
        // link.
        for (qint64 id : distinct) {
            const auto row = db.fetchOne(
                QStringLiteral("SELECT fragment_group FROM objects WHERE id = ? AND deleted_at IS NULL"),
                {id});
            if (!row)
                throw FragmentError(FragmentError::Case::notFound);
            groups.push_back((*row)[0].optInt());
        }
        qint64 target;
        if (groups.front()) {
            target = *groups.front();
        } else {
            db.execute(
                QStringLiteral(
                    "INSERT INTO fragment_groups (name, display, primary_id) VALUES (NULL, 'pieces', ?)"),
                {distinct.front()});
            target = db.lastInsertRowId();
        }
        for (const auto& group : groups) {
            // Two listed objects from the same old group bring its id twice; the second round then
            // matches no rows.
            if (!group || *group == target)
                continue;
            // Takes along pieces that were not listed, trashed ones included, since their group's
            // row is deleted next.
            db.execute(QStringLiteral("UPDATE objects SET fragment_group = ? WHERE fragment_group = ?"),
                       {target, *group});
            db.execute(QStringLiteral("DELETE FROM fragment_groups WHERE id = ?"), {*group});
        }
        // Only the listed objects are marked as fragments here; pieces that came with a merged
        // group keep the mark they had.
        db.execute(QStringLiteral("UPDATE objects SET is_fragment = 1, fragment_group = ? "
                                  "WHERE id IN (SELECT value FROM json_each(?))"),
                   {target, idListJson(distinct)});
        return target;
    });
}

void unlinkFragment(const Catalog& catalog, qint64 objectId) {
    catalog.writer().write([&](Connection& db) { unlinkIn(db, objectId); });
}

void setGroupPrimary(const Catalog& catalog, qint64 groupId, qint64 objectID) {
    catalog.writer().write([&](Connection& db) {
        const auto row =
            db.fetchOne(QStringLiteral("SELECT fragment_group FROM objects WHERE id = ?"), {objectID});
        // An object without a group holds no value, which is unequal to every id, so it is refused
        // like a member of another group. Checking inside the write keeps the membership from
        // changing before the update.
        if (!row || (*row)[0].optInt() != groupId)
            throw FragmentError(FragmentError::Case::notInGroup);
        db.execute(QStringLiteral("UPDATE fragment_groups SET primary_id = ? WHERE id = ?"),
                   {objectID, groupId});
    });
}

void setGroupDisplay(const Catalog& catalog, qint64 groupId, GroupDisplay display) {
    catalog.writer().write([&](Connection& db) {
        db.execute(QStringLiteral("UPDATE fragment_groups SET display = ? WHERE id = ?"),
                   {toString(display), groupId});
    });
}

void setGroupName(const Catalog& catalog, qint64 groupId, const QString& name) {
    // A blank name is stored as NULL, which brings title back to the first piece's filename.
    const QString trimmed = name.trimmed();
    catalog.writer().write([&](Connection& db) {
        db.execute(QStringLiteral("UPDATE fragment_groups SET name = ? WHERE id = ?"),
                   {trimmed.isEmpty() ? SqlValue() : SqlValue(trimmed), groupId});
    });
}

bool isFragment(const Catalog& catalog, qint64 objectId) {
    return catalog.writer().read([&](Connection& db) {
        return db.fetchValue(QStringLiteral("SELECT is_fragment FROM objects WHERE id = ?"), {objectId})
            .toBool();
    });
}

// Setting the mark joins no group. Clearing it first takes the object out of its group, in a write
// of its own, because unlinking leaves the mark alone.
void setFragment(const Catalog& catalog, qint64 objectId, bool fragment) {
    if (!fragment)
        unlinkFragment(catalog, objectId);
    catalog.writer().write([&](Connection& db) {
        db.execute(QStringLiteral("UPDATE objects SET is_fragment = ? WHERE id = ?"),
                   {fragment ? 1 : 0, objectId});
    });
}

// Offers at most thirty live objects that could be linked to the excluded one. An object without a
// visible group leaves the member list empty, so its own id is excluded by a separate condition.
std::vector<LinkTarget> searchLinkTargets(const Catalog& catalog, const QString& text, qint64 excluding) {
    std::vector<qint64> members;
    if (const auto group = fragmentGroup(catalog, excluding))
        for (const FragmentMember& member : group->members)
            members.push_back(member.id);
    const auto query = CatalogSearch::matchQuery(text);
    // The group's own pieces are left out before the limit, so that a large group cannot use up the
    // thirty places of the objects that could still be linked.
    QString sql = QStringLiteral("SELECT o.id, o.filename, ") + thumbColumn +
                  " FROM objects o WHERE o.id <> ? AND o.deleted_at IS NULL"
                  " AND o.id NOT IN (SELECT value FROM json_each(?))";
    // The values follow the order of the question marks, so the search text may only be added
    // together with its condition, at the end.
    SqlArgs args{excluding, idListJson(members)};
    // Text without a letter or digit adds no condition, and the list then shows fragments first
    // and the highest ids first within each kind.
    if (query) {
        sql += " AND o.id IN (SELECT rowid FROM objects_fts WHERE objects_fts MATCH ?)";
        args.push_back(*query);
    }
    sql += " ORDER BY o.is_fragment DESC, o.id DESC LIMIT 30";
    const auto rows = catalog.writer().read([&](Connection& db) { return db.fetchAll(sql, args); });
    std::vector<LinkTarget> targets;
    for (const Row& row : rows)
        targets.push_back({row[0].toInt(), row[1].toText(), row[2].optText()});
    return targets;
}

} // namespace tessarin
