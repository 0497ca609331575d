/*
 * Sorts the grid by likeness to a reference photograph, works out the factor that shows objects at
 * a common scale, and fills the sheet behind a card's badge. A likeness sort stores a score for
 * each neighbour and the spread of those scores, then reloads the grid; the wording on a card and
 * the hidden count are derived from that stored state without a new search. When there are no
 * neighbours but undescribed objects remain, the reference is parked in `pendingReference` and a
 * question is raised. `describeCollection` then works in the background, and its completion step
 * takes up the parked reference and sorts again.
 */
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/ObjectParts/CullingNote.h"
#include "TessarinCatalog/Pictures/Embeddings.h"
#include "TessarinUI/Kit/UiLog.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Background.h"
#include "TessarinUI/Model/Measure/AtScale.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"

#include <QStringList>
#include <algorithm>

namespace tessarin {

namespace {

// The search keeps every neighbour; the tightness then decides what the grid shows.
constexpr int everyNeighbour = 100000;

} // namespace

// The prefix keeps the two kinds of sheet apart: the measurements of object 12 give
// "measurements-12", while a note named "12" gives "note-12".
QString badgeSheetID(const BadgeSheet& sheet) {
    if (const auto* measurements = std::get_if<MeasurementsInfo>(&sheet))
        return "measurements-" + QString::number(measurements->objectID);
    return "note-" + std::get<NoteBadge>(sheet).name;
}

// One id stands for each row: a card gives its own, a group gives its first member's. A group
// without members gives none, so the result can be shorter than the grid's rows.
std::vector<qint64> SortModel::atScaleIDs() const {
    std::vector<qint64> ids;
    for (const GridRow& row : grid_.rows) {
        if (const ObjectCard* card = row.card())
            ids.push_back(card->id);
        else if (!row.group()->members.empty())
            ids.push_back(row.group()->members.front().id);
    }
    return ids;
}

// Empty unless clean view and at-scale are both on. Objects without usable scale information are
// left out of the sizes rather than failing the whole calculation.
std::optional<double> SortModel::scaleFactor() const {
    if (!sortView_.cleanView || !sortView_.atScale)
        return std::nullopt;
    std::vector<std::pair<double, double>> sizes;
    for (qint64 id : atScaleIDs()) {
        const auto found = sortView_.scaleInfo.find(id);
        if (found == sortView_.scaleInfo.end())
            continue;
        const ScaleInfo& info = found->second;
        // A missing, zero or negative scale is skipped here because the next step divides by it.
        if (!info.pxPerMm || *info.pxPerMm <= 0 || !info.boxW || !info.boxH)
            continue;
        // The box in pixels divided by pixels per millimetre gives millimetres: a box 600 wide at
        // 20 px/mm counts as 30 mm wide.
        sizes.emplace_back(*info.boxW / *info.pxPerMm, *info.boxH / *info.pxPerMm);
    }
    return AtScale::factor(sizes, grid_.tileSize);
}

// Ends in one of three ways: the grid is sorted, the user is asked to describe more objects, or a
// failure notice is shown. Errors thrown on the way become a notice too, so callers need not catch
// them.
void SortModel::sortByAppearance(qint64 reference) {
    const QString notDescribed =
        QStringLiteral("That picture could not be described, so it has nothing to compare");
    try {
        const Catalog& catalog = model_.library().catalog();
        SimilarResult found = findSimilar(catalog, reference, everyNeighbour);
        if (found.reason == SimilarResult::Reason::notDescribed) {
            // A reference without a description is described on the spot and the search is run
            // once more. A second `notDescribed` gives up, so this cannot loop.
            if (!describeObject(model_.library(), reference, false).ok) {
                notices().setFailure(notDescribed);
                return;
            }
            found = findSimilar(catalog, reference, everyNeighbour);
            if (found.reason == SimilarResult::Reason::notDescribed) {
                notices().setFailure(notDescribed);
                return;
            }
        }
        // Read after the reference may have been described above, so the undescribed count further
        // down is not taken from before that step.
        const Similarity::SimilarityStatus status = similarityStatus(catalog);
        set(Field::similarityStatus, sortView_.similarityStatus, std::optional(status));
        if (!found.neighbours.empty()) {
            SimilarState similar;
            similar.reference = reference;
            std::vector<double> scores;
            for (const Similarity::Neighbour& neighbour : found.neighbours) {
                similar.scores[neighbour.id] = neighbour.score;
                scores.push_back(neighbour.score);
            }
            // The spread is taken over all the neighbours found, including those the tightness
            // will hide, so a change of tightness can be judged against the same stored values.
            similar.spread = Similarity::scoreSpread(scores);
            similar.compared = found.compared;
            // The scores must be in place before the grid reloads, since the reload is what puts
            // the new order on show.
            setSimilar(similar);
            // A likeness sort starts in its natural direction. When the order was reversed,
            // switching that off takes the place of the explicit reload.
            if (sortView_.orderReversed)
                setOrderReversed(false);
            else
                reload();
            return;
        }
        // With no neighbours, the counts tell why: 40 objects of which 1 is described leaves 39 to
        // ask about, while 0 left means the catalog holds nothing else to compare.
        const int undescribed = status.objects - status.described;
        if (undescribed < 1) {
            notices().setFailure(QStringLiteral("There is nothing else in the catalog to compare this with"));
            return;
        }
        // Kept so that the completion step of `describeCollection` can resume this sort.
        sortView_.pendingReference = reference;
        setAskToDescribe(undescribed);
    } catch (const std::exception& error) {
        notices().setFailure("The pictures could not be compared: " + QString::fromUtf8(error.what()));
    }
}

void SortModel::setAskToDescribe(std::optional<int> count) {
    set(Field::askToDescribe, sortView_.askToDescribe, count);
}

// The question is put away even when a run is already going, but a second run is not started. An
// engaged `describing` value marks the run as under way, so it is set before the work begins and
// not at the first progress report.
void SortModel::describeCollection() {
    setAskToDescribe(std::nullopt);
    if (sortView_.describing)
        return;
    set(Field::describing, sortView_.describing, std::optional(DescribeProgress{}));
    // The worker shares ownership of the library, which therefore stays alive until the work is
    // done even if the model goes first. The `QPointer` turns null when this object is destroyed.
    std::shared_ptr<TessarinLibrary> library = model_.sharedLibrary();
    QPointer<QObject> self(this);
    runInBackground(
        this,
        [library, self, closed = model_.closed()] {
            try {
                const auto progress = [self](const DescribeProgress& done) {
                    // Progress comes from the worker and is handed back rather than written there.
                    // The check on `describing` drops a report that arrives after completion;
                    // storing it would mark a finished run as active and block the next one.
                    handBack(self, nullptr, [self, done] {
                        auto* sort = static_cast<SortModel*>(self.data());
                        if (sort->sortView_.describing)
                            sort->set(Field::describing, sort->sortView_.describing, std::optional(done));
                    });
                };
                // Each object is asked about before it is described: a closed model's describing ends
                // at the next object.
                describeAll(*library, false, progress, closed);
            } catch (const std::exception& error) {
                // Caught inside the worker so that the completion step still clears `describing`
                // and refreshes the status after a run that stopped early.
                qCWarning(uiLog) << "Describing the library stopped:" << error.what();
            }
        },
        [this] {
            set(Field::describing, sortView_.describing, std::optional<DescribeProgress>());
            // Stays empty if the read fails, and the empty value then replaces the earlier status.
            std::optional<Similarity::SimilarityStatus> status;
            try {
                status = similarityStatus(model_.library().catalog());
            } catch (const std::exception& error) {
                qCWarning(uiLog) << "The likeness status was not read:" << error.what();
            }
            set(Field::similarityStatus, sortView_.similarityStatus, status);
            // Taking the parked reference also clears it, so it is used once. It wins over a
            // likeness sort already on show; without one, the current sort is run again so that
            // newly described objects can join it. With neither, nothing is sorted.
            std::optional<qint64> reference = std::exchange(sortView_.pendingReference, std::nullopt);
            if (!reference && sortView_.similar)
                reference = sortView_.similar->reference;
            if (reference)
                sortByAppearance(*reference);
        });
}

// Empty when no likeness sort is active or the object has no score. The reference is answered
// before the score lookup, so it needs no score of its own.
std::optional<QString> SortModel::similarityNote(qint64 objectId) const {
    const auto& similar = sortView_.similar;
    if (!similar)
        return std::nullopt;
    if (objectId == similar->reference)
        return QStringLiteral("the one being matched");
    const auto score = similar->scores.find(objectId);
    if (score == similar->scores.end())
        return std::nullopt;
    switch (Similarity::standing(score->second, similar->spread)) {
    case Similarity::Standing::nearDuplicate:
        return QStringLiteral("nearly the same photograph");
    case Similarity::Standing::farAbove:
        return QStringLiteral("far more alike than the rest");
    case Similarity::Standing::above:
        return QStringLiteral("clearly more alike than the rest");
    case Similarity::Standing::aLittleAbove:
        return QStringLiteral("a little more alike than most");
    case Similarity::Standing::typical:
        return QStringLiteral("no more alike than the rest");
    }
    // Reached only by a standing outside the cases above; the switch has no default.
    return std::nullopt;
}

// Counts over the stored scores, not over the rows on show. With 120 scores of which 30 pass the
// current tightness, the result is 90 hidden out of 120.
std::optional<SortModel::Hidden> SortModel::similarHidden() const {
    const auto& similar = sortView_.similar;
    if (!similar)
        return std::nullopt;
    const int total = int(similar->scores.size());
    const int kept =
        int(std::count_if(similar->scores.begin(), similar->scores.end(), [&](const auto& entry) {
            return Similarity::passes(Similarity::standing(entry.second, similar->spread),
                                      sortView_.tightness);
        }));
    return Hidden{total - kept, total};
}

void SortModel::showMeasurements(qint64 objectId) {
    try {
        // An object without measurements leaves the current sheet as it is, as does a failed read.
        if (auto info = measurementsInfo(model_.library().catalog(), objectId))
            setBadgeSheet(BadgeSheet(std::move(*info)));
    } catch (const std::exception& error) {
        qCWarning(uiLog) << "The measurements were not read:" << error.what();
    }
}

void SortModel::showNote(qint64 objectId) {
    // The sheet needs the card's file name, so an object that is not among the grid's cards shows
    // nothing.
    const auto card = std::find_if(grid_.cards.begin(), grid_.cards.end(),
                                   [objectId](const ObjectCard& each) { return each.id == objectId; });
    if (card == grid_.cards.end())
        return;
    try {
        const std::vector<QString> texts = noteTexts(model_.library().catalog(), objectId);
        if (texts.empty())
            return;
        // Several notes become one text with a blank line between them.
        setBadgeSheet(
            BadgeSheet(NoteBadge{card->filename, QStringList(texts.begin(), texts.end()).join("\n\n")}));
    } catch (const std::exception& error) {
        qCWarning(uiLog) << "The notes were not read:" << error.what();
    }
}

void SortModel::setBadgeSheet(std::optional<BadgeSheet> sheet) {
    set(Field::badgeSheet, sortView_.badgeSheet, std::move(sheet));
}

} // namespace tessarin
