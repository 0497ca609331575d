#include "PhotoLibraryFixture.h"
#include "TessarinCatalog/Assessment/ExportTarget.h"
#include "TessarinCatalog/Export/ExportDispatch.h"
#include "TessarinCatalog/Export/ExportParts.h"
#include "TessarinCore/Picture/StopFlag.h"

#include <QDir>
#include <QDirIterator>
#include <QSet>

using namespace tessarin;

namespace {

class ExportStop : public test::PhotoLibrary {
protected:
    QSet<QString> filesIn(const QString& folder) const {
        QSet<QString> names;
        QDirIterator each(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (each.hasNext())
            names.insert(QDir(folder).relativeFilePath(each.next()));
        return names;
    }
    // The folders below that hold nothing.
    QStringList emptyFoldersIn(const QString& folder) const {
        QStringList empty;
        QDirIterator each(folder, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                          QDirIterator::Subdirectories);
        while (each.hasNext())
            if (const QString path = each.next();
                QDir(path).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
                empty << QDir(folder).relativeFilePath(path);
        return empty;
    }
    QString folder(const QString& name) const {
        const QString path = dir.filePath(name);
        QDir().mkpath(path);
        return path;
    }
};

} // namespace

// A run whose progress report throws CancellationError ends there, in every kind of export: the stop
// is not taken for one object's failure and passed over, nothing is reported after it, and what the
// folder holds then is files the whole run also writes, none begun and left half-written, and no
// folder made for an object left empty; a stop at the first report leaves the folder empty.
TEST_F(ExportStop, AStopAtAnyReportEndsTheRunWithNoFileBegunAfterIt) {
    const std::vector<qint64> ids{importOne(photo("a.png", test::drawScene(1, 96, 72))),
                                  importOne(photo("b.jpg", test::drawScene(2, 96, 72)))};
    struct Case {
        ExportTarget target;
        std::optional<ExportParts> parts;
    };
    std::vector<Case> cases;
    for (ExportTarget target : exportTarget::allCases)
        if (target != ExportTarget::archive && target != ExportTarget::europeana)
            cases.push_back({target, std::nullopt});
    cases.push_back({ExportTarget::imageJpeg, ExportParts{}});
    for (const Case& c : cases) {
        const QString name = exportTarget::rawValue(c.target) + (c.parts ? "-parts" : "");
        SCOPED_TRACE(name.toStdString());
        int reports = 0;
        const QString whole = folder(name + "/whole");
        exportSelection(*library, ids, c.target, whole, false, false, c.parts, LidoFiles::jpeg,
                        [&](const ExportProgress&) { ++reports; });
        const QSet<QString> written = filesIn(whole);
        ASSERT_GT(reports, 1);
        for (int stop = 0; stop < reports; ++stop) {
            SCOPED_TRACE(stop);
            const QString stopped = folder(name + "/stopped" + QString::number(stop));
            int reported = 0;
            EXPECT_THROW(exportSelection(*library, ids, c.target, stopped, false, false, c.parts,
                                         LidoFiles::jpeg,
                                         [&](const ExportProgress&) {
                                             if (reported++ == stop)
                                                 throw CancellationError(QStringLiteral("stopped"));
                                         }),
                         CancellationError);
            EXPECT_EQ(reported, stop + 1) << "nothing is reported after the stop";
            const QSet<QString> left = filesIn(stopped);
            EXPECT_TRUE(written.contains(left))
                << QStringList(left.begin(), left.end()).join(", ").toStdString();
            EXPECT_EQ(emptyFoldersIn(stopped), QStringList())
                << "no folder begun for an object is left empty";
            if (stop == 0)
                EXPECT_TRUE(left.isEmpty());
        }
    }
}
