#pragma once

#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Background.h"

#include <functional>
#include <memory>

namespace tessarin {

class Catalog;

// Reads what a per-object view shows in one call off the window's thread and hands it to `show` in a
// later turn while `owner` lives. A newer read overtakes the one `lane` holds, so an older result
// never lands over a newer one.
template <typename Facts>
void readFactsLater(QObject* owner, BackgroundJob& lane, const AppModel& model, qint64 id,
                    Facts (*read)(const Catalog&, qint64), std::function<void(Facts)> show) {
    const std::shared_ptr<TessarinLibrary> library = model.sharedLibrary();
    runInBackground(
        owner, lane, [library, id, read] { return read(library->catalog(), id); },
        [show = std::move(show)](Facts facts) { show(std::move(facts)); });
}

// Drops the read `lane` holds: what is shown now was read after it.
inline void dropFactsRead(BackgroundJob& lane) {
    if (lane)
        lane->dropped = true;
}

} // namespace tessarin
