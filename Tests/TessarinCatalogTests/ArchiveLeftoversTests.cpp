#include "TessarinCatalog/Archive/ArchiveLeftovers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <sys/time.h>

using namespace tessarin;

namespace {

// Sets the modification time of a file or a folder.
void stamp(const QString& path, const QDateTime& at) {
    const timeval times[2] = {{time_t(at.toSecsSinceEpoch()), 0}, {time_t(at.toSecsSinceEpoch()), 0}};
    ASSERT_EQ(utimes(QFile::encodeName(path).constData(), times), 0);
}

void touch(const QString& path, const QDateTime& at) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
    file.close();
    stamp(path, at);
}

void folder(const QString& path, const QDateTime& at) {
    ASSERT_TRUE(QDir().mkpath(path + "/inner"));
    touch(path + "/inner/part.jpg", at);
    stamp(path, at);
}

TEST(ArchiveLeftovers, OnlyPushFoldersOlderThanADayGo) {
    QTemporaryDir temp;
    const QString t = temp.path();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    folder(t + "/tessarin-push-old", now.addSecs(-86401 - 60));
    folder(t + "/tessarin-push-fresh", now.addSecs(-3600));
    touch(t + "/tessarin-push-file", now.addDays(-3));
    folder(t + "/other-old", now.addDays(-10));

    Archive::sweepLeftovers(now, t);

    EXPECT_FALSE(QFileInfo::exists(t + "/tessarin-push-old"));
    EXPECT_FALSE(QFileInfo::exists(t + "/tessarin-push-file"));
    EXPECT_TRUE(QFileInfo::exists(t + "/tessarin-push-fresh/inner/part.jpg"));
    EXPECT_TRUE(QFileInfo::exists(t + "/other-old/inner/part.jpg"));
}

TEST(ArchiveLeftovers, AnOldLinkGoesButWhatItPointsToStays) {
    QTemporaryDir temp;
    QTemporaryDir elsewhere;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    touch(elsewhere.path() + "/keep.tif", now.addDays(-5));
    ASSERT_TRUE(QFile::link(elsewhere.path(), temp.path() + "/tessarin-push-link"));

    // A link's own date cannot be set portably; a sweep far in the future treats it as old.
    Archive::sweepLeftovers(now.addDays(30), temp.path());

    EXPECT_FALSE(QFileInfo(temp.path() + "/tessarin-push-link").isSymLink());
    EXPECT_TRUE(QFileInfo::exists(elsewhere.path() + "/keep.tif"));
}

TEST(ArchiveLeftovers, AMissingFolderIsNoError) {
    Archive::sweepLeftovers(QDateTime::currentDateTimeUtc(), "/nonexistent/tessarin-tests");
}

} // namespace
