// Runs every test with a private home: HOME and the XDG folders point into one temporary folder
// that is removed at the end, so a test can never read or change the real user's files. The
// temporary folder (TMPDIR) is the process's own as well, so a test does not see the temporary files
// of a test running beside it in another process. The environment is written here only, before any
// other thread runs; a test that writes it later fails the program.
#include "EnvironmentWatch.h"
#include "SharedPoolDrain.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

#ifdef TESSARIN_TEST_GUI
#include "ModifiersLetGo.h"

#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

int main(int argc, char** argv) {
    if (const int threads = tessarin::test::threadCount(); threads != 1) {
        std::fprintf(stderr, "%d threads ran before the test main wrote the environment.\n", threads);
        return 2;
    }
    QTemporaryDir home;
    if (!home.isValid())
        return 2;
    const QByteArray root = QFile::encodeName(home.path());
    // Open to every user and sticky like /tmp, as tests that run a peer as another user need.
    QTemporaryDir temporaryDir;
    if (!temporaryDir.isValid())
        return 2;
    const QByteArray temporary = QFile::encodeName(temporaryDir.path());
    ::chmod(temporary.constData(), 01777);
    for (const char* sub : {"data", "config", "runtime", "cache"})
        QDir(home.path()).mkpath(sub);
    QFile::setPermissions(home.path() + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    setenv("HOME", root.constData(), 1);
    setenv("XDG_DATA_HOME", (root + "/data").constData(), 1);
    setenv("XDG_CONFIG_HOME", (root + "/config").constData(), 1);
    setenv("XDG_RUNTIME_DIR", (root + "/runtime").constData(), 1);
    setenv("XDG_CACHE_HOME", (root + "/cache").constData(), 1);
    setenv("TMPDIR", temporary.constData(), 1);
    unsetenv("TESSARIN_LIBRARY");
    // A capture service started by a test, or by a program a test starts, stays on loopback.
    setenv("TESSARIN_CAPTURE_ADDRESS", "127.0.0.1", 1);
    setenv("TESSARIN_USBMUXD", "", 1);
    // No test reaches the real web archive: a closed port on this machine unless a stub archive runs.
    setenv("TESSARIN_ARCHIVE_URL", "http://127.0.0.1:9/", 1);
    // The session bus is a private one that no one runs until a test starts it there, so a test
    // never reaches the user's bus and never has to point the process at another.
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + root + "/runtime/bus").constData(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);

    // The status to end with when every test that ran was skipped, for a runner that reports that.
    const QByteArray allSkippedStatus = qgetenv("TESSARIN_TEST_ALL_SKIPPED_STATUS");
    QStandardPaths::setTestModeEnabled(true);
    TestApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    auto* watch = new tessarin::test::EnvironmentWatch;
    ::testing::UnitTest::GetInstance()->listeners().Append(watch); // gtest owns the listener
#ifdef TESSARIN_TEST_GUI
    ::testing::UnitTest::GetInstance()->listeners().Append(new tessarin::test::ModifiersLetGo);
#endif
    const int result = RUN_ALL_TESTS();
    tessarin::test::waitForSharedPoolToEnd();
    if (const std::string writer = watch->writtenBy(); !writer.empty()) {
        std::fprintf(stderr, "The environment was written while tests ran, first seen after %s.\n",
                     writer.c_str());
        return 1;
    }
    const auto* unitTest = ::testing::UnitTest::GetInstance();
    if (result == 0 && !allSkippedStatus.isEmpty() && unitTest->skipped_test_count() > 0 &&
        unitTest->successful_test_count() == 0)
        return allSkippedStatus.toInt();
    return result;
}
