#pragma once

#include "TessarinCatalog/Places/FindSpotStore.h"
#include "TessarinCore/Places/FindSpot.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Places/MapState.h"
#include "TessarinUI/Places/ObjectsMapView.h"
#include "TessarinUI/Window/ContentView.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace tessarin::test {

// Four more objects put in the library at `root` (their ids join `ids`), every object found at one
// place, and the map opened on that place's card; the map once the card lists every object.
inline ObjectsMapView* openOnePlacesCard(AppModel& model, ContentView& content, const QString& root,
                                         std::vector<qint64>& ids) {
    for (const qint64 id : addObjects(root, {"jug.jpg", "lid.jpg", "bead.jpg", "coin.jpg"}))
        ids.push_back(id);
    for (const qint64 id : ids)
        setFindSpot(model.library().catalog(), id,
                    FindSpot::spot(56.54, 16.64, QStringLiteral("Sandby borg")));
    model.part<MapState>().openMap(std::nullopt);
    ObjectsMapView* map = nullptr;
    EXPECT_TRUE(waitUntil([&] {
        map = dynamic_cast<ObjectsMapView*>(content.stepView());
        return map && map->places() && !map->places()->empty();
    }));
    if (!map || !map->places() || map->places()->empty())
        return nullptr;
    map->choose(map->places()->front().id());
    EXPECT_TRUE(waitUntil([&] { return map->cardLines().size() == 2 + qsizetype(ids.size()); }));
    settle(80);
    return map;
}

} // namespace tessarin::test
