// Two programs importing into one library at once, as on a shared library folder: each writes through
// its own connections, so they meet only in the catalogue file's locks.
#include "PhotoLibraryFixture.h"
#include "TessarinCatalog/Import/PhotoImport.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTextStream>

using namespace tessarin;

namespace {

const char* const childRoot = "TESSARIN_IMPORT_CHILD_ROOT";
const char* const childFiles = "TESSARIN_IMPORT_CHILD_FILES";

// One importing program: the test program started again on this test alone.
void startImporter(QProcess& importer, const QString& root, const QStringList& files) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(childRoot, root);
    environment.insert(childFiles, files.join('\n'));
    // The importer runs its one test whole, also when this program runs as one part of a split run.
    for (const char* sharding : {"GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "GTEST_SHARD_STATUS_FILE"})
        environment.remove(QString::fromLatin1(sharding));
    importer.setProcessEnvironment(environment);
    importer.start(QCoreApplication::applicationFilePath(),
                   {"--gtest_filter=ImportChild.ImportsTheFilesItIsGiven"});
}

} // namespace

// The importer's side; it runs only when started by the test below.
TEST(ImportChild, ImportsTheFilesItIsGiven) {
    const QString root = qEnvironmentVariable(childRoot);
    if (root.isEmpty())
        GTEST_SKIP() << "an importer started by NoFileIsLostWhenTwoProgramsImportIntoOneLibrary";
    const std::shared_ptr<TessarinLibrary> library = TessarinLibrary::open(root, false);
    const ImportResult result =
        importFiles(*library, qEnvironmentVariable(childFiles).split('\n'), std::nullopt);
    QTextStream out(stdout);
    out << "counts " << result.progress.imported << ' ' << result.progress.skipped << ' '
        << result.progress.failed << '\n';
    for (const ImportFailure& failure : result.failures)
        out << "failed " << failure.path << ": " << failure.reason << '\n';
}

class ImportTwoProcesses : public test::PhotoLibrary {};

TEST_F(ImportTwoProcesses, NoFileIsLostWhenTwoProgramsImportIntoOneLibrary) {
    // Enough small files that, without waiting for each other's locks, the two programs collide in
    // practically every run.
    constexpr int count = 100;
    QStringList files;
    for (unsigned seed = 1; seed <= count; ++seed)
        files << photo(QStringLiteral("find%1.jpg").arg(seed), test::drawScene(seed, 96, 72));
    QStringList reversed(files.rbegin(), files.rend());
    const QString root = library->root();

    // Both take every file, from opposite ends, so that their writes meet all through the run.
    QProcess first, second;
    startImporter(first, root, files);
    startImporter(second, root, reversed);
    int imported = 0;
    for (QProcess* importer : {&first, &second}) {
        ASSERT_TRUE(importer->waitForFinished(240000));
        const QString out = QString::fromUtf8(importer->readAllStandardOutput());
        EXPECT_EQ(importer->exitCode(), 0)
            << out.toStdString() << importer->readAllStandardError().toStdString();
        const qsizetype at = out.indexOf("counts ");
        ASSERT_GE(at, 0) << out.toStdString();
        const QStringList counts = out.mid(at).section('\n', 0, 0).split(' ');
        ASSERT_EQ(counts.size(), 4);
        imported += counts[1].toInt();
        EXPECT_EQ(counts[1].toInt() + counts[2].toInt(), count) << out.toStdString();
        EXPECT_EQ(counts[3].toInt(), 0) << out.toStdString();
        EXPECT_FALSE(out.contains("failed ")) << out.toStdString();
    }
    EXPECT_EQ(imported, count);
    EXPECT_EQ(value("SELECT count(*) FROM objects WHERE deleted_at IS NULL"), count);
}
