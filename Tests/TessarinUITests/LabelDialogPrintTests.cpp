// Printing from the label dialog in the shown window: the sheets are made first, with the making
// line and a stop through Escape, and the dialog gives way to the print panel only once they are.
#include "ShownWindowTestSupport.h"
#include "TessarinCatalog/PlaceLabels/PlaceLabels.h"
#include "TessarinUI/Kit/CheckBox.h"
#include "TessarinUI/Kit/SheetButton.h"
#include "TessarinUI/Menus/LabelPrinting.h"
#include "TessarinUI/Menus/PlaceLabelSheet.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Sidebar/PlacesModel.h"

#include <QFile>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTimer>
#include <future>
#include <mutex>
#include <thread>

using namespace tessarin;

namespace {

// The drawing lock held by another thread, as by a long run of sheets, until the holder goes.
class DrawingLockHeld {
public:
    DrawingLockHeld() {
        std::promise<void> taken;
        holder_ = std::thread([this, &taken] {
            const std::lock_guard held(PlaceLabels::drawingLock());
            taken.set_value();
            released_.get_future().wait();
        });
        taken.get_future().wait();
    }
    ~DrawingLockHeld() {
        released_.set_value();
        holder_.join();
    }

private:
    std::promise<void> released_;
    std::thread holder_;
};

class LabelDialogPrint : public test::ShownWindowTest {
protected:
    void SetUp() override {
        test::ShownWindowTest::SetUp();
        model().library().catalog().writer().write([](Connection& db) {
            db.execute(QStringLiteral(
                "INSERT INTO places (id, uid, number, name) VALUES (1, 'ROOM', 1, 'Store room')"));
        });
        model().part<PlacesModel>().reload();
        LabelPrinting::printLabels(model(), 1, false);
        test::settle();
    }
    PlaceLabelSheet* dialog() const {
        return content().lightbox() ? dynamic_cast<PlaceLabelSheet*>(content().lightbox()->content())
                                    : nullptr;
    }
    bool makingShown(PlaceLabelSheet* sheet) const {
        for (QLabel* label : sheet->findChildren<QLabel*>())
            if (label->text() == "Making 1 labels…")
                return label->isVisible();
        return false;
    }
    bool printEnabled(PlaceLabelSheet* sheet) const {
        for (QWidget* child : sheet->findChildren<QWidget*>())
            if (auto* button = dynamic_cast<SheetButton*>(child); button && button->text() == "Print…")
                return button->isEnabled();
        return false;
    }
    QString failure() { return model().part<NoticeModel>().failure().value_or(QString()); }
};

} // namespace

TEST_F(LabelDialogPrint, ReturnMakesTheSheetsWhichEscapeStopsWithTheDialogOpen) {
    PlaceLabelSheet* sheet = dialog();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(focusIsInTheSheet());
    {
        const DrawingLockHeld held;
        key(Qt::Key_Return);
        EXPECT_TRUE(sheet->isMaking());
        EXPECT_EQ(dialog(), sheet) << "the dialog stays while its sheets are made";
        EXPECT_TRUE(makingShown(sheet));
        EXPECT_FALSE(printEnabled(sheet));
        key(Qt::Key_Escape);
    }
    ASSERT_TRUE(test::waitUntil([&] { return !sheet->isMaking(); }));
    test::settle();
    EXPECT_EQ(dialog(), sheet);
    EXPECT_FALSE(makingShown(sheet));
    EXPECT_TRUE(printEnabled(sheet));
    EXPECT_TRUE(failure().isEmpty());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "a stopped run prints nothing";
}

TEST_F(LabelDialogPrint, MadeSheetsCloseTheDialogBeforeThePrintPanelComesUp) {
    PlaceLabelSheet* sheet = dialog();
    ASSERT_NE(sheet, nullptr);
    bool panelShown = false;
    bool dialogOpenUnderPanel = true;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto* panel = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) {
            panelShown = true;
            dialogOpenUnderPanel = content().isLightboxOpen();
            panel->reject();
        }
    });
    watch.start();
    key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return panelShown; }));
    EXPECT_FALSE(dialogOpenUnderPanel);
    test::settle();
    EXPECT_FALSE(content().isLightboxOpen()) << "a cancelled print panel does not bring it back";
    EXPECT_TRUE(failure().isEmpty());
}

// While sheets are drawn elsewhere the preview waits for them instead of drawing text beside
// them, and the choice made meanwhile shows once they are done.
TEST_F(LabelDialogPrint, ThePreviewWaitsForSheetsDrawnElsewhere) {
    PlaceLabelSheet* sheet = dialog();
    ASSERT_NE(sheet, nullptr);
    QLabel* preview = nullptr;
    for (QLabel* label : sheet->findChildren<QLabel*>())
        if (!label->pixmap().isNull())
            preview = label;
    ASSERT_NE(preview, nullptr);
    const QImage before = preview->pixmap().toImage();
    {
        const DrawingLockHeld held;
        QTest::mouseClick(sheet->contentBoxes().front(), Qt::LeftButton);
        test::settle(150);
        EXPECT_EQ(preview->pixmap().toImage(), before) << "no label drawn while the lock is held";
    }
    ASSERT_TRUE(test::waitUntil([&] { return preview->pixmap().toImage() != before; }))
        << "the name shows on the preview once the lock is free";
}

// A printer that refuses the sheets after its print panel was accepted (here: a file in a folder
// that does not exist) is said on the failure line; one that takes them says nothing.
TEST_F(LabelDialogPrint, APrinterThatRefusesTheSheetsIsSaidOnTheFailureLine) {
    PlaceLabelSheet* sheet = dialog();
    ASSERT_NE(sheet, nullptr);
    QTemporaryDir folder;
    for (const bool reachable : {true, false}) {
        SCOPED_TRACE(reachable ? "reachable" : "refusing");
        model().part<NoticeModel>().setFailure(std::nullopt);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString file = folder.filePath(reachable ? "labels.pdf" : "missing/labels.pdf");
        printer.setOutputFileName(file);
        PlaceLabelSheet::printAccepted(model(), printer, {}, sheet->options());
        EXPECT_EQ(failure(), reachable ? QString()
                                       : QString("The labels could not be printed: the printer could not be "
                                                 "reached. Nothing was sent to it."));
        EXPECT_EQ(QFile::exists(file), reachable);
    }
}
