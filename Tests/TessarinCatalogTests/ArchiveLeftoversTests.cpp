#include "TessarinCatalog/Archive/ArchiveLeftovers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUuid>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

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

// The number of a process that has ended: a child that exits at once, reaped.
pid_t endedProcess() {
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    int status = 0;
    waitpid(child, &status, 0);
    return child;
}

QString uuid() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

TEST(ArchiveLeftovers, FoldersOfRunsThatEndedGoAtOnceAndThoseOfLiveRunsStay) {
    QTemporaryDir temp;
    const QString t = temp.path();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QString ended = QString::number(endedProcess());
    const QString live = QString::number(getpid());
    const QString thisRun = QFileInfo(archiveWorkingFolder("tessarin-push-")).fileName();
    ASSERT_TRUE(thisRun.startsWith("tessarin-push-" + live + "-")) << thisRun.toStdString();
    struct Case {
        QString name;
        bool stays;
    };
    const Case cases[] = {
        {"tessarin-push-" + ended + "-" + uuid(), false},
        {"tessarin-push-att-" + ended + "-" + uuid(), false},
        {"tessarin-push-" + live + "-" + uuid(), true},
        {"tessarin-push-att-" + live + "-" + uuid(), true},
        {thisRun, true},
        {"tessarin-push-1-" + uuid(), true},     // a process of another user, or init: still running
        {"tessarin-push-" + uuid(), true},       // named before runs were named: the one-day rule
        {"tessarin-push-" + ended + "-x", true}, // not a name this program makes
    };
    for (const Case& c : cases)
        folder(t + "/" + c.name, now.addSecs(-60));

    Archive::sweepLeftovers(now, t);

    for (const Case& c : cases)
        EXPECT_EQ(QFileInfo::exists(t + "/" + c.name + "/inner/part.jpg"), c.stays) << c.name.toStdString();
}

TEST(ArchiveLeftovers, AnOldLinkGoesButWhatItPointsToStays) {
    QTemporaryDir temp;
    QTemporaryDir elsewhere;
    touch(elsewhere.path() + "/keep.tif", QFileInfo(elsewhere.path()).lastModified().addDays(-5));
    ASSERT_TRUE(QFile::link(elsewhere.path(), temp.path() + "/tessarin-push-link"));

    // A link's own date cannot be set portably; a sweep far later than the file system's times, which
    // the link was made with, treats it as old.
    Archive::sweepLeftovers(QFileInfo(temp.path()).lastModified().addDays(30), temp.path());

    EXPECT_FALSE(QFileInfo(temp.path() + "/tessarin-push-link").isSymLink());
    EXPECT_TRUE(QFileInfo::exists(elsewhere.path() + "/keep.tif"));
}

TEST(ArchiveLeftovers, AMissingFolderIsNoError) {
    Archive::sweepLeftovers(QDateTime::currentDateTimeUtc(), "/nonexistent/tessarin-tests");
}

} // namespace
