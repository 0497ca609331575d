// Text drag and drop between the window's own views.
#include "TessarinUI/Kit/TextDrop.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDragEnterEvent>
#include <QImage>
#include <QMimeData>
#include <QWidget>
#include <memory>
#include <optional>

using namespace tessarin;

namespace {

// Each test gets its own view, and the callbacks registered on it only append to the two lists, so
// a test can read both the order and the number of calls.
class TextDropTest : public ::testing::Test {
protected:
    std::unique_ptr<QWidget> view = std::make_unique<QWidget>();
    std::vector<bool> targeted;
    std::vector<QString> performed;

    void SetUp() override {
        TextDrop::accept(
            view.get(), false, [this](bool on) { targeted.push_back(on); },
            [this](const QString& text) { performed.push_back(text); });
    }
    // Enters and drops; says whether the view took the drag when it entered.
    bool dragAndDrop(QMimeData& data) {
        QDragEnterEvent enter(QPoint(4, 4), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.get(), &enter);
        // A refused enter ends the gesture here, as Qt sends no drop to a widget that did not
        // accept the drag.
        if (!enter.isAccepted())
            return false;
        QDropEvent drop(QPointF(4, 4), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.get(), &drop);
        return true;
    }
};

TEST_F(TextDropTest, TheTextArrivesUnchangedOnceTheDropIsOver) {
    std::unique_ptr<QMimeData> data(TextDrop::payload("tessarin-objects:7,3,12"));
    ASSERT_TRUE(dragAndDrop(*data));
    // The enter gives true and the drop gives false, so the highlight is already off before the
    // text is delivered.
    EXPECT_EQ(targeted, (std::vector<bool>{true, false}));
    EXPECT_TRUE(performed.empty()) << "the action never runs inside the drop handler";
    QCoreApplication::processEvents();
    EXPECT_EQ(performed, std::vector<QString>{"tessarin-objects:7,3,12"});
}

TEST_F(TextDropTest, PlainTextFromAnotherProgramIsTakenAsItIsAndAPictureIsNot) {
    const QString texts[] = {"tessarin-objects:1,2", "a note from the editor"};
    for (const QString& text : texts) {
        QMimeData data;
        data.setText(text);
        // Each mime object dies at the end of its turn, before events are processed, so the text
        // must be taken out of it during the drop. Both deliveries are then pending together and
        // must keep their order.
        EXPECT_TRUE(dragAndDrop(data)) << text.toStdString();
    }
    QMimeData picture;
    picture.setImageData(QImage(4, 4, QImage::Format_RGB32));
    EXPECT_FALSE(dragAndDrop(picture));
    QCoreApplication::processEvents();
    EXPECT_EQ(performed, (std::vector<QString>{"tessarin-objects:1,2", "a note from the editor"}));
}

TEST(TextDragPayload, OffersTheTextAsPlainTextAlone) {
    std::unique_ptr<QMimeData> data(TextDrop::payload("tessarin-folder:4"));
    // The whole list is compared, so an extra format would fail too.
    EXPECT_EQ(data->formats(), QStringList{"text/plain"});
    EXPECT_EQ(data->text(), "tessarin-folder:4");
}

TEST_F(TextDropTest, AViewGoneBeforeTheTextArrivesGetsNothing) {
    std::unique_ptr<QMimeData> data(TextDrop::payload("tessarin-folder:2"));
    ASSERT_TRUE(dragAndDrop(*data));
    // The view goes between the drop and the delivery. Events are still processed afterwards,
    // since without that the empty list would prove nothing.
    view.reset();
    QCoreApplication::processEvents();
    EXPECT_TRUE(performed.empty());
}

} // namespace
