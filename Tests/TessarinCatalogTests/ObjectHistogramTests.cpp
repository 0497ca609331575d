#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/Pictures/ObjectHistogram.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

using namespace tessarin;

namespace {

TEST(ObjectHistogram, CountsTheBestPictureAndGivesNothingWithoutOne) {
    QTemporaryDir dir;
    const auto library = TessarinLibrary::open(dir.filePath("lib"), true);
    const auto add = [&](const QString& name) {
        return library->catalog().writer().write([&](Connection& db) {
            db.execute("INSERT INTO objects (uid, sha256, original_path, filename) VALUES (?, ?, ?, ?)",
                       {name, name, "/nowhere/" + name, name});
            return db.lastInsertRowId();
        });
    };
    const qint64 drawn = add("white.jpg");
    const qint64 missing = add("gone.jpg");
    QDir(library->root()).mkpath("derivatives");
    QImage picture(1200, 600, QImage::Format_RGB32);
    picture.fill(Qt::white);
    ASSERT_TRUE(picture.save(library->root() + "/derivatives/white-preview.png"));
    library->catalog().writer().write([&](Connection& db) {
        db.execute(
            "INSERT INTO derivatives (object_id, kind, path) VALUES (?, 'preview', ?), (?, 'preview', ?)",
            {drawn, "derivatives/white-preview.png", missing, "derivatives/gone.png"});
    });

    const auto counts = objectHistogram(*library, drawn);
    ASSERT_TRUE(counts);
    EXPECT_EQ(counts->counted, 900 * 450) << "read as a thumbnail of at most 900 pixels";
    EXPECT_DOUBLE_EQ(counts->whiteShare(), 1);
    EXPECT_FALSE(objectHistogram(*library, missing));
    EXPECT_FALSE(objectHistogram(*library, 999));
}

} // namespace
