/*
 * Checks how the library's folder is settled and how a change of folder is recorded. The
 * environment comes first, then the folder stored in the settings if it holds a library, then the
 * default under the home folder. The tests pass in both the environment map and a settings object
 * kept in a temporary file, so every answer follows from what the test set. Choosing a folder
 * writes to those settings, and a requested move waits there until it is performed.
 */
#include "TessarinCatalog/Library/LibraryLocation.h"
#include "TessarinCore/Settings/UserDefaults.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace tessarin;
namespace LL = tessarin::LibraryLocation;

namespace {

// Makes an empty file and the folders above it. An empty file is enough for these tests, which go
// by a file's name and not its content.
void touch(const QString& path) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

class LibraryLocationTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Declared after the temporary folder because its path is built from it; members are
    // initialised in the order of declaration.
    UserDefaults defaults{dir.filePath("defaults.ini")};
    QString folder(const QString& name) {
        QDir().mkpath(dir.filePath(name));
        return dir.filePath(name);
    }
};

} // namespace

TEST_F(LibraryLocationTest, OwnedNamesAreTheCatalogueItsCompanionsTheFoldersAndLastTheMarker) {
    // The order is part of the check, with the marker last. The catalogue and its two companions
    // make 3 names, the folders 8, then come the staging folder and the marker: 13 in all. The
    // staging folder is not among the 8 that the next check counts.
    const QStringList expected{"tessarin-v1-catalog.sqlite",
                               "tessarin-v1-catalog.sqlite-wal",
                               "tessarin-v1-catalog.sqlite-shm",
                               "derivatives",
                               "attachments",
                               "masters",
                               "reference-cards",
                               "canvas-backgrounds",
                               "Schemas",
                               "catalog-backups",
                               "From the archive",
                               ".tessarin-import-staging",
                               "tessarin-library.json"};
    EXPECT_EQ(LL::ownedNames(), expected);
    EXPECT_EQ(LL::Folder::all().size(), 8);
}

TEST_F(LibraryLocationTest, EnvironmentPinsTheLibraryEvenWithoutACatalogue) {
    const QString pinned = folder("pinned");
    // A second folder is stored as the choice to show that the environment wins over it. Neither
    // folder holds a library.
    defaults.setValue(LL::pathKey, folder("chosen"));
    const QMap<QString, QString> env{{"TESSARIN_LIBRARY", pinned}};
    EXPECT_EQ(LL::root(env, defaults), pinned);
    EXPECT_FALSE(LL::chosenIsMissing(env, defaults));
    // A variable set to empty text counts as not set.
    EXPECT_FALSE(LL::environmentRoot({{"TESSARIN_LIBRARY", ""}}));
}

TEST_F(LibraryLocationTest, ChosenFolderCountsOnlyWhenItHoldsALibrary) {
    const QString chosen = folder("chosen");
    defaults.setValue(LL::pathKey, chosen);
    // While the chosen folder holds no library, the default is used and the choice is reported as
    // missing, so the two answers change together once the marker is there.
    EXPECT_EQ(LL::root({}, defaults), LL::defaultRoot());
    EXPECT_TRUE(LL::chosenIsMissing({}, defaults));

    touch(chosen + "/tessarin-library.json");
    EXPECT_TRUE(LL::holdsLibrary(chosen));
    EXPECT_EQ(LL::root({}, defaults), chosen);
    EXPECT_FALSE(LL::chosenIsMissing({}, defaults));

    // An empty choice and an absent one both mean that nothing was chosen, so nothing can be
    // missing.
    defaults.setValue(LL::pathKey, QString());
    EXPECT_FALSE(LL::chosenIsMissing({}, defaults));
    defaults.remove(LL::pathKey);
    EXPECT_FALSE(LL::chosenIsMissing({}, defaults));
}

TEST_F(LibraryLocationTest, DefaultRootIsUnderTheHomeFolder) {
    EXPECT_EQ(LL::defaultRoot(), QDir::homePath() + "/Projects/TESSARIN Library");
}

