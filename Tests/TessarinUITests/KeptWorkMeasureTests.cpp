// The Measure tab keeps what the user is in the middle of while the model publishes work on other
// objects and other sides of the open one, and shows a change of its own object in place. Driven
// through the shown window and the widget that has the focus.
#include "KeptWorkThemeSwitch.h"
#include "ShownWindowTestSupport.h"
#include "TessarinCatalog/Scale/Calibrations.h"
#include "TessarinCatalog/Scale/Measurements.h"
#include "TessarinUI/Edit/EditView.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Measure/MeasureTab.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/CatalogChanges.h"
#include "TessarinUI/Model/Edit/EditTab.h"
#include "TessarinUI/Model/Measure/MeasureModel.h"
#include "TessarinUI/Model/Record/RecordActions.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Sort/SortState.h"
#include "TessarinUI/Window/ContentView.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTest>
#include <QThreadPool>

using namespace tessarin;

namespace {

class KeptWorkMeasureTest : public test::ShownWindowTest {
protected:
    MeasureModel& measure() { return model().part<MeasureModel>(); }
    const Catalog& catalog() { return model().library().catalog(); }

    // The Measure tab of the object, once its box is found and its facts are read.
    MeasureTab* openMeasure(qint64 id) {
        model().part<SortState>().openOn(id, EditTab::measure);
        MeasureTab* tab = nullptr;
        EXPECT_TRUE(test::waitUntil([&] {
            const auto* edit = dynamic_cast<EditView*>(window->content()->stepView());
            tab = edit && edit->panel()
                      ? dynamic_cast<MeasureTab*>(edit->panel()->findChild<QWidget*>("measureTab"))
                      : nullptr;
            return tab && tab->isVisible() && !measure().measure().detecting;
        }));
        QThreadPool::globalInstance()->waitForDone();
        test::settle(80);
        return tab;
    }

    // Work on the other object, and on sides of the open one the tab does not show: its measures and
    // record written, its picture remade, and the open object's rating.
    void publishUnrelated(qint64 open, qint64 other) {
        saveCalibration(catalog(), other, 400, 20, std::nullopt, QStringLiteral("segment"), true);
        saveMeasurement(catalog(), other, QStringLiteral("linear"), {{100, 100}, {300, 120}});
        measure().measureChanged(other);
        model().part<RecordActions>().setMetadata(other, QStringLiteral("material"), QStringLiteral("clay"));
        model().part<CatalogChanges>().announce({{other}, Change::pictures | Change::measure});
        model().part<CatalogChanges>().announce({{open}, Change::rating | Change::flag});
        test::settle(120);
        QThreadPool::globalInstance()->waitForDone();
        test::settle(80);
    }
};

} // namespace

TEST_F(KeptWorkMeasureTest, TypingTheReferenceLengthSurvivesWorkOnOtherObjects) {
    MeasureTab* tab = openMeasure(ids[0]);
    ASSERT_NE(tab, nullptr);
    QPointer<QLineEdit> field = tab->referenceField();
    QPointer<QWidget> scaleCard = tab->findChild<QWidget*>("scaleCard");
    QPointer<QWidget> boardCard = tab->findChild<QWidget*>("boardCard");
    QPointer<QWidget> reference = tab->findChild<QWidget*>("referenceLabel");
    ASSERT_TRUE(scaleCard && boardCard && reference);
    test::clickInView(field);
    ASSERT_EQ(QApplication::focusWidget(), field.data()) << "the click gives the field the keys";
    const QString before = field->text();
    const int at = field->cursorPosition();
    type(QStringLiteral("47.5"));
    key(Qt::Key_Left);
    key(Qt::Key_Left);
    const QString typed = before.left(at) + QStringLiteral("47.5") + before.mid(at);
    ASSERT_EQ(field->text(), typed);

    publishUnrelated(ids[0], ids[1]);

    ASSERT_FALSE(field.isNull());
    EXPECT_EQ(QApplication::focusWidget(), field.data());
    EXPECT_EQ(field->text(), typed);
    EXPECT_EQ(field->cursorPosition(), at + 2);
    EXPECT_EQ(measure().measure().refMm, typed);
    EXPECT_FALSE(scaleCard.isNull()) << "the scale card was made again under the user's hands";
    EXPECT_FALSE(boardCard.isNull()) << "the board card was made again";
    EXPECT_FALSE(reference.isNull());
    EXPECT_EQ(tab->findChildren<QWidget*>(QRegularExpression("^measurement\\.")).size(), 0)
        << "the other object's measurement is not the open one's";
}

