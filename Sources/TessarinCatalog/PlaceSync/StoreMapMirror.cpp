/*
 * Compares the local place tree with a shared map and can remove the places missing from a given
 * set. Places are matched by uid, never by name, and texts go through canonical before they are
 * compared. placeMapForSharing gives the list that the fingerprint is computed from,
 * whatTheMapWouldDo only reports differences, and mirrorPlaces is the one function here that
 * changes the catalogue.
 */
#include "TessarinCatalog/PlaceSync/StoreMapMirror.h"

#include "TessarinCatalog/PlaceSync/StoreMapWire.h"
#include "TessarinCatalog/Places/PlaceEdits.h"
#include "TessarinCatalog/Places/PlaceImport.h"
#include "TessarinCatalog/Places/PlaceMoves.h"
#include "TessarinCatalog/StorePlaces/Places.h"

#include <QCryptographicHash>
#include <algorithm>
#include <map>

namespace tessarin {

namespace {

// Names and uids match under canonical equivalence.
QString canonical(const QString& text) {
    // An "é" stored as one character and one stored as "e" with a combining accent become equal.
    return text.normalized(QString::NormalizationForm_C);
}

} // namespace

// Places found only here are added after the test for an empty list, since they are no change:
// three of them alone give "nothing to change, 3 only on this computer".
QString PlaceMapDifference::words() const {
    QStringList parts;
    if (!added.empty())
        parts << QString::number(added.size()) + QStringLiteral(" new");
    if (!renamed.empty())
        parts << QString::number(renamed.size()) + QStringLiteral(" renamed");
    if (!moved.empty())
        parts << QString::number(moved.size()) + QStringLiteral(" moved");
    if (parts.isEmpty())
        parts << QStringLiteral("nothing to change");
    if (!onlyHere.empty())
        parts << QString::number(onlyHere.size()) + QStringLiteral(" only on this computer");
    return parts.join(QStringLiteral(", "));
}

std::vector<PlaceImport> placeMapForSharing(const Catalog& catalog) {
    const std::vector<Place> tree = places(catalog);
    // The uids are collected first, so a parent is found wherever it stands in the list. A parent
    // id without a place is passed on as no parent.
    std::map<qint64, QString> uids;
    for (const Place& place : tree)
        uids[place.id] = place.uid;
    std::vector<PlaceImport> list;
    list.reserve(tree.size());
    for (const Place& place : tree) {
        std::optional<QString> parent;
        if (place.parentID)
            if (const auto found = uids.find(*place.parentID); found != uids.end())
                parent = found->second;
        list.push_back({place.uid, place.number, place.name, parent});
    }
    return list;
}

// Each place becomes a line such as "a1|3|Regal|b2", and the lines are sorted, so the order of the
// list has no effect. Any change to the fields, the separator or the normalisation changes the
// fingerprint of an unchanged map.
QString placeMapFingerprint(const std::vector<PlaceImport>& list) {
    std::vector<QByteArray> lines;
    lines.reserve(list.size());
    for (const PlaceImport& place : list)
        lines.push_back(canonical(place.uid + QLatin1Char('|') + QString::number(place.number) +
                                  QLatin1Char('|') + place.name + QLatin1Char('|') +
                                  place.parentUID.value_or(QString()))
                            .toUtf8());
    // UTF-8 byte order is the order of the Unicode scalar values.
    std::sort(lines.begin(), lines.end());
    QByteArray text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            text += '\n';
        text += lines[i];
    }
    return QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex());
}

QString placeMapFingerprint(const Catalog& catalog) {
    return placeMapFingerprint(placeMapForSharing(catalog));
}

PlaceMapDifference whatTheMapWouldDo(const Catalog& catalog, const std::vector<SharedPlace>& map) {
    const std::vector<Place> tree = places(catalog);
    // Both maps point into `tree`, which must not change while they are in use.
    std::map<QString, const Place*> byUid;
    std::map<qint64, const Place*> byId;
    for (const Place& place : tree) {
        byUid[canonical(place.uid)] = &place;
        byId[place.id] = &place;
    }
    PlaceMapDifference difference;
    std::set<QString> theirs;
    for (const SharedPlace& shared : map) {
        theirs.insert(canonical(shared.uid));
        const auto local = byUid.find(canonical(shared.uid));
        if (local == byUid.end()) {
            difference.added.push_back(shared.name);
            continue;
        }
        const Place& here = *local->second;
        // Name and parent are checked separately, so one place can be counted as renamed and as
        // moved.
        if (canonical(here.name) != canonical(shared.name))
            difference.renamed.push_back({here.name, shared.name});
        std::optional<QString> localParent;
        if (here.parentID)
            if (const auto parent = byId.find(*here.parentID); parent != byId.end())
                localParent = canonical(parent->second->uid);
        // Two places without a parent are equal here, while a parent on one side only counts as a
        // move.
        const std::optional<QString> theirParent =
            shared.parentUid ? std::optional<QString>(canonical(*shared.parentUid)) : std::nullopt;
        if (localParent != theirParent)
            difference.moved.push_back(shared.name);
    }
    for (const Place& place : tree)
        if (!theirs.count(canonical(place.uid)))
            difference.onlyHere.push_back(place.name);
    return difference;
}

// Tries to remove each place whose uid is not in `keeping`; an empty set therefore tries the whole
// tree. The result's `kept` names only the places that were refused, not those the set protects.
PlaceMirrorResult mirrorPlaces(const Catalog& catalog, const std::set<QString>& keeping) {
    std::set<QString> kept;
    for (const QString& uid : keeping)
        kept.insert(canonical(uid));
    std::vector<Place> tree = places(catalog);
    // Children before their parents, so a place emptied here can go too.
    std::stable_sort(tree.begin(), tree.end(),
                     [](const Place& a, const Place& b) { return a.depth > b.depth; });
    PlaceMirrorResult result;
    for (const Place& place : tree) {
        if (kept.count(canonical(place.uid)))
            continue;
        try {
            removePlace(catalog, place.id);
            result.removed.push_back(place.name);
        } catch (const PlaceError& refused) {
            // A place that still holds something is reported and the run goes on. Another error
            // ends the run, and the caller then gets no list of what was already removed.
            if (refused.kind() != PlaceError::Case::notEmpty)
                throw;
            result.kept.push_back(place.name);
        }
    }
    return result;
}

} // namespace tessarin
