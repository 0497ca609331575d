/*
 * Answers what a recorded change still leaves in effect by reversing it in memory. Values, places
 * and folder members are read from the catalogue at first need and then cached; the helpers hand
 * out references into those caches, and takeBack writes the reversed state through them. One trial
 * therefore has to be given changes from newest to oldest, while standingOf weighs a single change
 * on a trial of its own.
 */
#include "TessarinUI/Model/AiAdmin/AIChangeStanding.h"

#include "TessarinCatalog/Collections/FolderCards.h"
#include "TessarinCatalog/Objects/RecordValues.h"
#include "TessarinCatalog/StorePlaces/Places.h"

namespace tessarin {

QString& AIChangeTrial::value(const QString& field, qint64 id) {
    const auto key = std::make_pair(field, id);
    auto found = values_.find(key);
    // An object missing from the read gets the empty text, the same value readValues stores for
    // it.
    if (found == values_.end())
        found = values_.emplace(key, metadataValue(catalog_, field, {id})[id]).first;
    return found->second;
}

void AIChangeTrial::readValues(const QString& field, const std::vector<qint64>& ids) {
    std::vector<qint64> unread;
    for (qint64 id : ids)
        if (!values_.contains(std::make_pair(field, id)))
            unread.push_back(id);
    if (unread.empty())
        return;
    const std::map<qint64, QString> read = metadataValue(catalog_, field, unread);
    for (qint64 id : unread) {
        const auto found = read.find(id);
        values_.emplace(std::make_pair(field, id), found == read.end() ? QString() : found->second);
    }
}

std::optional<qint64>& AIChangeTrial::place(qint64 id) {
    // All places are read once, on first use; reading again would wipe out the moves already
    // reversed here.
    if (!places_) {
        places_.emplace();
        // A move stands while no other was recorded after it, even one dated earlier.
        for (const auto& [object, at] : currentPlaces(catalog_, LocationOrder::byRecording))
            (*places_)[object] = at;
    }
    return (*places_)[id];
}

std::set<qint64>& AIChangeTrial::members(qint64 folder) {
    auto found = members_.find(folder);
    if (found == members_.end()) {
        const std::vector<qint64> live = liveMembers(catalog_, folder);
        found = members_.emplace(folder, std::set<qint64>(live.begin(), live.end())).first;
    }
    return found->second;
}

AIChangeStanding AIChangeTrial::takeBack(const AIChange& change, const std::set<qint64>* only) {
    const auto weighed = [only](qint64 id) { return !only || only->contains(id); };
    AIChangeStanding result;
    if (const auto* metadata = std::get_if<AIChange::Metadata>(&change.kind)) {
        std::vector<qint64> ids;
        // Walks the smaller side; both are sorted by id, so the result has the same order either
        // way.
        if (only && only->size() < metadata->before.size()) {
            for (qint64 id : *only)
                if (metadata->before.contains(id))
                    ids.push_back(id);
        } else {
            for (const auto& [id, before] : metadata->before)
                if (weighed(id))
                    ids.push_back(id);
        }
        // Filling the cache first spares value one catalogue read per object in the loop below.
        readValues(metadata->field, ids);
        for (const qint64 id : ids) {
            const QString& before = metadata->before.at(id);
            QString& current = value(metadata->field, id);
            // Holding what the change found (an Undo took it back, or it wrote what was there), the
            // object has nothing to put back.
            if (current == before)
                continue;
            // With before "oak" and after "ash", a current "ash" stands and becomes "oak", while
            // "elm" counts as changed since. An object without an after value stands whatever else
            // it holds now.
            const auto left = metadata->after.find(id);
            if (left == metadata->after.end() || current == left->second) {
                result.standing.push_back(id);
                current = before;
            } else {
                result.changedSince.push_back(id);
            }
        }
    } else if (const auto* added = std::get_if<AIChange::AddedToCollection>(&change.kind)) {
        std::set<qint64>& inside = members(added->folder);
        // erase reports whether the object was still inside, so one removed since, or listed
        // twice, is not counted again.
        for (qint64 id : added->objects)
            if (weighed(id) && inside.erase(id))
                result.standing.push_back(id);
    } else if (const auto* moved = std::get_if<AIChange::MovedToPlace>(&change.kind)) {
        for (const auto& [id, before] : moved->before) {
            if (!weighed(id))
                continue;
            std::optional<qint64>& current = place(id);
            if (current == before)
                continue;
            if (current == moved->to) {
                result.standing.push_back(id);
                // An object that stood nowhere stays where it was put.
                if (before)
                    current = before;
            } else {
                result.changedSince.push_back(id);
            }
        }
    } else if (const auto* published = std::get_if<AIChange::Published>(&change.kind)) {
        // Neither a publication nor an entry can be changed back by the user's Undo.
        result.standing = published->objects;
        result.inEffect = true;
    } else {
        // A procedure entry names no objects, so standing stays empty and the flag has to be set
        // here.
        result.inEffect = true;
    }
    result.inEffect = result.inEffect || !result.standing.empty();
    return result;
}

AIChangeStanding standingOf(const Catalog& catalog, const AIChange& change) {
    return AIChangeTrial(catalog).takeBack(change);
}

} // namespace tessarin
