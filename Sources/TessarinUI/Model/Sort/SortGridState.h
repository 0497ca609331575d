#pragma once

#include "TessarinCatalog/ObjectFacts/MeasurementsInfo.h"
#include "TessarinCatalog/ObjectPictures/ObjectDescription.h"
#include "TessarinCatalog/Objects/AngleGrouping.h"
#include "TessarinCore/Chart/Colors.h"
#include "TessarinUI/Model/BackgroundJob.h"
#include "TessarinUI/Model/ModelTypes.h"
#include "TessarinUI/Model/Sort/GridRead.h"

#include <QDateTime>
#include <functional>
#include <optional>
#include <set>
#include <unordered_map>
#include <variant>

namespace tessarin {

// The sort grid and the selection.
struct SortGridState {
    CardQuery query;
    std::vector<ObjectCard> cards; // in shown order
    std::optional<std::map<qint64, ObjectCard>> cardIndexKept;
    std::vector<FolderSummary> folders;
    int libraryCount = 0;
    int recentCount = 0;
    int referenceCardPhotographCount = 0;
    std::map<qint64, ReferenceCardSource> referenceCardSources;
    std::set<qint64> selection;
    std::map<qint64, FragmentGroup> groups;
    std::vector<GridRow> rows;
    std::optional<qint64> openGroupID;
    std::optional<qint64> openObject;
    double tileSize = 176;
    double colorBrightness = 0.85;
    bool colorPanelOpen = false;
    bool filtersOpen = false;
    bool scaleFromSizeOrder = false;
};

// Where each card of the grid stands in its cards and in its cells.
struct CardPlaces {
    std::unordered_map<qint64, size_t> card;
    std::unordered_map<qint64, size_t> row;
};

// How the grid is read: at once for small catalogues, in the background with a generation guard
// for large ones.
struct GridReadState {
    QDateTime availabilityCheckedAt = QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
    BackgroundJob availabilityWork;
    qint64 reloadGeneration = 0;
    qint64 backgroundReadsFrom = 5000;
    qint64 objectsToRead = 0;
    BackgroundJob gridRead;
    std::vector<std::function<void()>> afterGridRead;
    std::set<qint64> patchedDuringRead;
};

// A note badge's sheet: the card's file name and its notes, a blank line between them.
struct NoteBadge {
    QString name;
    QString text;
    bool operator==(const NoteBadge&) const = default;
};

// The small sheet open over a card: its measurements or its notes.
using BadgeSheet = std::variant<MeasurementsInfo, NoteBadge>;
// "measurements-<id>" or "note-<name>".
QString badgeSheetID(const BadgeSheet& sheet);

// The sort view's order, scale and keyboard state.
struct SortViewState {
    bool cleanView = false;
    bool atScale = false;
    double padScale = 1.0;
    ScaleFacts scaleInfo;
    qint64 scaleRevision = 0;
    std::optional<SimilarState> similar;
    bool orderReversed = false;
    Similarity::Tightness tightness = Similarity::Tightness::standout;
    std::optional<qint64> openAnglesID;
    // The hero and views of `openAnglesID`; none unless it has at least two.
    std::optional<ObjectAngles> openAngles;
    // How far the library can be compared by likeness, as last read.
    std::optional<Similarity::SimilarityStatus> similarityStatus;
    // The running description of the library; none while no run goes.
    std::optional<DescribeProgress> describing;
    // Set while the window asks whether to describe that many objects first.
    std::optional<int> askToDescribe;
    // The object to order by once the next description run has finished.
    std::optional<qint64> pendingReference;
    std::optional<BadgeSheet> badgeSheet;
};

} // namespace tessarin
