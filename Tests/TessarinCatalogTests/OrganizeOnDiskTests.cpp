/*
 * Copies the originals of a collection into a folder of its own on disk and checks the counts
 * returned, the files written and the folder's name. Each test makes a collection, writes files
 * below the photos folder and joins them to it with member, then runs organizeOnDisk on the shared
 * destination.
 */
#include "CatalogTestSupport.h"
#include "PhotoLibraryFixture.h"
#include "TessarinCatalog/Pictures/OrganizeOnDisk.h"

#include <QFile>
#include <QUuid>

using namespace tessarin;

namespace {

class OrganizeOnDisk : public test::PhotoLibrary {
protected:
    // Member initialisers run after the base fixture is constructed, so `dir` can already be used
    // here.
    QString destination = [this] {
        QDir().mkpath(dir.filePath("out"));
        return dir.filePath("out");
    }();

    void writeFile(const QString& path, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Writes rows only, so a member may name an original that is not on disk.
    qint64 member(qint64 folder, const QString& original) {
        const qint64 id = test::insertObject(catalog, QUuid::createUuid().toString(), "x", original);
        execute("INSERT INTO folder_members (folder_id, object_id) VALUES (?, ?)", {folder, id});
        return id;
    }
};

} // namespace

TEST_F(OrganizeOnDisk, OriginalsAreCopiedOnceAndNeverOverwritten) {
    const qint64 folder = library->newCollection(QStringLiteral("Trench 3/4: North"), std::nullopt);
    writeFile(photos + "/a/sherd.jpg", "first");
    writeFile(photos + "/b/sherd.jpg", "second");
    writeFile(photos + "/bead.jpg", "bead");
    member(folder, photos + "/a/sherd.jpg");
    member(folder, photos + "/b/sherd.jpg");
    member(folder, photos + "/offline.jpg");
    const qint64 trashed = member(folder, photos + "/bead.jpg");
    execute("UPDATE objects SET deleted_at = datetime('now') WHERE id = ?", {trashed});

    const QString target = destination + "/Trench 3-4- North";
    // One file is copied, the second sherd.jpg finds its name taken, and offline.jpg is not there.
    // The trashed bead counts nowhere.
    EXPECT_EQ(organizeOnDisk(*library, folder, destination), (OrganizeResult{1, 1, 1, target}));
    QFile copied(target + "/sherd.jpg");
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    EXPECT_EQ(copied.readAll(), QByteArray("first"));
    EXPECT_FALSE(QFileInfo::exists(target + "/bead.jpg"));
    // On a second run both sherds find the name taken, hence 0, 2, 1.
    EXPECT_EQ(organizeOnDisk(*library, folder, destination), (OrganizeResult{0, 2, 1, target}));
    // Originals are copied, not moved, so the catalogue still points at the first place.
    EXPECT_EQ(text("SELECT original_path FROM objects WHERE id = 1"), photos + "/a/sherd.jpg");
}

TEST_F(OrganizeOnDisk, CollectionNamesAlwaysMakeOneFolderInsideTheDestination) {
    // A slash, a colon and each leading dot become a dash, so "../escape" turns into "---escape";
    // a dot further in stays, as in "Ok.v2".
    const std::pair<const char*, const char*> names[] = {
        {"Trench 3/4: North", "Trench 3-4- North"},
        {".", "-"},
        {"..", "--"},
        {".hidden", "-hidden"},
        {"../escape", "---escape"},
        {"", "Collection"},
        {"Ok.v2", "Ok.v2"},
    };
    for (const auto& [name, folder] : names)
        EXPECT_EQ(organizedFolderName(QString::fromUtf8(name)), QString::fromUtf8(folder)) << name;

    const qint64 dots = library->newCollection(QStringLiteral(".."), std::nullopt);
    writeFile(photos + "/find.jpg", "find");
    member(dots, photos + "/find.jpg");
    const OrganizeResult result = organizeOnDisk(*library, dots, destination);
    EXPECT_EQ(result.copied, 1);
    EXPECT_TRUE(QFileInfo::exists(destination + "/--/find.jpg"));
    // `dir` is the parent of the destination, where a folder named ".." would have led.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("find.jpg")));
}

TEST_F(OrganizeOnDisk, ALinkInPlaceOfTheFolderIsRefused) {
    const qint64 folder = library->newCollection(QStringLiteral("Linked"), std::nullopt);
    writeFile(photos + "/find.jpg", "find");
    member(folder, photos + "/find.jpg");
    QDir().mkpath(dir.filePath("elsewhere"));
    // The link bears the very name the collection's folder would get, so copying through it would
    // write outside the destination.
    ASSERT_TRUE(QFile::link(dir.filePath("elsewhere"), destination + "/Linked"));
    EXPECT_THROW(organizeOnDisk(*library, folder, destination), FileError);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("elsewhere/find.jpg")));
}
