#pragma once

#include "TessarinCatalog/Objects/CardQuery.h"

#include <QObject>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace tessarin {

class PictureCache;
class TessarinLibrary;
class UserDefaults;
struct CaptureStepState;
struct CullAction;
struct EditStepState;
struct ExportStepState;
struct GridRead;
struct GridReadState;
struct MeasureStepState;
struct OverlayState;
struct ModelTask;
struct SimilarState;
struct SidebarState;
struct SortGridState;
struct SortViewState;
struct TrashState;
struct UndoState;
struct UndoStep;
enum class Step;
namespace Similarity {
enum class Tightness;
}

// The one model behind every window of an open library. Main thread only. Each published field is
// set through one setter, which stores it, emits `changed(field)`, runs the field's reaction and
// schedules one `published()` for the turn of the event loop.
class AppModel : public QObject {
    Q_OBJECT
public:
    enum class Field {
        step,
        query,
        cards,
        folders,
        libraryCount,
        recentCount,
        referenceCardPhotographCount,
        referenceCardSources,
        selection,
        groups,
        rows,
        openGroupID,
        openObject,
        tileSize,
        colorBrightness,
        colorPanelOpen,
        filtersOpen,
        failure,
        notice,
        cleanView,
        atScale,
        padScale,
        scaleInfo,
        similar,
        orderReversed,
        tightness,
        lastTrashed,
        trashAsk,
        historyTick,
        mapOpen,
        exportScope,
        captureStrip,
        capturePreview,
        captureAidLayer,
        liveBox,
        refSegment,
        measureTick,
        measureZoom,
        boardRefusal,
        measureImageSize,
        objectsLieStraight,
        watchSettingsOpen,
        renameManyIDs,
        batchMetadataIDs,
        recordTick,
        assessmentTick,
    };
    Q_ENUM(Field)

    static constexpr double defaultTileSize = 176;

    // Reads its preferences from `defaults` and starts the first grid read; never fails.
    explicit AppModel(std::shared_ptr<TessarinLibrary> library, UserDefaults& defaults,
                      QObject* parent = nullptr);
    ~AppModel() override;

    TessarinLibrary& library() const { return *library_; }
    // For background work that must keep the library open until it ends.
    std::shared_ptr<TessarinLibrary> sharedLibrary() const { return library_; }
    PictureCache& pictures() const { return *pictures_; }
    UserDefaults& defaults() const { return defaults_; }

    const SortGridState& grid() const { return *grid_; }
    const GridReadState& reading() const { return *reading_; }
    const SortViewState& sortView() const { return *sortView_; }
    const TrashState& trash() const { return *trash_; }
    const UndoState& undoState() const { return *undo_; }
    const OverlayState& overlays() const { return *overlays_; }
    const CaptureStepState& capture() const { return *capture_; }
    const MeasureStepState& measure() const { return *measure_; }
    const SidebarState& sidebar() const { return *sidebar_; }
    const EditStepState& edit() const { return *edit_; }
    const ExportStepState& exportStep() const { return *export_; }

    // Sort grid and notices (published).
    void setStep(Step step);
    void setQuery(const CardQuery& query);
    void setSelection(std::set<qint64> selection);
    void setFailure(std::optional<QString> text);
    void setNotice(std::optional<QString> text);
    void setTileSize(double size);
    void setOpenGroupID(std::optional<qint64> id);
    void setOpenObject(std::optional<qint64> id);
    void setCleanView(bool on);
    void setAtScale(bool on);
    void setOrderReversed(bool on);
    void setTightness(Similarity::Tightness tightness);
    void setSimilar(std::optional<SimilarState> similar);
    void setObjectsLieStraight(bool on);
    void setWatchSettingsOpen(bool open);
    void setRenameManyIDs(std::optional<std::vector<qint64>> ids);
    void setBatchMetadataIDs(std::optional<std::vector<qint64>> ids);

    // Sidebar.
    void setMapOpen(bool open);
    // Also remembered in the user defaults under "sidebarShown".
    void setSidebarShown(bool shown);
    void toggleCollapsed(qint64 folderId);

    // Grid reading.
    void reload(std::function<void()> then = {});
    void reloadInBackground();
    // Runs the event loop until no background read is wanted any more, at most `timeoutMs`.
    bool reloaded(int timeoutMs = 30000);
    void refreshCards(const std::vector<qint64>& ids, const std::set<CardQuery::Order>& reordering);
    const std::map<qint64, ObjectCard>& cardIndex();
    QString folderName() const;
    void target(qint64 objectId);
    void clearFilters();
    void resetSortView();
    bool sortViewChanged() const;
    void clearSimilar();
    // Whether an overlay lies over the window.
    bool isLightboxOpen() const;

    // Undo.
    void remember(UndoStep step);
    void undo();
    bool canUndo() const;
    void undoTrash();
    void takeBack(const UndoStep& step);

    // Culling, trash and collections on the selection.
    void cull(const CullAction& action);
    void cullToggling(const CullAction& action);
    static std::optional<CullAction> cullAction(const QString& key);
    void trashSelection();
    void confirmTrashOriginals();
    void keepOriginals();
    void dismissTrashNotice();
    void addSelection(qint64 toFolder);
    std::optional<std::vector<qint64>> newMembers(const std::vector<qint64>& ids, qint64 of) const;

    // Step hooks.
    void loadCaptureStrip();
    void measureChanged(qint64 objectId);
    void boxChanged();
    std::optional<QSize> previewPixelSize(qint64 objectId) const;

    // Record actions: each change to an object's record raises `recordTick` once.
    void bumpRecordTick();
    void refreshDisplayPictures(const std::vector<qint64>& ids);
    // Remakes the queued objects' display pictures one at a time in the background, smallest id
    // first; a call while one is being made leaves the rest to the running chain.
    void runDisplayPictures();
    void fitPhotographAgain();

signals:
    void changed(tessarin::AppModel::Field field);
    // Once per turn of the event loop in which any published field was set.
    void published();

private:
    template <typename T> void publish(Field field, T& slot, T value) {
        slot = std::move(value);
        announce(field);
    }
    void announce(Field field);
    void readAtOnce();
    void readInBackground();
    void apply(GridRead read, bool clearingFailure);
    void runAfterRead();
    void checkAvailabilitySoon();
    void requeueDisplayPicturesOnline();
    void reportDisplayPicturesTrouble();
    void sizeOrderShowsScale(CardQuery::Order order, CardQuery::Order was);
    void publishCards(std::vector<ObjectCard> cards);
    void startUp();
    void loadPreferences();
    std::shared_ptr<ModelTask> inBackground(std::function<std::function<void()>()> work);

    std::shared_ptr<TessarinLibrary> library_;
    UserDefaults& defaults_;
    std::unique_ptr<PictureCache> pictures_;
    std::unique_ptr<SortGridState> grid_;
    std::unique_ptr<GridReadState> reading_;
    std::unique_ptr<SortViewState> sortView_;
    std::unique_ptr<TrashState> trash_;
    std::unique_ptr<UndoState> undo_;
    std::unique_ptr<OverlayState> overlays_;
    std::unique_ptr<CaptureStepState> capture_;
    std::unique_ptr<MeasureStepState> measure_;
    std::unique_ptr<SidebarState> sidebar_;
    std::unique_ptr<EditStepState> edit_;
    std::unique_ptr<ExportStepState> export_;
    bool publishScheduled_ = false;
};

} // namespace tessarin
