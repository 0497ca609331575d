// A library in a folder that cannot be written to (a write-protected disk, a share mounted read-only,
// a colleague's folder) is opened for browsing and export, and every change is refused with the reason.
#include "CatalogTestSupport.h"
#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/InventoryCSV/InventoryCSV.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/Objects/Collections.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <functional>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tessarin;
using namespace tessarin::test;

namespace {

const auto readable = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
const auto enterable = readable | QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;

// Runs `body` in a child process for which the folder cannot be written to, and gives back the lines
// it said. Modes do not stop the superuser, so a child of the superuser first becomes the user
// "nobody", for whom a folder of root's with no write bits is read-only indeed.
QStringList saidWithoutWriting(const std::function<QStringList()>& body) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return {"no pipe"};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeEnds[0]);
        QByteArray said;
        if (::geteuid() == 0) {
            const passwd* nobody = ::getpwnam("nobody");
            const uid_t uid = nobody ? nobody->pw_uid : 65534;
            const gid_t gid = nobody ? nobody->pw_gid : 65534;
            if (::setgid(gid) != 0 || ::setuid(uid) != 0)
                said = "could not become nobody\n";
        }
        if (said.isEmpty()) {
            try {
                said = body().join('\n').toUtf8();
            } catch (const std::exception& error) {
                said = QByteArray("threw: ") + error.what();
            }
        }
        const ssize_t written = ::write(pipeEnds[1], said.constData(), size_t(said.size()));
        ::_exit(written == said.size() ? 0 : 1);
    }
    ::close(pipeEnds[1]);
    QByteArray said;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        said.append(buffer, n);
    }
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return QString::fromUtf8(said).split('\n');
}

class ReadOnlyLibraryTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString root = dir.path() + "/Library";
    qint64 collection = 0;

    void SetUp() override {
        const auto library = TessarinLibrary::open(root, true);
        insertObject(library->catalog(), "u1", "jar_A.tif");
        collection = createFolder(library->catalog(), "Case 4", std::nullopt);
        addToFolder(library->catalog(), collection, {1});
    }

    // The folders open to everyone for reading, the library's folder and catalogue to no one for
    // writing; what lies in the folder then.
    QStringList protect() {
        EXPECT_TRUE(QFile::setPermissions(dir.path(), enterable | QFileDevice::WriteOwner));
        EXPECT_TRUE(QFile::setPermissions(root + "/" + Catalog::fileName, readable));
        EXPECT_TRUE(QFile::setPermissions(root, enterable));
        return entries();
    }
    QStringList entries() const {
        return QDir(root).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    void TearDown() override {
        QFile::setPermissions(root, enterable | QFileDevice::WriteOwner);
        QFile::setPermissions(root + "/" + Catalog::fileName, readable | QFileDevice::WriteOwner);
    }
};

TEST_F(ReadOnlyLibraryTest, opensForBrowsingAndExportAndRefusesEveryChangeWithTheReason) {
    const QStringList before = protect();
    const QStringList said = saidWithoutWriting([&] {
        const auto library = TessarinLibrary::open(root, false);
        const Catalog& catalog = library->catalog();
        QStringList lines;
        lines << (catalog.isReadOnly() ? "read-only" : "writable");
        lines << catalog.writer().read(
            [](Connection& c) { return c.fetchValue("SELECT filename FROM objects").toText(); });
        lines << inventoryCSVInFolder(catalog, collection).split('\n').value(1).section(',', 0, 1);
        for (const std::function<void()>& change :
             {std::function<void()>([&] { library->newCollection("Boxes", std::nullopt); }),
              std::function<void()>([&] { insertObject(catalog, "u2", "jar_B.tif"); })}) {
            try {
                change();
                lines << "changed";
            } catch (const std::exception& error) {
                lines << QString::fromUtf8(error.what());
            }
        }
        return lines;
    });
    const QString refusal = "The library folder " + root +
                            " cannot be written to, so nothing in the library can be changed. It is open "
                            "for browsing and export.";
    EXPECT_EQ(said, (QStringList{"read-only", "jar_A.tif", "Case 4,jar_A.tif", refusal, refusal}));
    EXPECT_EQ(entries(), before) << "nothing is made beside the catalogue";
}

TEST_F(ReadOnlyLibraryTest, aLibraryThatNeedsAnUpgradeIsRefusedWithTheReason) {
    QFile::remove(root + "/" + Catalog::fileName);
    QDir(root).removeRecursively();
    QDir().mkpath(root);
    auto single = Database::openSingle(root + "/" + Catalog::fileName);
    single->write([](Connection& c) { migrateOnly(c, versionsUpTo(22)); });
    single.reset();
    const QStringList before = protect();
    const QStringList said = saidWithoutWriting([&] {
        TessarinLibrary::open(root, false);
        return QStringList{"opened"};
    });
    EXPECT_EQ(said, (QStringList{"threw: The library folder " + root +
                                 " cannot be written to, and this version of TESSARIN has to upgrade the "
                                 "library before it can open it."}));
    EXPECT_EQ(entries(), before);
}

} // namespace
