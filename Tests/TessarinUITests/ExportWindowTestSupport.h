/*
 * Fills a library folder and its catalogue with ten finds, drawing the pictures in code so that no
 * image files are needed. `fill` handles each find in turn: it paints a picture, saves it with a
 * thumbnail, and writes the object's rows. It then builds the angle view, fragment group,
 * attachment and embargo from the collected ids. Those later steps pick objects by their position
 * in `ids`, so the order of the `finds` table matters. The named fields stay 0 or empty until
 * `fill` has run.
 */
#pragma once

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/CollectionManagement/Embargoes.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/ObjectParts/Attachments.h"
#include "TessarinCatalog/Objects/AngleGrouping.h"
#include "TessarinCatalog/Objects/FragmentGroups.h"
#include "TessarinCatalog/Objects/RecordValues.h"
#include "TestClock.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace tessarin::test {

// A library of finds with real photographs, records, angle views, a fragment group, an attachment
// and an embargo, as a museum's export would start from, on a day the embargo has years to run.
struct ExportLibraryFixture {
    struct Find {
        QString file;
        QString title;
        QColor color;
        bool licensed;
    };

    TestClock clock{noonOn(2027, 7, 1)};
    // Filled in the order of `finds`: ids[0] is the amphora handle, ids[9] the oil lamp's base.
    // `fill` appends here and reads fixed positions, so after a second call on the same fixture
    // ids[1] would still name an object of the first.
    std::vector<qint64> ids;
    qint64 withAngles = 0;
    qint64 withAttachment = 0;
    qint64 embargoed = 0;
    std::vector<qint64> sherds;

    // The seed shifts the outline's points so that the finds differ in shape as well as colour:
    // seed 0 starts at x 180, seed 9 at x 261. The last curve returns to the starting point, which
    // closes the body.
    static QImage photograph(const QColor& color, int seed) {
        QImage picture(900, 600, QImage::Format_RGB32);
        picture.fill(QColor(236, 233, 226));
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath body;
        body.moveTo(180 + seed * 9, 170);
        body.cubicTo(380, 60 + seed * 7, 640, 90, 730 - seed * 5, 250);
        body.cubicTo(760, 420, 520, 520 - seed * 6, 300, 470);
        body.cubicTo(150, 430, 120, 280, 180 + seed * 9, 170);
        painter.setPen(QPen(color.darker(160), 5));
        painter.setBrush(color);
        painter.drawPath(body);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(20, 20, 20));
        painter.drawRect(60, 540, 200, 14);
        return picture;
    }

    // Writes the photographs into `photos` and catalogues them in `library`.
    void fill(const TessarinLibrary& library, const QString& photos) {
        // Inserting or moving a row shifts the positions used after the loop. The fibula alone is
        // unlicensed, which leaves one record without dc:rights.
        const std::vector<Find> finds = {
            {"amphora-handle.jpg", "Amphora handle, stamped", QColor("#A0522D"), true},
            {"oil-lamp.jpg", "Oil lamp with volute nozzle", QColor("#C9A66B"), true},
            {"coin-denarius.jpg", "Denarius of Hadrian", QColor("#9FA3A8"), true},
            {"fibula.jpg", "Bronze bow fibula", QColor("#8C6A3C"), false},
            {"krater-sherd-1.jpg", "Krater sherd, rim", QColor("#B5653A"), true},
            {"krater-sherd-2.jpg", "Krater sherd, body", QColor("#B86B40"), true},
            {"loom-weight.jpg", "Pyramidal loom weight", QColor("#8A7F6E"), true},
            {"glass-bead.jpg", "Blue glass bead", QColor("#3C6E9C"), true},
            {"oil-lamp-side.jpg", "Oil lamp, side", QColor("#C9A66B"), true},
            {"oil-lamp-base.jpg", "Oil lamp, base", QColor("#BFA060"), true},
        };
        QDir().mkpath(photos);
        // QImage::save does not create missing folders, so both have to exist before the loop.
        QDir(library.root()).mkpath("derivatives");
        const Catalog& catalog = library.catalog();
        int seed = 0;
        for (const Find& find : finds) {
            const QImage picture = photograph(find.color, seed);
            const QString original = photos + "/" + find.file;
            picture.save(original, "JPEG", 92);
            // Stored relative to the library's root and made absolute just for saving, for example
            // derivatives/fibula.jpg-thumb.jpg. At 360 by 240 the thumbnail has the picture's own
            // 3:2 shape.
            const QString thumb = "derivatives/" + find.file + "-thumb.jpg";
            picture.scaled(360, 240, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                .save(QDir(library.root()).filePath(thumb), "JPEG", 90);
            const qint64 id = catalog.writer().write([&](Connection& db) {
                // The 900 and 600 in the statement repeat the size `photograph` paints; change
                // them together.
                db.execute(QStringLiteral(
                               "INSERT INTO objects (uid, sha256, original_path, filename, width, height, "
                               "created_at) VALUES (?, ?, ?, ?, 900, 600, datetime('now'))"),
                           {"TS-" + QString::number(1041 + seed), "sha-" + find.file, original, find.file});
                // Read before the next insert, which would replace it with the derivative's row
                // id.
                const qint64 object = db.lastInsertRowId();
                db.execute(
                    QStringLiteral("INSERT INTO derivatives (object_id, kind, path) VALUES (?, 'thumb', ?)"),
                    {object, thumb});
                setMetadata(db, object, "dc:title", find.title);
                setMetadata(db, object, "inventory_no", "TS-" + QString::number(1041 + seed));
                setMetadata(db, object, "material", "ceramic");
                setMetadata(db, object, "site", "Tell Sabi Abyad");
                if (find.licensed)
                    setMetadata(db, object, "dc:rights", "CC BY 4.0");
                return object;
            });
            ids.push_back(id);
            ++seed;
        }
        withAngles = ids[1];
        // The lamp, its side and its base, with the lamp itself passed as the hero.
        groupAsAngles(catalog, {ids[1], ids[8], ids[9]}, ids[1]);
        sherds = {ids[4], ids[5]};
        setGroupName(catalog, linkFragments(catalog, sherds), "Krater, two sherds");
        withAttachment = ids[0];
        const QString note = photos + "/stamp-reading.txt";
        QFile file(note);
        file.open(QIODevice::WriteOnly);
        file.write("Stamp: M. AEMILI, retrograde.\n");
        // Closing flushes the text to disk before the file is attached.
        file.close();
        addAttachments(library, withAttachment, {note});
        embargoed = ids[2];
        setEmbargo(catalog, embargoed, QString("2031-06-30"));
    }
};

} // namespace tessarin::test
