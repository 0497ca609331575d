#pragma once

#include "TessarinCatalog/Objects/CardQuery.h"
#include "TessarinUI/Model/ModelPart.h"
#include "TessarinUI/Model/Sort/SortGridState.h"

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace tessarin {

struct ChangeSet;
struct CullAction;
class NoticeModel;

// The sort grid: the query and the cards it reads, the selection, the open object and group, and
// how the grid is shown (tile size, clean view, scale, likeness order). Catalogue writes patch the
// cards they touched; a write that moves cards between places in the order reads the grid again.
class SortModel : public ModelPart {
    Q_OBJECT
public:
    enum class Field {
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
        cleanView,
        atScale,
        padScale,
        scaleInfo,
        similar,
        orderReversed,
        tightness,
        filtersOpen,
        similarityStatus,
        describing,
        askToDescribe,
        badgeSheet,
        openAnglesID,
        openAngles,
    };
    Q_ENUM(Field)

    static constexpr double defaultTileSize = 176;

    explicit SortModel(AppModel& model);
    void subscribe() override;
    void start() override;

    const SortGridState& grid() const { return grid_; }
    const SortViewState& sortView() const { return sortView_; }
    const GridReadState& reading() const { return reading_; }

    void setQuery(const CardQuery& query);
    void setSelection(std::set<qint64> selection);
    void setTileSize(double size);
    void setOpenGroupID(std::optional<qint64> id);
    void setOpenObject(std::optional<qint64> id);
    void setCleanView(bool on);
    void setAtScale(bool on);
    // The air around each object of the at-scale view; only stored.
    void setPadScale(double pad);
    void setOrderReversed(bool on);
    void setTightness(Similarity::Tightness tightness);
    void setSimilar(std::optional<SimilarState> similar);
    void setFiltersOpen(bool open);

    // Reads the grid again: at once for small catalogues, in the background for large ones. `then`
    // runs after the read that follows.
    void reload(std::function<void()> then = {});
    void reloadInBackground();
    // Runs `then` after the background read that is under way, else at once.
    void whenRead(std::function<void()> then);
    // Runs the event loop until no background read is wanted any more, at most `timeoutMs`.
    bool reloaded(int timeoutMs = 30000);
    // Reads only the cards of `ids` again, unless the grid's order is one of `reordering`.
    void refreshCards(const std::vector<qint64>& ids, const std::set<CardQuery::Order>& reordering);
    const std::map<qint64, ObjectCard>& cardIndex();
    QString folderName() const;
    void target(qint64 objectId);
    void clearFilters();
    void resetSortView();
    bool sortViewChanged() const;
    void clearSimilar();

    // The likeness order and the at-scale view (see SortLikeness.cpp).
    // The objects the at-scale view shows, in grid order: a fragment group by its first member.
    std::vector<qint64> atScaleIDs() const;
    // Points per millimetre shared by every at-scale tile: the largest known side fills a card less
    // 8 points. None unless the clean and at-scale views are both on and some size is known.
    std::optional<double> scaleFactor() const;
    // Orders Sort by likeness to the object, describing its picture first when it has no print.
    void sortByAppearance(qint64 reference);
    // Describes every picture without a current print in the background, then orders again.
    void describeCollection();
    void setAskToDescribe(std::optional<int> count);
    // The likeness words of one card while Sort is ordered by likeness.
    std::optional<QString> similarityNote(qint64 objectId) const;
    struct Hidden {
        int hidden = 0;
        int total = 0;
        bool operator==(const Hidden&) const = default;
    };
    // How many neighbours the tightness hides, while Sort is ordered by likeness.
    std::optional<Hidden> similarHidden() const;
    void showMeasurements(qint64 objectId);
    void showNote(qint64 objectId);
    void setBadgeSheet(std::optional<BadgeSheet> sheet);

    // The angles sheet of one object (see AngleViews.cpp). Every assignment reads its views again;
    // an object with fewer than two views closes the sheet.
    void showAngles(std::optional<qint64> objectId);
    // The view becomes the hero of its object; the sheet follows it.
    void chooseHero(qint64 viewId);
    // The view stands as an object of its own again.
    void detachView(qint64 viewId);
    // A new collection, named after the hero, holding every open view; Sort shows it.
    void collectionFromAngles();
    // Closes the sheet and opens the photograph in the edit step.
    void openView(qint64 objectId);

    // Culling and collections on the selection.
    void cull(const CullAction& action);
    void cullToggling(const CullAction& action);
    static std::optional<CullAction> cullAction(const QString& key);
    void addSelection(qint64 toFolder);
    // Adds the objects to the collection as one undo step; false when nothing was added.
    bool addToCollection(qint64 toFolder, const std::vector<qint64>& ids);

signals:
    void changed(tessarin::SortModel::Field field);
    // A grid read was applied.
    void gridApplied();
    // The cards of these objects were read again in place.
    void cardsPatched(const std::vector<qint64>& ids);

private:
    template <typename T> bool set(Field field, T& slot, T value) {
        return store(&SortModel::changed, field, slot, std::move(value));
    }
    NoticeModel& notices() const;
    void catalogWritten(const ChangeSet& changes);
    void readAtOnce();
    void readInBackground();
    void showFirstPage(qint64 generation);
    void apply(GridRead read, bool clearingFailure);
    void runAfterRead();
    void checkAvailabilitySoon();
    void sizeOrderShowsScale(CardQuery::Order order, CardQuery::Order was);
    void publishCards(std::vector<ObjectCard> cards);
    void publishRows(std::vector<GridRow> rows);
    bool patchInPlace(const std::vector<qint64>& ids, const std::vector<ObjectCard>& fresh);
    void keepShownSelection();
    void refreshAngles();

    SortGridState grid_;
    SortViewState sortView_;
    GridReadState reading_;
    // Kept until the cards or the cells change.
    std::optional<CardPlaces> placesKept_;
};

} // namespace tessarin
