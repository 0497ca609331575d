/*
 * Gives tests a real library on disk plus helpers to write pictures, import them and look at the
 * result with plain SQL. Pictures go from `photo` through `import` into the library, and `value`,
 * `text` and `derivative` then read back what was recorded. All SQL runs through the catalogue's
 * writer.
 */
#pragma once

#include "Pictures/PictureFixtures.h"
#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Import/PhotoImport.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

namespace tessarin::test {

// An empty library in a temporary folder, with a folder beside it for the photographs to import.
class PhotoLibrary : public ::testing::Test {
protected:
    // The members depend on their order of declaration: `photos` and `library` take paths from
    // `dir`, and `catalog` refers into `library`. Destruction runs in reverse, so the library goes
    // before its folder is removed.
    QTemporaryDir dir;
    QString photos = [this] {
        QDir().mkpath(dir.filePath("photos"));
        return dir.filePath("photos");
    }();
    std::shared_ptr<TessarinLibrary> library = TessarinLibrary::open(dir.filePath("library"), true);
    const Catalog& catalog = library->catalog();

    QString photo(const QString& name, const vips::VImage& image, int orientation = 1) {
        const QString path = photos + "/" + name;
        savePicture(image, path, orientation);
        return path;
    }

    qint64 value(const QString& sql, const SqlArgs& args = {}) {
        return catalog.writer().read([&](Connection& db) { return db.fetchValue(sql, args).toInt(); });
    }

    QString text(const QString& sql, const SqlArgs& args = {}) {
        return catalog.writer().read([&](Connection& db) { return db.fetchValue(sql, args).toText(); });
    }

    void execute(const QString& sql, const SqlArgs& args = {}) {
        catalog.writer().write([&](Connection& db) { db.execute(sql, args); });
    }

    ImportResult import(const QStringList& files, std::optional<qint64> into = std::nullopt) {
        return importFiles(*library, files, into);
    }

    // Uses EXPECT because ASSERT cannot be used in a function that returns a value. An import that
    // yields nothing therefore fails the test but still returns 0.
    qint64 importOne(const QString& file) {
        const ImportResult result = import({file});
        EXPECT_EQ(result.importedIDs.size(), 1u);
        return result.importedIDs.empty() ? 0 : result.importedIDs.front();
    }

    QString derivative(qint64 id, const char* kind) {
        return library->url(text(
            "SELECT path FROM derivatives WHERE object_id = ? AND kind = ? ORDER BY id DESC", {id, kind}));
    }
};

} // namespace tessarin::test
