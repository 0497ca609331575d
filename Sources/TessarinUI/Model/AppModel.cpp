#include "TessarinUI/Model/AppModel.h"

#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/Objects/AngleGrouping.h"
#include "TessarinCore/Picture/PictureCache.h"
#include "TessarinCore/Picture/StopFlag.h"
#include "TessarinUI/Kit/UiLog.h"
#include "TessarinUI/Model/ModelPart.h"
#include "TessarinUI/Model/Publisher.h"

#include <QThreadPool>

#include <sys/resource.h>
#include <unistd.h>

namespace tessarin {

namespace {

constexpr int concurrentDecodes = 4;
// Upkeep yields to the user's work yet still moves on a busy machine. Linux's idle class would let it
// wait for as long as any other thread wants the processor.
constexpr int upkeepNiceness = 10;

} // namespace

AppModel::AppModel(std::shared_ptr<TessarinLibrary> library, UserDefaults& defaults,
                   const PartMaker& makeParts, QObject* parent)
    : QObject(parent), library_(std::move(library)), defaults_(defaults),
      pictures_(std::make_unique<PictureCache>(PictureCache::budgetForMachine(), concurrentDecodes)),
      upkeep_(std::make_unique<QThreadPool>()), closing_(std::make_shared<StopFlag>()),
      publisher_(new Publisher(this)) {
    upkeep_->setMaxThreadCount(1);
    // Its one thread lives as long as the pool, so its niceness is set once, by its first job.
    upkeep_->setExpiryTimeout(-1);
    upkeep_->start([] { setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), upkeepNiceness); });
    connect(publisher_, &Publisher::published, this, &AppModel::published);
    parts_ = makeParts(*this);
    for (ModelPart* part : parts_)
        part->subscribe();
    for (ModelPart* part : parts_)
        part->start();
}

// Long work running in the background is told to stop; upkeep not yet begun is dropped and the
// running job ends; then the parts go, newest first, while the library and the picture cache are
// still there.
AppModel::~AppModel() {
    closing_->stop();
    upkeep_->clear();
    upkeep_->waitForDone();
    for (auto part = parts_.rbegin(); part != parts_.rend(); ++part)
        delete *part;
}

std::function<bool()> AppModel::closed() const {
    return [flag = std::shared_ptr<const StopFlag>(closing_)] { return flag->isStopped(); };
}

ModelPart* AppModel::find(const QMetaObject& type) const {
    for (ModelPart* part : parts_)
        if (part->metaObject() == &type)
            return part;
    qFatal("AppModel has no part %s", type.className());
}

std::vector<AngleView> AppModel::views(qint64 objectID) const {
    try {
        return angles(library_->catalog(), objectID).views;
    } catch (const std::exception& error) {
        qCWarning(uiLog) << "The views of an object could not be read:" << error.what();
        return {};
    }
}

} // namespace tessarin
