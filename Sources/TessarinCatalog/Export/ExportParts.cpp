/*
 * Works out which angle views, fragment-group members and attachments go along with chosen
 * objects. exportParts lists the companions without regard to any choice, while exportPlan applies
 * the user's choices and settles the order of writing. Both read the groups once and look members
 * up through a map.
 */
#include "TessarinCatalog/Export/ExportParts.h"

#include "TessarinCatalog/Catalog.h"

namespace tessarin {

namespace {

using GroupOfMember = std::map<qint64, const FragmentGroup*>;

// The map points into the given vector, so that vector must outlive it and stay unchanged. Were an
// object in two groups, the later one would win.
GroupOfMember groupsByMember(const std::vector<FragmentGroup>& groups) {
    GroupOfMember map;
    for (const FragmentGroup& group : groups)
        for (const FragmentMember& member : group.members)
            map[member.id] = &group;
    return map;
}

std::optional<FragmentGroup> groupOf(const GroupOfMember& map, qint64 id) {
    const auto found = map.find(id);
    return found == map.end() ? std::nullopt : std::optional<FragmentGroup>(*found->second);
}

// The hero's views after itself; a view of another hero has none.
std::vector<AngleView> angleCompanions(const Catalog& catalog, qint64 id) {
    const ObjectAngles group = angles(catalog, id);
    if (group.heroID != id || group.views.empty())
        return {};
    // Relies on the first view being the hero itself, which is skipped.
    return {group.views.begin() + 1, group.views.end()};
}

} // namespace

std::map<qint64, ObjectExportParts> exportParts(const Catalog& catalog, const std::vector<qint64>& of) {
    const std::vector<FragmentGroup> groups = fragmentGroups(catalog);
    const GroupOfMember members = groupsByMember(groups);
    std::map<qint64, ObjectExportParts> out;
    for (qint64 id : of)
        out[id] = {id, angleCompanions(catalog, id), groupOf(members, id), attachments(catalog, id)};
    return out;
}

std::vector<ExportItem> exportPlan(const Catalog& catalog, const std::vector<qint64>& ids,
                                   const ExportParts& parts) {
    const std::vector<FragmentGroup> groups = fragmentGroups(catalog);
    const GroupOfMember members = groupsByMember(groups);
    const std::set<qint64> chosen(ids.begin(), ids.end());
    std::set<qint64> placed;
    std::vector<std::pair<qint64, bool>> order;
    for (qint64 id : ids) {
        if (placed.count(id))
            continue;
        const auto group = members.find(id);
        const bool inGroup = group != members.end();
        // With fragments on, an unticked group member is dropped even if it was chosen itself; an
        // object outside any group stays.
        if (parts.fragments && inGroup && parts.leftOutObjects.count(id))
            continue;
        placed.insert(id);
        order.emplace_back(id, false);
        if (!parts.fragments || !inGroup)
            continue;
        // Chosen members wait for their own turn. With 1 and 4 chosen from a group 1, 2, 3, 4 and
        // nothing unticked, the order is 1, 2, 3, 4, and only 2 and 3 count as pulled in.
        for (const FragmentMember& member : group->second->members) {
            if (placed.count(member.id) || chosen.count(member.id) || parts.leftOutObjects.count(member.id))
                continue;
            placed.insert(member.id);
            order.emplace_back(member.id, true);
        }
    }
    std::vector<ExportItem> items;
    for (const auto& [id, pulledIn] : order) {
        ExportItem item{id, {}, {}, groupOf(members, id), pulledIn};
        if (parts.angles)
            for (AngleView& view : angleCompanions(catalog, id))
                if (!parts.leftOutObjects.count(view.id))
                    item.angles.push_back(std::move(view));
        if (parts.attachments)
            for (AttachmentRow& row : attachments(catalog, id))
                if (!parts.leftOutAttachments.count(row.id))
                    item.attachments.push_back(std::move(row));
        items.push_back(std::move(item));
    }
    return items;
}

} // namespace tessarin
