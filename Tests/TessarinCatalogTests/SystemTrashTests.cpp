/*
 * Moves real files into the real trash of the home folder and checks both halves of the result:
 * the file itself and its info record.
 */
#include "TessarinCatalog/Library/SystemTrash.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace tessarin;

TEST(SystemTrashTest, MovesIntoTheHomeTrashEvenWhenItsFoldersAreMissing) {
    const QString trash = SystemTrash::homeTrash();
    ASSERT_TRUE(trash.startsWith(QDir::homePath() + "/"));
    // Reached just when the assertion above holds, since a failed ASSERT ends the test: the path
    // deleted here is known to lie under the home folder.
    QDir(trash).removeRecursively();

    QTemporaryDir dir(QDir::homePath() + "/trash-test-XXXXXX");
    const QString path = dir.filePath("IMG_1.CR3");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    QString reason;
    ASSERT_TRUE(SystemTrash::moveToTrash(path, &reason)) << reason.toStdString();
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(QFile::exists(trash + "/files/IMG_1.CR3"));
    EXPECT_TRUE(QFile::exists(trash + "/info/IMG_1.CR3.trashinfo"));
}

TEST(SystemTrashTest, MissingFileFails) {
    QString reason;
    EXPECT_FALSE(SystemTrash::moveToTrash(QDir::homePath() + "/no-such-file", &reason));
    EXPECT_FALSE(reason.isEmpty());
}
