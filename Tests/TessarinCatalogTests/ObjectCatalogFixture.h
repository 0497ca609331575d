/*
 * Builds a catalogue in memory that a test fills row by row through SQL, so that the queries under
 * test run on known values. Writes go through the catalogue's writer, and the helpers that insert
 * objects and reference cards return the new row's id, which the other helpers take to change,
 * calibrate or trash that object. An object therefore has to be added before the rest can refer to
 * it. GoogleTest makes a new fixture for each test, so rows do not carry over.
 */
#pragma once

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Objects/CardQuery.h"

#include <gtest/gtest.h>

#include <QString>
#include <memory>

// A card query in an order, with a search and a least rating.
inline tessarin::CardQuery cardQuery(tessarin::CardQuery::Order order, const QString& search = {},
                                     int minRating = 0) {
    tessarin::CardQuery query;
    query.order = order;
    query.search = search;
    query.minRating = minRating;
    return query;
}

// A small catalogue in memory, filled by SQL, for the object catalogue's queries.
class ObjectCatalogTest : public ::testing::Test {
protected:
    std::unique_ptr<tessarin::Catalog> catalog = tessarin::Catalog::inMemory();

    void sql(const QString& statement, const tessarin::SqlArgs& args = {}) {
        catalog->writer().write([&](tessarin::Connection& db) { db.execute(statement, args); });
    }

    tessarin::SqlValue value(const QString& statement, const tessarin::SqlArgs& args = {}) {
        return catalog->writer().read(
            [&](tessarin::Connection& db) { return db.fetchValue(statement, args); });
    }

    // A live top-level object imported at the given time ("2024-05-01 10:00:00").
    qint64 addObject(const QString& filename,
                     const QString& createdAt = QStringLiteral("2024-01-01 00:00:00"),
                     const QString& path = {}) {
        const QString original = path.isEmpty() ? "/photos/" + filename : path;
        // The insert and the reading of its row id share one write, so the id is this row's. The
        // uid and hash come from the filename: "a.jpg" gives "uid-a.jpg" and "sha-a.jpg", so two
        // objects of one name would share both.
        return catalog->writer().write([&](tessarin::Connection& db) {
            db.execute(
                QStringLiteral("INSERT INTO objects (uid, sha256, original_path, filename, created_at) "
                               "VALUES (?, ?, ?, ?, ?)"),
                {"uid-" + filename, "sha-" + filename, original, filename, createdAt});
            return db.lastInsertRowId();
        });
    }

    void setColumn(qint64 id, const QString& column, const tessarin::SqlValue& v) {
        // The column name is joined into the text because SQL parameters stand for values, not for
        // identifiers.
        sql("UPDATE objects SET " + column + " = ? WHERE id = ?", {v, id});
    }

    void trash(qint64 id) { setColumn(id, "deleted_at", QStringLiteral("2024-06-01 00:00:00")); }

    void calibrate(qint64 id, double pxPerMm, bool valid = true,
                   const QString& createdAt = "2024-01-01 00:00:00", const QString& refType = "scale-bar",
                   const tessarin::SqlValue& coords = {}) {
        // The reference stays at 100 pixels for 10 mm whatever pxPerMm is; px_per_mm is stored as
        // given, not derived from it.
        sql("INSERT INTO calibrations (object_id, px_per_mm, ref_type, ref_pixel_length, ref_real_mm, "
            "ref_coords_json, is_metric_valid, created_at) VALUES (?, ?, ?, 100, 10, ?, ?, ?)",
            {id, pxPerMm, refType, coords, valid, createdAt});
    }

    qint64 addReferenceCard(const QString& name, const tessarin::SqlValue& sessionDate, qint64 sourceObject) {
        return catalog->writer().write([&](tessarin::Connection& db) {
            db.execute(
                QStringLiteral("INSERT INTO reference_cards (name, session_date, source_object_id, found, "
                               "squares_json, gain, lift, balance_r, balance_g, balance_b) "
                               "VALUES (?, ?, ?, 'vision', '[]', 1, 0, 1, 1, 1)"),
                {name, sessionDate, sourceObject});
            return db.lastInsertRowId();
        });
    }
};
