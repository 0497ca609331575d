#include "TessarinUI/Model/AppModel.h"

#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCore/Picture/PictureCache.h"
#include "TessarinUI/AiAdmin/AIAdminModel.h"
#include "TessarinUI/Archive/ArchiveModel.h"
#include "TessarinUI/Archive/CloudModel.h"
#include "TessarinUI/Canvas/CanvasModel.h"
#include "TessarinUI/Capture/CaptureModel.h"
#include "TessarinUI/Collections/GalleryModel.h"
#include "TessarinUI/Edit/EditModel.h"
#include "TessarinUI/Export/ExportModel.h"
#include "TessarinUI/Import/ImportModel.h"
#include "TessarinUI/Import/WatchedFolder.h"
#include "TessarinUI/Measure/MeasureModel.h"
#include "TessarinUI/Model/CatalogChanges.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Publisher.h"
#include "TessarinUI/Places/MapState.h"
#include "TessarinUI/Places/PlaceSharingModel.h"
#include "TessarinUI/Record/RecordActions.h"
#include "TessarinUI/Record/RecordThemes.h"
#include "TessarinUI/Record/StoredPictures.h"
#include "TessarinUI/Settings/MeasureDisplay.h"
#include "TessarinUI/Sidebar/PlacesModel.h"
#include "TessarinUI/Sidebar/SidebarModel.h"
#include "TessarinUI/Sort/SortModel.h"
#include "TessarinUI/Sort/SortState.h"
#include "TessarinUI/Trash/TrashModel.h"
#include "TessarinUI/Undo/UndoModel.h"
#include "TessarinUI/Window/WindowState.h"

namespace tessarin {

namespace {

constexpr qint64 pictureBudget = 192 * 1024 * 1024;
constexpr int concurrentDecodes = 4;

} // namespace

AppModel::AppModel(std::shared_ptr<TessarinLibrary> library, UserDefaults& defaults, QObject* parent)
    : QObject(parent), library_(std::move(library)), defaults_(defaults),
      pictures_(std::make_unique<PictureCache>(pictureBudget, concurrentDecodes)),
      publisher_(new Publisher(this)) {
    connect(publisher_, &Publisher::published, this, &AppModel::published);
    parts_ = {
        new CatalogChanges(*this), new NoticeModel(*this),       new WindowState(*this),
        new SortModel(*this),      new SortState(*this),         new SidebarModel(*this),
        new UndoModel(*this),      new TrashModel(*this),        new EditModel(*this),
        new MeasureModel(*this),   new CaptureModel(*this),      new ExportModel(*this),
        new RecordActions(*this),  new CanvasPictures(*this),    new AIAdminModel(*this),
        new PlacesModel(*this),    new WatchedFolder(*this),     new RecordThemes(*this),
        new MeasureDisplay(*this), new CanvasModel(*this),       new ImportModel(*this),
        new GalleryModel(*this),   new MapState(*this),          new ArchiveModel(*this),
        new CloudModel(*this),     new PlaceSharingModel(*this),
    };
    for (ModelPart* part : parts_)
        part->subscribe();
    for (ModelPart* part : parts_)
        part->start();
}

// The parts go first, newest first, while the library and the picture cache are still there.
AppModel::~AppModel() {
    for (auto part = parts_.rbegin(); part != parts_.rend(); ++part)
        delete *part;
}

ModelPart* AppModel::find(const QMetaObject& type) const {
    for (ModelPart* part : parts_)
        if (part->metaObject() == &type)
            return part;
    qFatal("AppModel has no part %s", type.className());
}

} // namespace tessarin
