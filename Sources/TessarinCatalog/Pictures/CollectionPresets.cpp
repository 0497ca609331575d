/*
 * Works on a given set of objects in two ways: it stamps a folder's metadata preset into their
 * records, and it gathers their camera data and colours so that AngleGroups can propose which
 * belong together. Stamping runs inside one write; the suggestions need only a read and leave the
 * grouping itself until that read has ended.
 */
#include "TessarinCatalog/Pictures/CollectionPresets.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Collections/MetadataPresets.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCore/Chart/Colors.h"
#include "TessarinCore/Similarity/AngleGroups.h"

#include <map>
#include <numeric>

namespace tessarin {

int stampFolderPreset(const Catalog& catalog, const std::vector<qint64>& on, qint64 folderId) {
    return catalog.writer().write([&](Connection& db) {
        // The preset is read inside the same write that stamps it, so it cannot change in between.
        // The inner join gives no row for a folder without a preset.
        const FieldMap fields = FieldMaps::readFields(
            db.fetchValue(QStringLiteral("SELECT p.fields_json FROM folders f JOIN metadata_presets p "
                                         "ON p.id = f.preset_id WHERE f.id = ?"),
                          {folderId})
                .optText());
        const std::vector<int> written = stampFields(db, on, fields);
        // The counts are added up: {2, 0, 3} gives 5.
        return std::accumulate(written.begin(), written.end(), 0);
    });
}

std::vector<AngleGroup> angleSuggestions(const Catalog& catalog, const std::vector<qint64>& among) {
    if (among.empty())
        return {};
    // One question mark per id, so three ids give "?, ?, ?". Both queries below share this text
    // and args, so the two must keep the same length.
    QStringList marks;
    SqlArgs args;
    for (qint64 id : among) {
        marks << QStringLiteral("?");
        args.push_back(id);
    }
    const QString placeholders = marks.join(QStringLiteral(", "));
    const std::vector<AngleCandidate> candidates = catalog.writer().read([&](Connection& db) {
        std::map<qint64, QStringList> colors;
        // Sorting puts an object's bulk colours before its other ones, each in ord order, so every
        // colour list starts with the first bulk colour if there is one.
        for (const Row& row : db.fetchAll(QStringLiteral("SELECT object_id, r, g, b FROM object_colors WHERE "
                                                         "object_id IN (") +
                                              placeholders +
                                              QStringLiteral(")\n ORDER BY object_id, CASE role WHEN 'bulk' "
                                                             "THEN 0 ELSE 1 END, ord"),
                                          args))
            colors[row[0].toInt()] << Colors::hexOf(
                {int(row[1].toInt()), int(row[2].toInt()), int(row[3].toInt())});
        std::vector<AngleCandidate> list;
        for (const Row& row : db.fetchAll(
                 QStringLiteral("SELECT id, camera, width, height, captured_at FROM objects WHERE id IN (") +
                     placeholders + QStringLiteral(")"),
                 args)) {
            const qint64 id = row[0].toInt();
            // A NULL width or height stays none instead of turning into a size of 0.
            auto size = [](const SqlValue& v) -> std::optional<int> {
                return v.isNull() ? std::nullopt : std::optional<int>(int(v.toInt()));
            };
            // colors[id] makes an empty list for an object without colour rows, so such an object
            // still becomes a candidate.
            list.push_back({id, row[1].optText(), size(row[2]), size(row[3]), row[4].optText(), colors[id]});
        }
        return list;
    });
    return AngleGroups::angleGroups(candidates, AngleGroups::gapSeconds, AngleGroups::paletteAgreementFloor);
}

} // namespace tessarin
