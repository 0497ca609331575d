// The assistant extension bundle: its manifest, its launcher script, the zip archive that holds
// them, and the reading of the assistant's installation record.
#include "TessarinCore/AiAdmin/AIAdminBundle.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <csignal>
#include <sys/resource.h>
#include <zip.h>

using namespace tessarin;

namespace {

struct Entry {
    QByteArray bytes;
    zip_uint32_t mode = 0;
};

// Reads the whole archive into memory, keyed by entry name. An archive that cannot be opened gives
// an empty map, so callers notice it through the entry count or a missing name.
std::map<QString, Entry> unpacked(const QString& path) {
    std::map<QString, Entry> entries;
    int error = 0;
    zip_t* archive = zip_open(path.toUtf8().constData(), ZIP_RDONLY, &error);
    if (!archive)
        return entries;
    for (zip_int64_t index = 0; index < zip_get_num_entries(archive, 0); ++index) {
        zip_stat_t stat;
        zip_stat_index(archive, zip_uint64_t(index), 0, &stat);
        QByteArray bytes(qsizetype(stat.size), '\0');
        zip_file_t* file = zip_fopen_index(archive, zip_uint64_t(index), 0);
        zip_fread(file, bytes.data(), stat.size);
        zip_fclose(file);
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        zip_file_get_external_attributes(archive, zip_uint64_t(index), 0, &system, &attributes);
        // The upper 16 bits of the external attributes hold the Unix mode. The mask drops the file
        // type, so 0100755 becomes 0755.
        entries[QString::fromUtf8(stat.name)] = {bytes, (attributes >> 16) & 0777};
    }
    zip_close(archive);
    return entries;
}

// Finds the top-level keys by their indentation of exactly four spaces; nested lines are indented
// further and do not match. The text is scanned because a parsed QJsonObject sorts its keys and
// would hide the written order. For a line that starts with four spaces and "name", the closing
// quote is at 9, so four characters are taken from position 5.
QStringList keysInOrder(const QByteArray& json) {
    QStringList keys;
    for (const QByteArray& line : json.split('\n'))
        if (line.startsWith("    \""))
            keys << QString::fromUtf8(line.mid(5, line.indexOf('"', 5) - 5));
    return keys;
}

TEST(AIAdminBundle, TheBundleHoldsTheManifestAndAnExecutableLauncher) {
    QTemporaryDir folder;
    const QString bundle = AIAdminBundle::make(folder.path(), "/Apps/TESSARIN.app", "2.4", std::nullopt);
    EXPECT_EQ(bundle, folder.path() + "/TESSARIN.mcpb");
    auto entries = unpacked(bundle);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries["server/tessarin-mcp"].mode, 0755u);
    const QJsonObject manifest = QJsonDocument::fromJson(entries["manifest.json"].bytes).object();
    EXPECT_EQ(manifest["version"], "2.4.0");
    EXPECT_EQ(manifest["name"], "tessarin-ai-admin");
    EXPECT_FALSE(manifest.contains("icon"));
    EXPECT_EQ(manifest["tools"].toArray().size(), 18);
    EXPECT_EQ(manifest["server"]["mcp_config"]["command"], "${__dirname}/server/tessarin-mcp");
    // Looks at the raw bytes, since parsing would hide a slash written with a backslash before it.
    EXPECT_TRUE(entries["manifest.json"].bytes.contains("\"server/tessarin-mcp\""));
    const QStringList keys = keysInOrder(entries["manifest.json"].bytes);
    // Without this, an empty list would count as sorted and the comparison below would prove
    // nothing.
    EXPECT_GT(keys.size(), 10);
    QStringList sorted = keys;
    sorted.sort();
    EXPECT_EQ(keys, sorted);
    // The bundle must be the only thing left in the folder, with no working files beside it.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{"TESSARIN.mcpb"});

    // Packs into the same folder again, so this also covers replacing an existing bundle.
    entries = unpacked(AIAdminBundle::make(folder.path(), "/Apps/TESSARIN.app", "3", QByteArray("PNG")));
    EXPECT_EQ(entries["icon.png"].bytes, "PNG");
    EXPECT_EQ(QJsonDocument::fromJson(entries["manifest.json"].bytes)["icon"], "icon.png");
}

// A pack that cannot be written (here: a file-size limit the bundle does not fit in) leaves the
// bundle made before as it was, and a pack that succeeds replaces it.
TEST(AIAdminBundle, AFailedPackKeepsTheBundleMadeBefore) {
    QTemporaryDir folder;
    const QString bundle = AIAdminBundle::make(folder.path(), "/Apps/TESSARIN.app", "1", std::nullopt);
    QFile before(bundle);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray kept = before.readAll();
    before.close();

    // Random bytes hardly compress, so the 256 KiB icon cannot shrink below the 64 KiB limit set
    // further down. The fixed seed makes the bytes the same on each run.
    QByteArray icon(256 * 1024, Qt::Uninitialized);
    QRandomGenerator(7).fillRange(reinterpret_cast<quint32*>(icon.data()), icon.size() / 4);
    // By default this signal ends the process when a write passes the file-size limit. Ignored, it
    // lets the write fail with an error that the code under test can report.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
    rlimit small = limit;
    // Only the soft limit is lowered, because a process may raise that again up to its hard limit.
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    EXPECT_THROW(AIAdminBundle::make(folder.path(), "/Apps/TESSARIN.app", "2", icon),
                 AIAdminBundle::BundleError);
    // The limit covers the whole process, so it is put back before anything else is written.
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);

    QFile after(bundle);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), kept);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"TESSARIN.mcpb"});
    // The same icon now packs, which shows that the limit caused the failure and not the icon.
    EXPECT_EQ(unpacked(AIAdminBundle::make(folder.path(), "/Apps/TESSARIN.app", "3", icon)).count("icon.png"),
              1u);
}

