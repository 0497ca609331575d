#include "TessarinUI/Measure/MeasureModel.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/ObjectIdentity.h"
#include "TessarinCatalog/Pictures/Previews.h"
#include "TessarinCore/Picture/ImageSource.h"
#include "TessarinCore/Settings/UserDefaults.h"
#include "TessarinUI/Kit/UiLog.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Background.h"
#include "TessarinUI/Model/CatalogChanges.h"
#include "TessarinUI/Model/StoredPreferences.h"
#include "TessarinUI/Sort/SortModel.h"

#include <QFileInfo>

namespace tessarin {

MeasureModel::MeasureModel(AppModel& model) : ModelPart(model) {
    const UserDefaults& defaults = model.defaults();
    state_.objectShape = defaults.text(QStringLiteral("objectShape")) == QStringLiteral("outline")
                             ? ObjectShape::outline
                             : ObjectShape::box;
    state_.objectsLieStraight = storedBool(defaults, QStringLiteral("objectsLieStraight"), false);
    model.library().setObjectsLieStraight(state_.objectsLieStraight);
}

void MeasureModel::subscribe() {
    connect(&model_.part<CatalogChanges>(), &CatalogChanges::written, this,
            [this](const ChangeSet& changes) { catalogWritten(changes); });
}

// Queues the missing display pictures found off the main thread.
void MeasureModel::start() {
    const std::shared_ptr<TessarinLibrary> library = model_.sharedLibrary();
    runInBackground(
        this,
        [library] {
            try {
                return objectsMissingDisplayPictures(library->catalog());
            } catch (const std::exception& error) {
                qCWarning(uiLog) << "The missing display pictures could not be listed:" << error.what();
                return std::vector<qint64>();
            }
        },
        [this](std::vector<qint64> missing) { refreshDisplayPictures(missing); });
}

void MeasureModel::tick() {
    set(Field::measureTick, state_.measureTick, state_.measureTick + 1);
}

void MeasureModel::catalogWritten(const ChangeSet& changes) {
    if (changes.what & Change::availability)
        requeueDisplayPicturesOnline();
    if (!(changes.what & Change::measure))
        return;
    const std::optional<qint64> open = model_.part<SortModel>().grid().openObject;
    if (open && std::find(changes.ids.begin(), changes.ids.end(), *open) != changes.ids.end()) {
        try {
            if (auto dims = autoDims(model_.library().catalog(), *open))
                set(Field::liveBox, state_.liveBox, std::optional<AutoDims>(std::move(*dims)));
        } catch (const std::exception& error) {
            qCWarning(uiLog) << "The open object's box could not be read:" << error.what();
        }
    }
    tick();
}

void MeasureModel::setObjectsLieStraight(bool on) {
    set(Field::objectsLieStraight, state_.objectsLieStraight, on);
    model_.defaults().setValue(QStringLiteral("objectsLieStraight"), on);
    model_.library().setObjectsLieStraight(on);
}

void MeasureModel::measureChanged(qint64 objectId) {
    model_.part<CatalogChanges>().announce({{objectId}, Change::measure});
}

void MeasureModel::boxChanged() {
    if (state_.refSegment && state_.refSegment->onBox)
        set(Field::refSegment, state_.refSegment, std::optional<RefSegment>());
}

void MeasureModel::fitPhotographAgain() {
    set(Field::measureZoom, state_.measureZoom, MeasureZoom{});
}

std::optional<QSize> MeasureModel::previewPixelSize(qint64 objectId) const {
    try {
        const std::optional<QString> path = previewPath(model_.library().catalog(), objectId);
        if (!path)
            return std::nullopt;
        const ImageSource source(model_.library().url(*path));
        const ImageProperties& properties = source.properties();
        if (!source.isValid() || !properties.pixelWidth || !properties.pixelHeight)
            return std::nullopt;
        return QSize(*properties.pixelWidth, *properties.pixelHeight);
    } catch (const std::exception& error) {
        qCWarning(uiLog) << "The preview's size could not be read:" << error.what();
        return std::nullopt;
    }
}

void MeasureModel::refreshDisplayPictures(const std::vector<qint64>& ids) {
    if (ids.empty())
        return;
    state_.displayPicturesPending.insert(ids.begin(), ids.end());
    runDisplayPictures();
}

void MeasureModel::requeueDisplayPicturesOnline() {
    std::vector<qint64> online;
    for (qint64 id : state_.displayPicturesOffline) {
        try {
            const auto path = originalPath(model_.library().catalog(), id);
            if (path && QFileInfo::exists(*path))
                online.push_back(id);
        } catch (const std::exception& error) {
            qCWarning(uiLog) << "An offline original's path could not be read:" << error.what();
        }
    }
    if (online.empty())
        return;
    for (qint64 id : online)
        state_.displayPicturesOffline.erase(id);
    refreshDisplayPictures(online);
}

} // namespace tessarin
