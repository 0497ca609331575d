#include "TessarinUI/Model/AppModel.h"

#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/Objects/CatalogCounts.h"
#include "TessarinCatalog/Pictures/DisplayPictures.h"
#include "TessarinCatalog/Problems.h"
#include "TessarinCore/Assessment/AssessmentReadings.h"
#include "TessarinCore/Picture/PictureCache.h"
#include "TessarinCore/Settings/UserDefaults.h"
#include "TessarinUI/Capture/CaptureStepState.h"
#include "TessarinUI/Edit/EditStepState.h"
#include "TessarinUI/Export/ExportStepState.h"
#include "TessarinUI/Measure/MeasureStepState.h"
#include "TessarinUI/Model/ModelState.h"
#include "TessarinUI/Sidebar/SidebarState.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

namespace tessarin {

namespace {

constexpr qint64 pictureBudget = 192 * 1024 * 1024;
constexpr int concurrentDecodes = 4;

// A stored Boolean only when it is one; texts and other kinds give the fallback.
bool storedBool(const UserDefaults& defaults, const QString& key, bool fallback) {
    const QVariant value = defaults.value(key);
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    // QSettings hands back booleans written to an ini file as the texts "true" and "false".
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString();
        if (text == QLatin1String("true") || text == QLatin1String("false"))
            return text == QLatin1String("true");
    }
    return fallback;
}

bool boolRead(const UserDefaults& defaults, const QString& key) {
    const QVariant value = defaults.value(key);
    return value.isValid() && value.toBool();
}

} // namespace

AppModel::AppModel(std::shared_ptr<TessarinLibrary> library, UserDefaults& defaults, QObject* parent)
    : QObject(parent), library_(std::move(library)), defaults_(defaults),
      pictures_(std::make_unique<PictureCache>(pictureBudget, concurrentDecodes)),
      grid_(std::make_unique<SortGridState>()), reading_(std::make_unique<GridReadState>()),
      sortView_(std::make_unique<SortViewState>()), trash_(std::make_unique<TrashState>()),
      undo_(std::make_unique<UndoState>()), overlays_(std::make_unique<OverlayState>()),
      capture_(std::make_unique<CaptureStepState>()), measure_(std::make_unique<MeasureStepState>()),
      sidebar_(std::make_unique<SidebarState>()), edit_(std::make_unique<EditStepState>()),
      export_(std::make_unique<ExportStepState>()) {
    loadPreferences();
    library_->setObjectsLieStraight(measure_->objectsLieStraight);

    library_->assessmentReadings().setMeasuresInBackground(true);
    QPointer<AppModel> self(this);
    library_->assessmentReadings().setOnMeasured([self](qint64) {
        QMetaObject::invokeMethod(
            qApp,
            [self] {
                if (self)
                    self->publish(Field::assessmentTick, self->edit_->assessmentTick,
                                  self->edit_->assessmentTick + 1);
            },
            Qt::QueuedConnection);
    });

    try {
        reading_->objectsToRead = objectCountCeiling(library_->catalog());
    } catch (const std::exception&) {
        reading_->objectsToRead = 0;
    }
    reload();
    startUp();
}

AppModel::~AppModel() = default;

void AppModel::loadPreferences() {
    edit_->showClipping = boolRead(defaults_, QStringLiteral("showClipping"));
    edit_->flatOriginals = boolRead(defaults_, QStringLiteral("flatOriginals"));
    edit_->showFocusMap = boolRead(defaults_, QStringLiteral("showFocusMap"));
    capture_->captureBoardCheck = storedBool(defaults_, QStringLiteral("captureBoardCheck"), true);
    sidebar_->sidebarShown = storedBool(defaults_, QStringLiteral("sidebarShown"), true);
    sidebar_->sortAsList = boolRead(defaults_, QStringLiteral("sortAsList"));
    measure_->objectShape = defaults_.text(QStringLiteral("objectShape")) == QStringLiteral("outline")
                                ? ObjectShape::outline
                                : ObjectShape::box;
    measure_->objectsLieStraight = storedBool(defaults_, QStringLiteral("objectsLieStraight"), false);
}

// Queues the missing display pictures found off the main thread.
void AppModel::startUp() {
    const std::shared_ptr<TessarinLibrary> library = library_;
    inBackground([this, library]() -> std::function<void()> {
        std::vector<qint64> missing;
        try {
            missing = objectsMissingDisplayPictures(library->catalog());
        } catch (const std::exception&) {
        }
        return [this, missing] {
            if (missing.empty())
                return;
            measure_->displayPicturesPending.insert(missing.begin(), missing.end());
            runDisplayPictures();
        };
    });
}

std::shared_ptr<ModelTask> AppModel::inBackground(std::function<std::function<void()>()> work) {
    auto task = std::make_shared<ModelTask>();
    QPointer<AppModel> self(this);
    QThreadPool::globalInstance()->start([self, task, work = std::move(work)] {
        std::function<void()> back = work();
        QMetaObject::invokeMethod(
            qApp,
            [self, task, back = std::move(back)] {
                task->finished = true;
                if (self && !task->cancelled)
                    back();
            },
            Qt::QueuedConnection);
    });
    return task;
}

void AppModel::announce(Field field) {
    emit changed(field);
    if (publishScheduled_)
        return;
    publishScheduled_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            publishScheduled_ = false;
            emit published();
        },
        Qt::QueuedConnection);
}

void AppModel::setFailure(std::optional<QString> text) {
    const std::optional<QString> was = grid_->failure;
    publish(Field::failure, grid_->failure, std::move(text));
    if (grid_->failure && grid_->failure != was)
        Problems::shared().note(QStringLiteral("app"), *grid_->failure);
}

void AppModel::setNotice(std::optional<QString> text) {
    publish(Field::notice, grid_->notice, std::move(text));
}

void AppModel::setSelection(std::set<qint64> selection) {
    publish(Field::selection, grid_->selection, std::move(selection));
}

void AppModel::setTileSize(double size) {
    publish(Field::tileSize, grid_->tileSize, size);
}

void AppModel::setOpenGroupID(std::optional<qint64> id) {
    publish(Field::openGroupID, grid_->openGroupID, id);
}

void AppModel::setOpenObject(std::optional<qint64> id) {
    publish(Field::openObject, grid_->openObject, id);
}

void AppModel::setObjectsLieStraight(bool on) {
    publish(Field::objectsLieStraight, measure_->objectsLieStraight, on);
    defaults_.setValue(QStringLiteral("objectsLieStraight"), on);
    library_->setObjectsLieStraight(on);
}

void AppModel::setWatchSettingsOpen(bool open) {
    publish(Field::watchSettingsOpen, overlays_->watchSettingsOpen, open);
}

void AppModel::setRenameManyIDs(std::optional<std::vector<qint64>> ids) {
    publish(Field::renameManyIDs, overlays_->renameManyIDs, std::move(ids));
}

void AppModel::setBatchMetadataIDs(std::optional<std::vector<qint64>> ids) {
    publish(Field::batchMetadataIDs, overlays_->batchMetadataIDs, std::move(ids));
}

bool AppModel::isLightboxOpen() const {
    return grid_->openGroupID || sortView_->openAnglesID || overlays_->watchSettingsOpen ||
           overlays_->renameManyIDs || overlays_->batchMetadataIDs;
}

} // namespace tessarin