// A reference length set elsewhere while the user types in the field (a reset from another window)
// leaves the typing, the cursor and the keys alone; the field shows it once the user leaves.
TEST_F(KeptWorkMeasureTest, AReferenceLengthSetElsewhereWaitsUntilTheUserLeavesTheField) {
    MeasureTab* tab = openMeasure(ids[0]);
    ASSERT_NE(tab, nullptr);
    const QPointer<QLineEdit> field = tab->referenceField();
    test::clickInView(field);
    ASSERT_EQ(QApplication::focusWidget(), field.data()) << "the click gives the field the keys";
    field->selectAll();
    type(QStringLiteral("47.5"));
    key(Qt::Key_Left);
    ASSERT_EQ(measure().measure().refMm, "47.5");

    measure().setRefMm(QStringLiteral("12"));
    publishUnrelated(ids[0], ids[1]);
    ASSERT_NO_FATAL_FAILURE(test::switchThemeThereAndBack(*window));

    ASSERT_FALSE(field.isNull());
    EXPECT_EQ(QApplication::focusWidget(), field.data());
    EXPECT_EQ(field->text(), "47.5") << "what the user types is not set under the keys";
    EXPECT_EQ(field->cursorPosition(), 3);

    key(Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), field.data());
    EXPECT_EQ(field->text(), "12") << "once left, the field shows the length set elsewhere";
}

TEST_F(KeptWorkMeasureTest, AScaleAndAMeasurementOfTheOpenObjectShowInTheSameCards) {
    MeasureTab* tab = openMeasure(ids[0]);
    ASSERT_NE(tab, nullptr);
    measure().selectMeasureTool(MeasureTool::linear, ids[0]);
    test::settle();
    QPointer<QWidget> scaleCard = tab->findChild<QWidget*>("scaleCard");
    QPointer<QAbstractButton> save = tab->findChild<QAbstractButton*>("saveMeasurement");
    ASSERT_TRUE(scaleCard && save);
    const auto scaleLine = [&] {
        for (const QLabel* label : tab->findChild<QWidget*>("scaleCard")->findChildren<QLabel*>())
            if (label->isVisible() && label->text().startsWith(QStringLiteral("Scale: ")))
                return label->text();
        return QString();
    };
    ASSERT_TRUE(scaleLine().isEmpty()) << "no scale before one is set";
    ASSERT_TRUE(save->isVisible());
    EXPECT_EQ(save->text(), QStringLiteral("Set a scale first"));

    saveCalibration(catalog(), ids[0], 400, 20, std::nullopt, QStringLiteral("segment"), true);
    saveMeasurement(catalog(), ids[0], QStringLiteral("linear"), {{100, 100}, {500, 100}});
    measure().measureChanged(ids[0]);
    ASSERT_TRUE(test::waitUntil([&] { return !scaleLine().isEmpty(); }));
    ASSERT_TRUE(test::waitUntil(
        [&] { return !tab->findChildren<QWidget*>(QRegularExpression("^measurement\\.")).isEmpty(); }));

    EXPECT_FALSE(scaleCard.isNull()) << "the card was set in place, not made again";
    ASSERT_FALSE(save.isNull());
    EXPECT_TRUE(scaleLine().contains(QStringLiteral("a picked segment of 20 mm")))
        << scaleLine().toStdString();
    EXPECT_EQ(save->text(), QStringLiteral("Save measurement"));
    QWidget* line = tab->findChildren<QWidget*>(QRegularExpression("^measurement\\.")).front();
    QStringList texts;
    for (const QLabel* label : line->findChildren<QLabel*>())
        if (label->isVisible())
            texts << label->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("linear"))) << texts.join(" | ").toStdString();
}

// The line naming the reference takes the muted ink of the theme switched to, though the scale card
// is not set again by the switch.
TEST_F(KeptWorkMeasureTest, TheReferenceLineTakesTheNewThemesMutedInkOnASwitch) {
    MeasureTab* tab = openMeasure(ids[0]);
    ASSERT_NE(tab, nullptr);
    const QPointer<QLabel> reference = tab->findChild<QLabel*>("referenceLabel");
    ASSERT_TRUE(reference && reference->isVisible());
    ASSERT_TRUE(reference->text().contains(QStringLiteral("Reference: ")));
    for (const char* name : {"dark", "light"}) {
        SCOPED_TRACE(name);
        test::switchThemeTo(*window, QString::fromLatin1(name));
        ASSERT_FALSE(reference.isNull());
        const Theme& theme = Theme::named(name);
        const QImage drawn = reference->grab().toImage();
        const QColor ground = drawn.pixelColor(drawn.width() - 1, drawn.height() - 1);
        // The drawn pixel farthest from the card behind the text: the text's own colour.
        int farthest = 0;
        QColor ink;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x) {
                const QColor c = drawn.pixelColor(x, y);
                const int apart = std::abs(c.lightness() - ground.lightness());
                if (apart > farthest) {
                    farthest = apart;
                    ink = c;
                }
            }
        EXPECT_LT(std::abs(ink.lightness() - theme.muted.lightness()), 24)
            << ink.name().toStdString() << " for muted " << theme.muted.name().toStdString();
    }
}
