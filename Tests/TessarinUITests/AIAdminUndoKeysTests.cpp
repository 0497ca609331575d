// The user's Ctrl+Z on the shown window after an assistant's change, and the take-back that follows.
#include "ShownWindowTestSupport.h"
#include "TessarinCatalog/Objects/RecordValues.h"
#include "TessarinCore/AiAdmin/AIAdminChannel.h"
#include "TessarinUI/Model/AiAdmin/AIAdminModel.h"
#include "TessarinUI/Model/CatalogChanges.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Window/NoticeBar.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace tessarin;

namespace {

// Calls the write tools on the model directly, without socket or relay, and reads the result from
// the first object's fields and from the notice bar.
class AIAdminUndoKeysTest : public test::ShownWindowPastGreetingTest {
protected:
    // A write tool call of the assistant's session, answered; its result text.
    QString assistant(const QString& tool, std::map<QString, QString> args) {
        // The same session for every call, so that undo_session takes all of them together.
        args["_session"] = QStringLiteral("s1");
        const auto response = model().part<AIAdminModel>().aiAdminWrite({tool, std::move(args)});
        EXPECT_TRUE(response.ok) << tool.toStdString() << ": " << response.error.value_or("").toStdString();
        // Lets pending events run, so the notice read next belongs to this call.
        test::settle();
        return response.result.value_or(QString());
    }
    QString shownNotice() const {
        const NoticeBar* bar = content().noticeBar();
        // A bar that is missing or hidden reads as no notice.
        return bar && bar->isVisibleTo(window.get()) ? bar->text() : QString();
    }
    QString field(const QString& key) {
        const auto values = metadataValues(model().library().catalog(), ids[0]);
        const auto found = values.find(key);
        // Tells a field that has no value from one whose value is empty text.
        return found == values.end() ? QStringLiteral("(none)") : found->second;
    }
};

TEST_F(AIAdminUndoKeysTest, CtrlZOnTheWindowTakesTheOfferAwayAndTheTakeBackCountsWhatStillStands) {
    assistant("update_metadata", {{"id", QString::number(ids[0])}, {"fields", R"({"material":"Clay"})"}});
    assistant("update_metadata", {{"id", QString::number(ids[0])}, {"fields", R"({"period":"Viking Age"})"}});
    assistant("update_metadata", {{"id", QString::number(ids[0])}, {"fields", R"({"weight_g":"12.5"})"}});
    // A bulk change takes two calls: the first picks the objects with material "Clay" and returns
    // a code, the second carries it out with that code.
    const QString preview =
        assistant("bulk_update", {{"material", "Clay"}, {"fields", R"({"title":"Amphora"})"}});
    const QString code = QJsonDocument::fromJson(preview.toUtf8())["confirm"].toString();
    assistant("bulk_update", {{"confirm", code}});
    ASSERT_EQ(field("title"), "Amphora");
    ASSERT_EQ(shownNotice().toStdString(),
              "AI admin changed 1 object — Ctrl+Z or undo_session takes it back");

    // Takes back the latest change alone, the title. The three earlier ones still stand.
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(field("title"), "(none)");
    EXPECT_FALSE(shownNotice().contains("Ctrl+Z or undo_session takes it back"))
        << shownNotice().toStdString();

    // A person weighs the object again before the assistant's session is taken back.
    setMetadata(model().library().catalog(), {{ids[0], "weight_g", "13"}});
    // The weight was written to the catalogue directly, so the model has to be told of it.
    model().part<CatalogChanges>().announce({{ids[0]}, Change::record});
    test::settle();
    assistant("undo_session", {});
    // Of the four changes the title is already undone and the weight is now 13 and no longer 12.5,
    // which leaves material and period: 2 changes.
    EXPECT_EQ(shownNotice().toStdString(),
              "AI admin's session taken back (2 changes). Changed since and left as "
              "it is: Weight (g) of sherd-1.jpg");
    EXPECT_EQ(field("material"), "(none)");
    EXPECT_EQ(field("period"), "(none)");
    EXPECT_EQ(field("weight_g"), "13");
}

} // namespace
