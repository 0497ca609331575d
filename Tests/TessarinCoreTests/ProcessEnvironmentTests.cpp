// A stand-in takes a variable's place for the program's readers, nested ones give back the one before,
// and the environment itself is never written.
#include "EnvironmentStandIn.h"
#include "TessarinCore/Desktop/ProcessEnvironment.h"
#include "TessarinCore/Desktop/ProgramRun.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

namespace tessarin {
namespace {

TEST(ProcessEnvironment, AStandInIsReadInsteadOfTheVariableAndTheEnvironmentStaysAsItWas) {
    // Setting a new variable can make the C library move this array, so the pointer is kept and
    // compared at the end.
    char** const array = environ;
    const QByteArray home = qgetenv("HOME");
    // HOME must really be set and the other name really unset; otherwise hiding the one and adding
    // the other would prove nothing.
    ASSERT_FALSE(home.isEmpty());
    ASSERT_FALSE(qEnvironmentVariableIsSet("TESSARIN_TEST_NEVER_SET"));
    {
        const test::EnvironmentStandIn unset("HOME", std::nullopt);
        const test::EnvironmentStandIn added("TESSARIN_TEST_NEVER_SET", "/a folder/ä");
        EXPECT_EQ(ProcessEnvironment::variable("HOME"), std::nullopt);
        // variable tells a missing value from an empty one, while text gives an empty string for a
        // missing variable.
        EXPECT_EQ(ProcessEnvironment::text("HOME"), QString());
        EXPECT_EQ(ProcessEnvironment::text("TESSARIN_TEST_NEVER_SET"), QString::fromUtf8("/a folder/ä"));
        const QMap<QString, QString> all = ProcessEnvironment::variables();
        EXPECT_FALSE(all.contains("HOME"));
        EXPECT_EQ(all.value("TESSARIN_TEST_NEVER_SET"), QString::fromUtf8("/a folder/ä"));
        EXPECT_EQ(all.value("XDG_CONFIG_HOME"), qEnvironmentVariable("XDG_CONFIG_HOME"));
        {
            test::EnvironmentStandIn inner("HOME", "/elsewhere");
            EXPECT_EQ(ProcessEnvironment::text("HOME"), "/elsewhere");
            inner.set("");
            EXPECT_EQ(ProcessEnvironment::variable("HOME"), QByteArray(""));
        }
        EXPECT_EQ(ProcessEnvironment::variable("HOME"), std::nullopt) << "the inner one gives back the outer";
        EXPECT_EQ(qgetenv("HOME"), home);
        EXPECT_FALSE(qEnvironmentVariableIsSet("TESSARIN_TEST_NEVER_SET"));
    }
    EXPECT_EQ(ProcessEnvironment::variable("HOME"), home);
    EXPECT_EQ(ProcessEnvironment::variable("TESSARIN_TEST_NEVER_SET"), std::nullopt);
    EXPECT_EQ(environ, array);
}

// Programs are looked for in the folders of the path the program reads; an empty path has none.
TEST(ProcessEnvironment, ProgramsAreFoundOnThePathThatStandsIn) {
    QTemporaryDir bin;
    QFile program(bin.filePath("tessarin-test-program"));
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    program.write("#!/bin/sh\n");
    program.close();
    program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_TRUE(findProgram("tessarin-test-program").isEmpty());
    EXPECT_FALSE(findProgram("sh").isEmpty());
    {
        const test::EnvironmentStandIn path("PATH", bin.path().toUtf8());
        EXPECT_EQ(findProgram("tessarin-test-program"), program.fileName());
        EXPECT_TRUE(findProgram("sh").isEmpty());
    }
    // A path set to nothing and one not set at all must behave alike, without falling back to
    // default folders.
    for (const std::optional<QByteArray>& none :
         {std::optional<QByteArray>(""), std::optional<QByteArray>()}) {
        const test::EnvironmentStandIn path("PATH", none);
        EXPECT_TRUE(findProgram("sh").isEmpty()) << "not the environment's own path";
    }
}

} // namespace
} // namespace tessarin