TEST_F(LibraryLocationTest, ChoosingTheDefaultFolderBySomeOtherSpellingClearsTheChoice) {
    // The default folder must exist, or the link made to it below could not be resolved back to
    // it.
    QDir().mkpath(LL::defaultRoot());
    const QString link = folder("links") + "/default";
    ASSERT_TRUE(QFile::link(LL::defaultRoot(), link));
    for (const QString& spelling : {LL::defaultRoot() + "/", link, LL::defaultRoot() + "/./"}) {
        // A choice is stored anew in each round, so its absence afterwards shows that this
        // spelling cleared it.
        defaults.setValue(LL::pathKey, "/somewhere");
        LL::setChosen(spelling, defaults);
        EXPECT_FALSE(defaults.contains(LL::pathKey)) << spelling.toStdString();
    }
    // Any other folder is stored with its path tidied, even though it does not exist yet:
    // "other/./lib/" becomes "other/lib".
    LL::setChosen(dir.filePath("other/./lib/"), defaults);
    EXPECT_EQ(defaults.text(LL::pathKey), dir.filePath("other/lib"));
}

TEST_F(LibraryLocationTest, ChoiceTellsCurrentOtherLibraryAndEmptyFolderApart) {
    const QString current = folder("current");
    const QString link = dir.filePath("current-link");
    ASSERT_TRUE(QFile::link(current, link));
    // The first spelling needs only tidying, but the second is a link that has to be followed to
    // be recognised as the current folder.
    EXPECT_EQ(LL::choice(current + "/./", current), LL::Choice::alreadyHere);
    EXPECT_EQ(LL::choice(link, current), LL::Choice::alreadyHere);
    const QString other = folder("other");
    // The catalogue's file alone marks a library, without the marker file.
    touch(other + "/tessarin-v1-catalog.sqlite");
    EXPECT_EQ(LL::choice(other, current), LL::Choice::open);
    EXPECT_EQ(LL::choice(folder("empty"), current), LL::Choice::move);
}

TEST_F(LibraryLocationTest, MoveRequestIsStoredAsStandardisedPaths) {
    // Neither folder exists, so ".." and the trailing slash are worked out from the text alone.
    LL::requestMove(dir.filePath("a/../from"), dir.filePath("to/"), defaults);
    const auto pending = LL::pendingMove(defaults);
    ASSERT_TRUE(pending);
    EXPECT_EQ(pending->from, dir.filePath("from"));
    EXPECT_EQ(pending->to, dir.filePath("to"));
}

TEST_F(LibraryLocationTest, MalformedMoveRequestIsNoRequestAndIsLeftAlone) {
    // The first request lacks its target, and the second has a number where a path belongs.
    const QVariantMap malformed[] = {{{"from", "/a"}}, {{"from", "/a"}, {"to", 3}}};
    for (const QVariantMap& request : malformed) {
        defaults.setValue(LL::pendingMoveKey, request);
        EXPECT_FALSE(LL::pendingMove(defaults));
        // Performing must also decline and leave the stored value in place.
        EXPECT_FALSE(LL::performPendingMove(defaults, [](qint64, qint64) {}));
        EXPECT_TRUE(defaults.contains(LL::pendingMoveKey));
    }
    // Plain text in place of a map is no request either.
    defaults.setValue(LL::pendingMoveKey, "from /a to /b");
    EXPECT_FALSE(LL::pendingMove(defaults));
}

TEST_F(LibraryLocationTest, MoveErrorsCompareByCaseAndText) {
    EXPECT_EQ(LL::MoveError::inside().description(),
              "A library cannot be moved into a folder inside itself.");
    EXPECT_EQ(LL::MoveError::failed("x"), LL::MoveError::failed("x"));
    EXPECT_FALSE(LL::MoveError::failed("x") == LL::MoveError::failed("y"));
}
