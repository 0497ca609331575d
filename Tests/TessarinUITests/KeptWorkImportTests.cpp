// The import card over the window follows a run file by file on the same widgets: the progress, the
// counts and the file in hand change where they stand while the rest of the model publishes.
#include "ShownWindowTestSupport.h"
#include "TessarinUI/Import/ImportOverlay.h"
#include "TessarinUI/Import/ImportProgressCard.h"
#include "TessarinUI/Kit/SheetButton.h"
#include "TessarinUI/Model/Archive/ArchiveModel.h"
#include "TessarinUI/Model/Import/ImportModel.h"

#include <QLabel>
#include <QPointer>

using namespace tessarin;

namespace keptimport {

// Photographs of a sherd as a camera leaves them, large enough that each takes a moment to import.
QStringList photographs(const QString& folder, int count) {
    QDir().mkpath(folder);
    QStringList files;
    for (int i = 0; i < count; ++i) {
        QImage picture(1600, 1200, QImage::Format_RGB32);
        picture.fill(QColor(206, 204, 200));
        QPainter painter(&picture);
        painter.setBrush(QColor(150 + i * 9 % 80, 90, 60));
        painter.drawEllipse(QRectF(300 + i * 20, 200, 900, 700));
        painter.end();
        const QString path = folder + QStringLiteral("/find-%1.jpg").arg(i + 1);
        picture.save(path, "JPEG", 92);
        files << path;
    }
    return files;
}

// The import card while files are being imported, once it shows.
ImportProgressCard* importingCard(ContentView& content, const ImportModel& imports) {
    ImportOverlay* overlay = content.importOverlay();
    const bool importing =
        imports.importProgress() && imports.importProgress()->phase == ImportProgress::Phase::importing;
    return overlay && importing ? overlay->progressCard() : nullptr;
}

// The card's "… files" line, while the card stands.
QLabel* filesLine(const QPointer<ImportProgressCard>& card) {
    if (card.isNull())
        return nullptr;
    for (QLabel* label : card->findChildren<QLabel*>())
        if (label->text().endsWith(QStringLiteral(" files")) && label->isVisibleTo(card))
            return label;
    return nullptr;
}

class KeptWorkImportTest : public test::ShownWindowTest {};

} // namespace keptimport

using keptimport::KeptWorkImportTest;

TEST_F(KeptWorkImportTest, TheProgressCardKeepsItsWidgetsFromFileToFile) {
    ImportModel& imports = model().part<ImportModel>();
    const int count = 24;
    imports.importURLs(keptimport::photographs(folder.filePath("Camera"), count), std::nullopt);
    ASSERT_TRUE(test::waitUntil([&] { return keptimport::importingCard(content(), imports) != nullptr; }));
    QPointer<ImportProgressCard> card = content().importOverlay()->progressCard();
    QPointer<SheetButton> stop = card->stopButton();
    const auto filesLine = [&] { return keptimport::filesLine(card); };
    ASSERT_TRUE(test::waitUntil([&] { return card.isNull() || filesLine() != nullptr; }));
    QPointer<QLabel> files = filesLine();
    QStringList seen;
    ArchiveModel& archive = model().part<ArchiveModel>();
    // The card goes when the run ends; while it runs, it is the same card throughout.
    bool madeAgain = false;
    ASSERT_TRUE(test::waitUntil(
        [&] {
            if (!imports.importProgress())
                return true;
            if (ImportOverlay* overlay = content().importOverlay();
                overlay && overlay->progressCard() && overlay->progressCard() != card.data())
                madeAgain = true;
            if (!card.isNull() && card->stopButton() != stop.data())
                madeAgain = true;
            if (!files.isNull() && !seen.contains(files->text()))
                seen << files->text();
            // Other parts publish while the run goes on.
            archive.setArchiveProblem(seen.size() % 2 ? std::optional(QStringLiteral("Offline"))
                                                      : std::nullopt);
            return madeAgain;
        },
        120000));
    EXPECT_FALSE(madeAgain) << "the card was made again for a file";
    EXPECT_GE(seen.size(), 2) << "the count moved on, file by file, on the same line: "
                              << seen.join(", ").toStdString();
    archive.setArchiveProblem(std::nullopt);
    ASSERT_TRUE(test::waitUntil([&] { return !imports.isImporting(); }, 60000));
}
