/*
 * Reads an object's fragment group and sides from the catalogue into plain lists, then decides
 * which tabs those lists justify and which list a tab shows.
 */
#include "TessarinUI/Panels/FilmstripLists.h"

#include "TessarinCatalog/Objects/AngleGrouping.h"
#include "TessarinCatalog/Objects/FragmentGroups.h"
#include "TessarinUI/Kit/UiLog.h"

namespace tessarin {

StripLists StripLists::read(const Catalog& catalog, qint64 objectId) {
    StripLists lists;
    // The two reads are caught apart, so a fragment group that cannot be read still leaves the
    // sides, and a failure costs just its own tab.
    try {
        if (const auto group = fragmentGroup(catalog, objectId))
            for (const FragmentMember& member : group->members)
                lists.fragments.push_back({member.id, member.filename, member.thumbPath});
    } catch (const std::exception& error) {
        qCWarning(uiLog) << "The filmstrip's fragment group was not read:" << error.what();
    }
    try {
        for (const AngleView& view : tessarin::angles(catalog, objectId).views)
            lists.angles.push_back({view.id, view.filename, view.thumbPath});
    } catch (const std::exception& error) {
        qCWarning(uiLog) << "The filmstrip's angles were not read:" << error.what();
    }
    if (lists.fragments.size() < 2)
        lists.fragments.clear();
    if (lists.angles.size() < 2)
        lists.angles.clear();
    return lists;
}

bool StripLists::offers(StripTab tab) const {
    switch (tab) {
    case StripTab::listing:
        return true;
    case StripTab::fragments:
        return fragments.size() >= 2;
    case StripTab::angles:
        return angles.size() >= 2;
    }
    return false;
}

// The reference points into this object, so it holds no longer than the lists do. With one
// fragment the fragments tab is not offered and the listing comes back instead.
const std::vector<StripItem>& StripLists::shown(StripTab tab) const {
    if (tab == StripTab::fragments && offers(tab))
        return fragments;
    if (tab == StripTab::angles && offers(tab))
        return angles;
    return listing;
}

} // namespace tessarin
