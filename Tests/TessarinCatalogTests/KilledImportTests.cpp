// An import may be killed at any moment (kill -9): at none does a picture file lie in the library
// without a committed row naming it. The pictures made ahead of their rows wait in the run's staging
// folder, which the next opening of the library settles.
#include "PhotoLibraryFixture.h"
#include "TessarinCatalog/Library/ImportStaging.h"

#include <QDirIterator>
#include <QSet>
#include <QUuid>

using namespace tessarin;

namespace {

class KilledImport : public test::PhotoLibrary {
protected:
    // Every picture file under the library's derivatives folder, relative to the root.
    QSet<QString> derivativeFiles() {
        QSet<QString> files;
        const QString root = library->root();
        QDirIterator found(root + "/derivatives", QDir::Files | QDir::Hidden);
        while (found.hasNext())
            files.insert(found.next().mid(root.size() + 1));
        return files;
    }

    QSet<QString> namedByRows() {
        QSet<QString> named;
        catalog.writer().read([&](Connection& db) {
            for (const SqlValue& path : db.fetchColumn("SELECT path FROM derivatives"))
                named.insert(path.toText());
        });
        return named;
    }
};

} // namespace

// Between any two files of a run that makes pictures ahead on several workers, the library's
// pictures are exactly those its rows name; what the run made ahead is elsewhere.
TEST_F(KilledImport, NoPictureLiesInTheLibraryBeforeItsRowIsCommitted) {
    QStringList files;
    for (int k = 0; k < 24; ++k)
        files << photo(QString("find-%1.jpg").arg(k), test::drawScene(unsigned(k + 1), 900, 700));
    int looks = 0;
    int stray = 0;
    const ImportResult result = importFiles(
        *library, files, std::nullopt,
        [&](const ImportProgress&) {
            ++looks;
            const QSet<QString> unnamed = derivativeFiles() - namedByRows();
            stray += int(unnamed.size());
        },
        {}, 4);
    EXPECT_EQ(result.progress.imported, 24);
    EXPECT_GT(looks, 24);
    EXPECT_EQ(stray, 0) << "pictures were in the library without their rows";
    EXPECT_EQ(derivativeFiles(), namedByRows());
    EXPECT_EQ(namedByRows().size(), 48);
    EXPECT_FALSE(QFileInfo::exists(library->root() + "/" + ImportStaging::folderName))
        << "the run's staging folder goes when it ends";
}

// What a killed run left in its staging folder: the next opening keeps the pictures whose rows were
// committed (killed between the commit and the move) and deletes the rest.
TEST_F(KilledImport, OpeningTheLibrarySettlesWhatAKilledRunStaged) {
    const qint64 id = importOne(photo("find.jpg", test::drawScene(3, 400, 300)));
    ASSERT_NE(id, 0);
    const QString root = library->root();
    const QString run =
        root + "/" + ImportStaging::folderName + "/" + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QDir().mkpath(run + "/derivatives");
    // The object's preview moved back into staging, as if the run died before putting it in place.
    const QString preview =
        text("SELECT path FROM derivatives WHERE object_id = ? AND kind = 'preview'", {id});
    ASSERT_TRUE(QFile::rename(root + "/" + preview, run + "/" + preview));
    for (const char* orphan : {"derivatives/ahead_preview.jpg", "derivatives/ahead_thumb.jpg"}) {
        QFile file(run + "/" + orphan);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("made ahead of a row that never came");
    }

    const std::shared_ptr<TessarinLibrary> reopened = TessarinLibrary::open(root, false);
    EXPECT_TRUE(QFileInfo::exists(root + "/" + preview));
    EXPECT_EQ(derivativeFiles(), namedByRows());
    EXPECT_FALSE(QFileInfo::exists(root + "/" + ImportStaging::folderName));
}
