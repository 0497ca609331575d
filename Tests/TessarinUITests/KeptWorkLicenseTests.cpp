// The licence of the Record tab keeps its widgets while the model publishes: the stored statement's
// block and the licence the questionnaire leads to are set again in place, so the answer the user
// has the keys on, the open panel and the very widgets stay. Driven through the shown window.
#include "KeptWorkFixture.h"
#include "KeptWorkThemeSwitch.h"
#include "TessarinCore/Rights/Licenses.h"
#include "TessarinCore/Rights/Rights.h"
#include "TessarinUI/Kit/CheckBox.h"
#include "TessarinUI/Kit/SheetButton.h"
#include "TessarinUI/Model/CatalogChanges.h"
#include "TessarinUI/Model/Edit/EditTab.h"
#include "TessarinUI/Model/Record/RecordActions.h"
#include "TessarinUI/RecordTab/LicenseView.h"
#include "TessarinUI/RecordTab/RecordTab.h"
#include "TessarinUI/Shared/RecordPanel.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPointer>

using namespace tessarin;

namespace {

class KeptWorkLicenseTest : public test::KeptWorkFixture {
protected:
    void SetUp() override {
        ids = objectWithAViewAPieceAndANote(pinnedLibrary());
        ASSERT_NO_FATAL_FAILURE(openWindow({1280, 760}));
        QWidget& shown = openInEdit(ids[0], EditTab::record);
        // Ready once the user sees the licence as read: the stored block and its choices shown.
        ASSERT_TRUE(test::waitUntil([&] {
            const auto* tab = shown.findChild<RecordTab*>();
            license = tab ? tab->license() : nullptr;
            return license && license->isVisible() && shownLabel(license, "No licence set") &&
                   license->button("Help me choose") && license->button("Help me choose")->isVisible();
        })) << "the licence is read and shown";
    }

    // The shown label of `inside` with this text.
    static QLabel* shownLabel(const QWidget* inside, const QString& text) {
        for (QLabel* label : inside->findChildren<QLabel*>())
            if (label->text() == text && label->isVisible())
                return label;
        return nullptr;
    }

    // Writes the shown object's licence as another part of the window would, and the work elsewhere.
    void writeStoredAndPublishUnrelated(const QString& value) {
        model().part<RecordActions>().setMetadata(ids[0], QStringLiteral("dc:rights"), value);
        model().part<RecordActions>().setMetadata(ids[3], QStringLiteral("title"), QStringLiteral("Lid"));
        publishCullingArchiveAndNotice(ids[0]);
        test::settle(120);
    }

    std::vector<qint64> ids;
    QPointer<LicenseView> license;
};

TEST_F(KeptWorkLicenseTest, TheQuestionnaireKeepsTheAnswerWithTheKeysAndItsLicenceWhileTheModelPublishes) {
    test::clickInView(license->button("Help me choose"));
    ASSERT_EQ(license->mode(), LicenseView::Mode::ask);
    QWidget* questionnaire = license->findChild<QWidget*>("questionnaire");
    ASSERT_TRUE(questionnaire && questionnaire->isVisible());
    const QPointer<QLabel> derived = shownLabel(questionnaire, Licenses::license(Licenses::Answers{}).value);
    ASSERT_TRUE(derived) << "the licence the first answers lead to";
    CheckBox* commercial = nullptr;
    for (CheckBox* box : questionnaire->findChildren<CheckBox*>())
        if (box->text() == "May it be used commercially?")
            commercial = box;
    ASSERT_NE(commercial, nullptr);
    ASSERT_NO_FATAL_FAILURE(tabTo(commercial));

    press(Qt::Key_Space);
    const Licenses::Answers answered{false, Licenses::Adaptations::yes, false};
    ASSERT_FALSE(license->answers().commercial);
    EXPECT_FALSE(derived.isNull()) << "the derived licence is set in place, not made again";
    EXPECT_EQ(derived->text(), Licenses::license(answered).value);
    EXPECT_EQ(shownLabel(questionnaire, Licenses::license(answered).value), derived.data());
    EXPECT_EQ(QApplication::focusWidget(), commercial) << "the answer keeps the keys";
    EXPECT_NE(license->button("Use " + Licenses::license(answered).value), nullptr);

    writeStoredAndPublishUnrelated(Rights::option("CC BY")->value);
    ASSERT_NO_FATAL_FAILURE(test::switchThemeThereAndBack(*window));
    EXPECT_EQ(QApplication::focusWidget(), commercial) << "nothing the user is on is lost";
    EXPECT_EQ(license->mode(), LicenseView::Mode::ask) << "the panel the user opened stays open";
    EXPECT_FALSE(license->answers().commercial) << "the answers stay as given";
    ASSERT_FALSE(derived.isNull());
    EXPECT_EQ(shownLabel(questionnaire, Licenses::license(answered).value), derived.data());
}

// Each kind of stored text shows in the same block: nothing, one of the statements with or without
// Creative Commons marks, a text none of them names, and nothing again.
TEST_F(KeptWorkLicenseTest, TheStoredStatementIsSetInPlaceWhateverIsWritten) {
    const QPointer<QLabel> title = shownLabel(license, "No licence set");
    ASSERT_TRUE(title);
    const QString byDefault = Rights::option("CC BY")->value;
    const QPointer<QWidget> useDefault = license->button("Use " + byDefault + " — the archive's default");
    ASSERT_TRUE(useDefault);
    const RightsOption* statement = nullptr;
    for (const RightsOption& option : Rights::all())
        if (!option.cc() && option.family == RightsOption::Family::rightsStatement)
            statement = &option;
    ASSERT_NE(statement, nullptr);

    struct Case {
        QString stored;
        QString shown;
        bool withDefault;
    };
    const std::vector<Case> cases{
        {byDefault, Rights::option("CC BY")->cc()->value, false},
        {statement->value, statement->name, false},
        {"All rights kept by the museum", "All rights kept by the museum", false},
        {QString(), "No licence set", true},
    };
    for (const Case& shownCase : cases) {
        SCOPED_TRACE(shownCase.stored.toStdString());
        writeStoredAndPublishUnrelated(shownCase.stored);
        ASSERT_NO_FATAL_FAILURE(test::switchThemeThereAndBack(*window));
        ASSERT_TRUE(test::waitUntil([&] { return license->stored() == shownCase.stored; }));
        ASSERT_FALSE(title.isNull()) << "the stored statement's block is set in place, not made again";
        EXPECT_EQ(title->text(), shownCase.shown);
        EXPECT_TRUE(title->isVisible());
        ASSERT_FALSE(useDefault.isNull());
        EXPECT_EQ(useDefault->isVisible(), shownCase.withDefault);
        EXPECT_EQ(license->button("Clear") != nullptr, !shownCase.stored.isEmpty());
    }
}

} // namespace