TEST(AIAdminBundle, VersionsAreNormalisedToThreeWholeNumbers) {
    // Parts after the third are dropped, missing ones become 0, and empty or wordy parts are
    // passed over, so "1..5" gives 1.5.0 and "beta.2" gives 2.0.0. With no number at all the
    // result is 1.0.0.
    const std::pair<QString, QString> cases[] = {
        {"2.4", "2.4.0"}, {"1.2.3.4", "1.2.3"}, {"beta.2", "2.0.0"},  {"1..5", "1.5.0"},
        {"", "1.0.0"},    {"3", "3.0.0"},       {"1.0 (45)", "1.0.0"}};
    for (const auto& [version, normalised] : cases)
        EXPECT_EQ(QJsonDocument::fromJson(AIAdminBundle::manifest(version, false))["version"], normalised)
            << version.toStdString();
}

TEST(AIAdminBundle, TheLauncherReadsBackAPathWithQuotesAndSpaces) {
    // The apostrophe would end a single-quoted shell string early, and the space would split an
    // unquoted one.
    const QString path = "/Volumes/Work/It's here/TESSARIN.app";
    const QString script = AIAdminBundle::starter(path);
    EXPECT_TRUE(script.endsWith("exit 1\n"));
    // The third line of the script must stay the one that opens the loop over app locations, since
    // the test runs that line alone with a body of its own.
    const QString line = script.split('\n')[2];
    QProcess shell;
    // The loop's first value is the quoted path.
    shell.start("/bin/sh", {"-c", line + " echo \"$app\"; break; done"});
    ASSERT_TRUE(shell.waitForFinished());
    EXPECT_EQ(QString::fromUtf8(shell.readAllStandardOutput()).trimmed(), path);
}

TEST(AIAdminBundle, TheLauncherStartsTheRelayBesideTheAppOrSaysItIsMissing) {
    QTemporaryDir folder;
    const QString app = folder.path() + "/It's here";
    ASSERT_TRUE(QDir().mkpath(app));
    QFile script(folder.path() + "/launch");
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(AIAdminBundle::starter(app).toUtf8());
    script.close();
    // Runs the script through sh, so the file needs no execute permission, and returns the exit
    // code with standard output followed by standard error.
    const auto launch = [&](const QStringList& args) {
        QProcess shell;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // HOME points at the temporary folder, so nothing in the real home directory can affect a
        // lookup that goes through it.
        environment.insert("HOME", folder.path());
        shell.setProcessEnvironment(environment);
        shell.start("/bin/sh", QStringList{script.fileName()} + args);
        EXPECT_TRUE(shell.waitForFinished());
        return std::make_pair(shell.exitCode(), QString::fromUtf8(shell.readAllStandardOutput() +
                                                                  shell.readAllStandardError()));
    };
    // On a machine with a relay in one of these system folders the script may find that one, so
    // the message for a missing relay is checked only when both are absent.
    if (!QFileInfo::exists("/usr/bin/tessarin-mcp") && !QFileInfo::exists("/usr/local/bin/tessarin-mcp")) {
        EXPECT_EQ(launch({}),
                  std::make_pair(1, QString("The TESSARIN app is not installed on this computer.\n")));
    }

    QFile relay(app + "/tessarin-mcp");
    ASSERT_TRUE(relay.open(QIODevice::WriteOnly));
    relay.write("#!/bin/sh\necho relay \"$@\"\n");
    relay.close();
    // A file created through QFile is not executable, and the launcher has to run this one as a
    // program.
    relay.setPermissions(relay.permissions() | QFileDevice::ExeOwner);
    EXPECT_EQ(launch({"a b"}), std::make_pair(0, QString("relay a b\n")));
}

// The answer has three states: no value when the record is missing or is not a JSON object, false
// when it can be read but does not list the extension, and true when it does.
TEST(AIAdminBundle, TheInstallationRecordIsReadLeniently) {
    QTemporaryDir folder;
    const QString record = folder.path() + "/record.json";
    const auto answerFor = [&](const QByteArray& json) {
        QFile file(record);
        // Every call reuses the same file, so it is truncated to keep the tail of a longer record
        // from staying behind.
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(json);
        file.close();
        return AIAdminBundle::installedInClaude(record);
    };
    EXPECT_EQ(AIAdminBundle::installedInClaude(folder.path() + "/missing.json"), std::nullopt);
    EXPECT_EQ(answerFor("[]"), std::nullopt);
    EXPECT_EQ(answerFor("not json"), std::nullopt);
    EXPECT_EQ(answerFor("{}"), false);
    // Entry "a" has a string where an object is expected. It must be passed over without stopping
    // the search, so that "b" is still found.
    EXPECT_EQ(
        answerFor(R"({"extensions":{"a":{"manifest":"x"},"b":{"manifest":{"name":"tessarin-ai-admin"}}}})"),
        true);
    EXPECT_EQ(answerFor(R"({"extensions":{"a":{"manifest":{"name":"other"}}}})"), false);
}

} // namespace
