// The assistant's write tools in the application model: their limits, refusals, undo steps and
// session undo, the confirmation codes, and the publication requests a person answers.
#include "ModelFixture.h"
#include "TessarinCatalog/CollectionManagement/DayDates.h"
#include "TessarinCatalog/Objects/RecordValues.h"
#include "TessarinCatalog/Places/PlaceMoves.h"
#include "TessarinCatalog/StorePlaces/Places.h"
#include "TessarinCore/AiAdmin/AIAdminChannel.h"
#include "TessarinUI/Model/AiAdmin/AIAdminModel.h"
#include "TessarinUI/Model/CatalogChanges.h"
#include "TessarinUI/Model/Edit/EditModel.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Undo/UndoModel.h"
#include "TestClock.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

using namespace tessarin;

namespace {

// Fixture for every test here: a catalog with three objects, ids 1 to 3, and the assistant's model
// running on a clock the tests move by hand. Calls go in through aiAdminWrite() as a relay would
// send them, and the effects are read back from the catalog, the undo list or the notice, so a
// test checks both what the assistant is told and what was stored.
class AIAdminWriteTest : public ModelTest {
protected:
    // The assistant's limits and the days its moves are recorded on.
    test::TestClock clock{test::noonOn(2027, 7, 1)};
    AIAdminModel* admin = nullptr;

    // The objects are in the catalog before the model is built. The clock function reads the
    // fixture's clock at each call, so a test can pass a minute, ten minutes or midnight without
    // waiting.
    void SetUp() override {
        addObjects(3);
        admin = &makeModel().part<AIAdminModel>();
        admin->setClock([this] { return clock.now(); });
    }

    // The session travels as the argument "_session" beside the tool's own. The map is taken by
    // value because that key is written into it, replacing one a test might have set.
    AIAdminChannel::Response write(const QString& tool, std::map<QString, QString> args,
                                   const QString& session = QStringLiteral("s1")) {
        args["_session"] = session;
        return admin->aiAdminWrite({tool, std::move(args)});
    }

    // Expects the call to fail and returns its sentence. The check does not stop the test, and a
    // response without an error gives an empty string, so comparing it with the expected sentence
    // fails as well.
    QString refusal(const QString& tool, std::map<QString, QString> args, const QString& session = "s1") {
        const auto response = write(tool, std::move(args), session);
        EXPECT_FALSE(response.ok) << response.result.value_or("").toStdString();
        return response.error.value_or(QString());
    }

    // Expects the call to succeed and returns its JSON object. After a failed call the object is
    // empty, and a code read from it with toString() is then an empty string.
    QJsonObject answer(const QString& tool, std::map<QString, QString> args, const QString& session = "s1") {
        const auto response = write(tool, std::move(args), session);
        EXPECT_TRUE(response.ok) << response.error.value_or("").toStdString();
        return QJsonDocument::fromJson(response.result.value_or("").toUtf8()).object();
    }

    // Reads the value from the catalog itself, not from a model. A key that is absent gives
    // "(none)", which keeps it apart from a key present with an empty value.
    QString field(qint64 object, const QString& key) {
        const auto values = metadataValues(catalog(), object);
        const auto found = values.find(key);
        return found == values.end() ? QStringLiteral("(none)") : found->second;
    }

    // Counts the entries of the user's own undo list. That is not the same number as
    // admin->undoable(): a find spot set on three objects makes 3 steps here and 12 changes there.
    size_t undoSteps() const { return model->part<UndoModel>().undoState().undoSteps.size(); }
};

TEST_F(AIAdminWriteTest, SixtyCallsAMinutePerSessionAndRefusedCallsCount) {
    // Sixty calls that are refused for a missing id use up the minute, so the next call has to
    // fail on the limit although its arguments are valid.
    for (int call = 0; call < 60; ++call)
        EXPECT_EQ(refusal("update_metadata", {}), "id is required.");
    EXPECT_EQ(refusal("update_metadata", {{"id", "1"}, {"fields", R"({"material":"Bronze"})"}}),
              "Too many changes in a minute (60). Wait a little and go on.");
    EXPECT_EQ(field(1, "material"), "(none)");
    // Another relay has its own count.
    EXPECT_TRUE(write("update_metadata", {{"id", "1"}, {"fields", R"({"material":"Bronze"})"}}, "s2").ok);
    // At exactly 60 seconds the earlier calls no longer count; the limit does not need a 61st
    // second.
    clock.advance(60);
    EXPECT_TRUE(write("update_metadata", {{"id", "1"}, {"fields", R"({"material":"Iron"})"}}).ok);
    EXPECT_EQ(refusal("no_such_tool", {}), "no_such_tool is not one of AI admin's tools.");
}

TEST_F(AIAdminWriteTest, FieldsAreValidatedTrimmedAndTakenBackOneStepEach) {
    // The id may carry a plus sign. The title loses its outer spaces and the number 12 is stored
    // as text. The answer lists the fields alphabetically, not in the order they were sent, and
    // each field written is an undo step of its own, hence 2 for one call.
    EXPECT_EQ(answer("update_metadata", {{"id", "+1"}, {"fields", R"({"title":" Brooch ","material":12})"}}),
              (QJsonObject{{"changed_objects", 1}, {"fields", QJsonArray{"material", "title"}}}));
    EXPECT_EQ(field(1, "title"), "Brooch");
    EXPECT_EQ(field(1, "material"), "12");
    EXPECT_EQ(undoSteps(), 2u);
    EXPECT_EQ(admin->undoable(), 2);
    // Numbers are written as a person would write them.
    const std::pair<QString, QString> numbers[] = {
        {"0.1", "0.1"}, {"12.25", "12.25"}, {"-3", "-3"}, {"1e21", "1e+21"}};
    // The number is put into the JSON without quotes, so these rows test the conversion from a
    // JSON number to text: 0.1 must not gain a tail of binary digits, and 1e21 keeps its exponent.
    for (const auto& [number, stored] : numbers) {
        EXPECT_TRUE(write("update_metadata", {{"id", "3"}, {"fields", R"({"material":)" + number + "}"}}).ok);
        EXPECT_EQ(field(3, "material"), stored) << number.toStdString();
    }

    // Every row goes to object 2, which must come out unchanged. The row with a valid title and a
    // bad weight_g is the one that shows values are checked before the first of them is written.
    const std::pair<QString, QString> refused[] = {
        {R"({})", "Nothing to change."},
        {R"(["material"])",
         R"(fields must be an object of field names and values, e.g. {"material": "Bronze"}.)"},
        {R"({"Material":"x"})", "Material is not a field of the record. Use the keys get_object shows."},
        {R"({"condition":"good"})", "condition takes one of: Intact, Good, Fair, Poor, Fragmentary."},
        {R"({"period_from":"not a year"})", "period_from: Dated from must be a year, e.g. -500 or 1650."},
        {R"({"period_from":"0"})", "period_from: Dated from: there is no year 0 — use -1 or 1."},
        {R"({"title":"Brooch","weight_g":"heavy"})", "weight_g: Weight (g) must be a number."},
        {R"({"dc:rights":"Mine"})", "Mine is not one of the fourteen statements the archive accepts (e.g. CC "
                                    "BY 4.0, CC0 1.0, In Copyright)."},
    };
    for (const auto& [fields, sentence] : refused)
        EXPECT_EQ(refusal("update_metadata", {{"id", "2"}, {"fields", fields}}), sentence)
            << fields.toStdString();
    // Leaving out the fields argument gets the same answer as an empty object.
    EXPECT_EQ(refusal("update_metadata", {{"id", "2"}}), "Nothing to change.");
    EXPECT_EQ(field(2, "title"), "(none)") << "a refused value stops the whole call";
    EXPECT_EQ(field(2, "period_from"), "(none)");
    // A year sent as a number and a weight sent as text are both accepted: the check concerns the
    // value, not its JSON type.
    EXPECT_TRUE(
        write("update_metadata", {{"id", "2"}, {"fields", R"({"period_from":-500,"weight_g":"12.5"})"}}).ok);
    EXPECT_EQ(field(2, "period_from"), "-500");

    // An empty text passes although it is not among the listed conditions, because it clears the
    // field. A text of spaces does the same once it is trimmed, so the title below is removed and
    // not stored blank.
    EXPECT_TRUE(write("update_metadata", {{"id", "2"}, {"fields", R"({"condition":""})"}}).ok);
    EXPECT_TRUE(write("update_metadata", {{"id", "1"}, {"fields", R"({"title":"   "})"}}).ok);
    EXPECT_EQ(field(1, "title"), "(none)");
    // The user's own Undo takes the last field write back.
    model->part<UndoModel>().undo();
    EXPECT_EQ(field(1, "title"), "Brooch");
}

// An assistant's values are cleaned as an imported file's are, and only texts, numbers and true or
// false are taken: nothing reaches the record (or a spreadsheet written from it) that no person typed.
TEST_F(AIAdminWriteTest, ValuesAreCleanedAsImportedOnesAndOnlyTextsAndNumbersAreTaken) {
    // Halves of a surrogate pair, control characters and the direction mark U+202E are dropped,
    // while a complete pair, the vase, survives. The order of the rows matters: the text that is
    // empty after cleaning follows a stored title, so "(none)" shows that the old value was
    // removed.
    const std::pair<QString, QString> cleaned[] = {
        {R"("a\ud800b\u0000c")", "abc"},
        {R"("x\u202ey\u0007z\u0085\udc00")", "xyz"},
        {R"("\ud83c\udffa vase")", QString::fromUtf8("🏺 vase")},
        {R"(" \u0000 ")", "(none)"},
        {"12", "12"},
        {"true", "1"},
    };
    for (const auto& [value, stored] : cleaned) {
        EXPECT_TRUE(write("update_metadata", {{"id", "1"}, {"fields", R"({"title":)" + value + "}"}}).ok)
            << value.toStdString();
        EXPECT_EQ(field(1, "title"), stored) << value.toStdString();
    }

    // A thousand nested lists get the same sentence as a list of one text: the refusal names the
    // type of the outermost value.
    const QString deep = QString("[").repeated(1000) + "\"Bronze\"" + QString("]").repeated(1000);
    const std::pair<QString, QString> refused[] = {
        {R"({"a":1})", "material takes a text (or a number), not an object."},
        {R"(["Bronze"])", "material takes a text (or a number), not a list."},
        {deep, "material takes a text (or a number), not a list."},
        {"null", "material takes a text (or a number), not null."},
    };
    // The key named in these sentences is the field the value was sent for. Object 2 is touched by
    // no other call, so any material found on it would come from a refused one.
    for (const auto& [value, sentence] : refused) {
        EXPECT_EQ(refusal("update_metadata", {{"id", "2"}, {"fields", R"({"material":)" + value + "}"}}),
                  sentence)
            << value.left(40).toStdString();
        EXPECT_EQ(field(2, "material"), "(none)");
    }

    // A bulk change cleans and refuses alike, before it shows what it would change.
    sql("INSERT INTO metadata (object_id, field, value) VALUES (3, 'material', 'Bronze')");
    // The bulk call picks its objects by material, so the value under test goes into title. Object
    // 3 then goes on matching in every round, and it is the only object that does.
    const auto bulkFields = [](const QString& value) { return R"({"title":)" + value + "}"; };
    // Each value takes two calls, one for the preview and its code and one to confirm. With 6 and
    // 4 single calls above, 12 here and 4 refusals below, the test makes 26 calls in one session
    // without moving the clock, which leaves room under the limit of 60 for more rows.
    for (const auto& [value, stored] : cleaned) {
        const QString code =
            answer("bulk_update", {{"material", "bronze"}, {"fields", bulkFields(value)}})["confirm"]
                .toString();
        EXPECT_TRUE(write("bulk_update", {{"confirm", code}}).ok) << value.toStdString();
        EXPECT_EQ(field(3, "title"), stored) << value.toStdString();
    }
    // The refusal already comes at the preview, so no code is given out for a value that could not
    // be written. The expected sentences were written for material and only need the other key.
    for (const auto& [value, sentence] : refused) {
        EXPECT_EQ(refusal("bulk_update", {{"material", "bronze"}, {"fields", bulkFields(value)}}),
                  QString(sentence).replace("material takes", "title takes"))
            << value.left(40).toStdString();
    }
}

TEST_F(AIAdminWriteTest, LicencesAreStoredAsTheStatementAndUnknownObjectsStopTheCall) {
    // One unknown id is enough to stop the call: object 1 exists and comes first in the list, yet
    // it gets no licence.
    EXPECT_EQ(refusal("set_licence", {{"ids", "1, 999"}, {"licence", "CC0 1.0"}}), "No such object: 999.");
    EXPECT_EQ(field(1, "dc:rights"), "(none)");
    // Text that holds no number counts as no ids at all, and the answer is the one for a missing
    // argument.
    EXPECT_EQ(refusal("set_licence", {{"ids", "x y"}, {"licence", "CC0 1.0"}}),
              "ids is required: the objects' ids.");
    // A missing licence is refused, while an empty one, further down, is a request to remove the
    // licence.
    EXPECT_EQ(refusal("set_licence", {{"ids", "1"}}), "Nothing to change.");
    // The list of ids is read leniently: brackets, spaces and a doubled comma are passed over, and
    // " [1,, 2]" means objects 1 and 2.
    EXPECT_TRUE(write("set_licence", {{"ids", " [1,, 2]"}, {"licence", "CC BY 4.0"}}).ok);
    EXPECT_FALSE(field(1, "dc:rights").isEmpty());
    EXPECT_EQ(field(1, "dc:rights"), field(2, "dc:rights"));
    EXPECT_TRUE(write("set_licence", {{"id", "2"}, {"licence", ""}}).ok);
    EXPECT_EQ(field(2, "dc:rights"), "(none)");
}

TEST_F(AIAdminWriteTest, BulkChangesWaitForTheirCodeWhichServesOnceInItsSession) {
    // The two materials differ in case, and the filter "bronze" has to find both.
    sql("INSERT INTO metadata (object_id, field, value) VALUES (1, 'material', 'bronze'), (3, 'material', "
        "'Bronze')");
    EXPECT_EQ(refusal("bulk_update", {{"material", "gold"}, {"fields", R"({"period":"Viking Age"})"}}),
              "No objects match; nothing would change.");
    // Without a code the call only describes the change: how many objects, a sample of them and
    // the code that will carry it out. Object 1 still has no period afterwards.
    const QJsonObject preview =
        answer("bulk_update", {{"material", "bronze"}, {"fields", R"({"period":"Viking Age"})"}});
    EXPECT_EQ(preview["would_change"], 2);
    EXPECT_EQ(preview["sample"].toArray().size(), 2);
    const QString code = preview["confirm"].toString();
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{8}$").match(code).hasMatch()) << code.toStdString();
    EXPECT_EQ(field(1, "period"), "(none)");

    const QString unknown = "That code is unknown or older than ten minutes. Call bulk_update again without "
                            "confirm to see the change first.";
    // The code is tried from another session first. That attempt must not use it up, because the
    // session that got it confirms with the same code next.
    EXPECT_EQ(refusal("bulk_update", {{"confirm", code}}, "s2"), unknown);
    EXPECT_EQ(answer("bulk_update", {{"confirm", code}}),
              (QJsonObject{{"changed_objects", 2}, {"fields", QJsonArray{"period"}}}));
    EXPECT_EQ(field(3, "period"), "Viking Age");
    EXPECT_EQ(model->part<NoticeModel>().notice(),
              "AI admin changed 2 objects — Ctrl+Z or undo_session takes it back");
    // A used code gets the same sentence as one that never existed, so repeating a confirmation
    // cannot write the change twice.
    EXPECT_EQ(refusal("bulk_update", {{"confirm", code}}), unknown);

    const QString late =
        answer("bulk_update", {{"material", "bronze"}, {"fields", R"({"site":"Birka"})"}})["confirm"]
            .toString();
    // Ten minutes are 600 seconds, and a code is already refused at exactly that age.
    clock.advance(600);
    EXPECT_EQ(refusal("bulk_update", {{"confirm", late}}), unknown);
    EXPECT_EQ(field(1, "site"), "(none)");
}

TEST_F(AIAdminWriteTest, AnUndoneBulkChangeIsNoLongerOfferedToBeTakenBack) {
    sql("INSERT INTO metadata (object_id, field, value) VALUES (1, 'material', 'bronze')");
    const QString code =
        answer("bulk_update", {{"material", "bronze"}, {"fields", R"({"period":"Viking Age"})"}})["confirm"]
            .toString();
    answer("bulk_update", {{"confirm", code}});
    // The notice has to be there before the undo; without this check the final expectation of no
    // notice would also hold if none had ever been shown.
    ASSERT_EQ(model->part<NoticeModel>().notice(),
              "AI admin changed 1 object — Ctrl+Z or undo_session takes it back");
    // The change touched one object and one field, so a single Undo takes back all of it. The
    // count falls to 0 and the notice that offered the undo goes with it.
    model->part<UndoModel>().undo();
    EXPECT_EQ(field(1, "period"), "(none)");
    EXPECT_EQ(admin->undoable(), 0);
    EXPECT_EQ(model->part<NoticeModel>().notice(), std::nullopt);
}

// The notice of a take-back counts what it put back: a change the user's own Undo took back first,
// or one that left the value as it was, puts nothing back.
TEST_F(AIAdminWriteTest, TheTakeBackNoticeCountsOnlyWhatItPutBack) {
    struct Case {
        const char* name;
        std::vector<QString> calls; // the fields of each update_metadata call on object 1, in turn
        int undone;                 // the user's Undo presses after them
        int takenBack;
    };
    // The third row traces as follows: weight_g becomes 12, then 12.5, the user's Undo returns it
    // to 12, and the session then has only the first write to take back. In the last row the title
    // is written with the value it already had, so only the material counts.
    const Case cases[] = {
        {"three calls, the last undone",
         {R"({"title":"Amphora"})", R"({"material":"Clay"})", R"({"weight_g":"12.5"})"},
         1,
         2},
        {"one call of three fields, one undone",
         {R"({"title":"Amphora","material":"Clay","weight_g":"12.5"})"},
         1,
         2},
        {"a field written twice, the second undone",
         {R"({"weight_g":"12"})", R"({"weight_g":"12.5"})"},
         1,
         1},
        {"every change undone", {R"({"title":"Amphora"})", R"({"material":"Clay"})"}, 2, 0},
        {"a value the field already held", {R"({"title":"Kept"})", R"({"material":"Clay"})"}, 0, 1},
    };
    int session = 0;
    // Each case starts from a catalog with a single value and under a session key of its own, so
    // changes left over from the case before are not counted in this one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sql("DELETE FROM metadata");
        sql("INSERT INTO metadata (object_id, field, value) VALUES (1, 'title', 'Kept')");
        const QString key = "case-" + QString::number(++session);
        for (const QString& fields : c.calls)
            ASSERT_TRUE(write("update_metadata", {{"id", "1"}, {"fields", fields}}, key).ok);
        for (int press = 0; press < c.undone; ++press)
            model->part<UndoModel>().undo();
        // Whatever notice the calls or the Undo left is cleared, so the one read below can only
        // come from undo_session.
        model->part<NoticeModel>().setNotice(std::nullopt);
        EXPECT_EQ(answer("undo_session", {}, key)["undone_changes"], c.takenBack);
        // With nothing put back there must be no notice at all, not one that says 0 changes. The
        // dereference in the failure message is evaluated only when the expectation fails, and
        // then there is a notice to read.
        const std::optional<QString> notice = model->part<NoticeModel>().notice();
        if (c.takenBack == 0)
            EXPECT_FALSE(notice) << notice->toStdString();
        else
            EXPECT_EQ(notice, "AI admin's session taken back (" + QString::number(c.takenBack) +
                                  (c.takenBack == 1 ? " change)" : " changes)"));
        EXPECT_EQ(field(1, "title"), "Kept");
        EXPECT_EQ(field(1, "weight_g"), "(none)");
    }
}

TEST_F(AIAdminWriteTest, TheDailyLimitCountsEveryObjectOfTheSession) {
    // The query adds numbers 4 to 4990, which together with the fixture's three objects makes
    // 4990.
    sql("WITH RECURSIVE n(i) AS (SELECT 4 UNION ALL SELECT i + 1 FROM n WHERE i < 4990) "
        "INSERT INTO objects (uid, sha256, original_path, filename) SELECT 'uid-' || i, 's', '/x', 'n' || i "
        "FROM n");
    // A bulk call without a filter matches every object in the library.
    const QString code = answer("bulk_update", {{"fields", R"({"site":"Birka"})"}})["confirm"].toString();
    EXPECT_EQ(answer("bulk_update", {{"confirm", code}})["changed_objects"], 4990);
    EXPECT_EQ(model->part<NoticeModel>().notice(),
              "AI admin changed 4990 objects — Ctrl+Z or undo_session takes it back");
    // Written in chunks of 500: one undo entry per chunk.
    EXPECT_EQ(admin->undoable(), 10);
    QStringList ten;
    // Ten more objects bring the day to 4990 + 10 = 5000, which is still allowed; the single
    // object after them would be the 5001st. It also follows that the preview of the bulk change
    // was not counted.
    for (int id = 1; id <= 10; ++id)
        ten << QString::number(id);
    EXPECT_TRUE(write("set_licence", {{"ids", ten.join(',')}, {"licence", "CC0 1.0"}}).ok);
    EXPECT_EQ(refusal("update_metadata", {{"id", "1"}, {"fields", R"({"title":"x"})"}}),
              "That would pass today's limit of 5000 object changes for this session.");
    EXPECT_EQ(field(1, "title"), "(none)");
    // The first call of the next day starts the count again.
    clock.set(QDateTime(clock.now().date().addDays(1), QTime(0, 0, 1)));
    EXPECT_TRUE(write("update_metadata", {{"id", "1"}, {"fields", R"({"title":"x"})"}}).ok);
}

TEST_F(AIAdminWriteTest, ABulkChangeReadsTheGridOnceAtTheEndNotCardByCard) {
    // Three objects exist and 1197 are added, which makes 1200: more than two chunks of 500, so
    // work done per chunk can be told from work done once.
    sql("WITH RECURSIVE n(i) AS (SELECT 4 UNION ALL SELECT i + 1 FROM n WHERE i < 1200) "
        "INSERT INTO objects (uid, sha256, original_path, filename) SELECT 'uid-' || i, 's', '/x', 'n' || i "
        "FROM n");
    SortModel& sort = model->part<SortModel>();
    sort.reload();
    // The grid is filled asynchronously. Waiting for all 1200 cards before the counters are
    // connected keeps this first read out of the count.
    ASSERT_TRUE(eventually([&] { return sort.grid().cards.size() == 1200; }));
    const QString code = answer("bulk_update", {{"fields", R"({"site":"Birka"})"}})["confirm"].toString();
    int patched = 0;
    int reads = 0;
    QObject::connect(&sort, &SortModel::cardsPatched, [&] { ++patched; });
    QObject::connect(&sort, &SortModel::gridApplied, [&] { ++reads; });
    // The tick is compared as a difference, since it may have moved before this point. The chunks
    // are 500, 500 and 200 objects, so it has to rise by 3.
    const qint64 ticks = model->part<EditModel>().edit().recordTick;
    EXPECT_EQ(answer("bulk_update", {{"confirm", code}})["changed_objects"], 1200);
    // The grid's new read arrives some time after the call returns, so it is waited for. The check
    // for patched cards comes after that, when one sent during the write would have been counted.
    ASSERT_TRUE(eventually([&] { return reads == 1; }));
    EXPECT_EQ(patched, 0);
    // Open records read again after each chunk of 500.
    EXPECT_EQ(model->part<EditModel>().edit().recordTick, ticks + 3);
    EXPECT_EQ(field(1200, "site"), "Birka");
}

TEST_F(AIAdminWriteTest, CollectionsAndPlacesAreTakenBackByTheSessionNewestFirst) {
    // Object 2 is in the collection from the start, so adding 1, 2 and 3 adds two. That older
    // membership is the one row that must remain when the session is taken back.
    sql("INSERT INTO folders (id, name) VALUES (1, 'Finds')");
    sql("INSERT INTO folder_members VALUES (1, 2)");
    sql("INSERT INTO places (id, uid, number, name) VALUES (1, 'a', 1, 'Store 1'), (2, 'b', 2, 'Store 2')");
    EXPECT_EQ(refusal("add_to_collection", {{"ids", "1"}}), "ids and collection_id are required.");
    EXPECT_EQ(refusal("add_to_collection", {{"ids", "1"}, {"collection_id", "9"}}), "No collection 9.");
    EXPECT_EQ(answer("add_to_collection", {{"ids", "1 2 3"}, {"collection_id", "1"}}),
              (QJsonObject{{"added", 2}, {"already_there", 1}}));

    EXPECT_EQ(answer("move_to_place", {{"ids", "1,2"}, {"place_id", "1"}})["moved"], 2);
    // Sending the objects to the place where they already stand succeeds and moves none of them.
    EXPECT_EQ(answer("move_to_place", {{"ids", "1,2"}, {"place_id", "1"}})["moved"], 0);
    EXPECT_EQ(answer("move_to_place", {{"ids", "1"}, {"place_id", "2"}})["moved"], 1);
    // The user's own Undo puts object 1 back in Store 1, and redoing the move keeps the session's list.
    model->part<UndoModel>().undo();
    EXPECT_EQ(field(1, "internal_location"), "Store 1");
    EXPECT_EQ(answer("move_to_place", {{"ids", "1"}, {"place_id", "2"}})["moved"], 1);
    EXPECT_EQ(refusal("move_to_place", {{"ids", "1"}, {"place_id", "9"}}), "Not changed: No such place");
    EXPECT_TRUE(write("update_metadata", {{"id", "3"}, {"fields", R"({"title":"Later"})"}}, "s2").ok);

    // The move the user undid and the move that moved nothing have nothing to take back.
    EXPECT_EQ(answer("undo_session", {}), (QJsonObject{{"undone_changes", 3}}));
    EXPECT_EQ(value("SELECT COUNT(*) FROM folder_members").toInt(), 1);
    // Object 1 stood nowhere before the first move, so it stays in Store 1.
    EXPECT_EQ(field(1, "internal_location"), "Store 1");
    // The title on object 3 was written by s2 and is untouched by taking back s1; it is the one
    // change still counted.
    EXPECT_EQ(field(3, "title"), "Later");
    EXPECT_EQ(admin->undoable(), 1);
    EXPECT_EQ(model->part<NoticeModel>().notice(), "AI admin's session taken back (3 changes)");
    // Asking again is not an error; the answer is 0 changes. Only taking back every session
    // reaches the change made by s2.
    EXPECT_EQ(answer("undo_session", {}), (QJsonObject{{"undone_changes", 0}}));
    admin->aiUndoEverySession();
    EXPECT_EQ(field(3, "title"), "(none)");
    EXPECT_EQ(admin->undoable(), 0);
}

TEST_F(AIAdminWriteTest, TakingBackEverySessionGoesNewestFirstAcrossSessionsAndCountsThemAll) {
    // Two relays write the same field in turn: "s1", which is taken back first when sessions go in
    // the order of their keys, wrote first.
    sql("INSERT INTO metadata (object_id, field, value) VALUES (2, 'title', 'Kept')");
    EXPECT_TRUE(write("update_metadata", {{"id", "1"}, {"fields", R"({"title":"First"})"}}, "s1").ok);
    EXPECT_TRUE(write("update_metadata", {{"id", "1"}, {"fields", R"({"title":"Second"})"}}, "s2").ok);
    EXPECT_TRUE(write("update_metadata", {{"id", "2"}, {"fields", R"({"title":"Third"})"}}, "s1").ok);
    EXPECT_TRUE(write("update_metadata", {{"id", "1"}, {"fields", R"({"title":"Fourth"})"}}, "s2").ok);
    EXPECT_EQ(admin->undoable(), 4);

    // Newest first, the steps are: Fourth back to Second, Third back to Kept, Second back to
    // First, and First back to no title. Taking all of s1 first would reach First while Fourth
    // still stands over it.
    admin->aiUndoEverySession();
    EXPECT_EQ(field(1, "title"), "(none)");
    EXPECT_EQ(field(2, "title"), "Kept");
    EXPECT_EQ(admin->undoable(), 0);
    EXPECT_EQ(model->part<NoticeModel>().notice(), "AI admin's session taken back (4 changes)");
}

// A person's edit of some objects weighs only those again; the count is the one a count of every
// change gives, also where a later change by the assistant wrote over an earlier one.
TEST_F(AIAdminWriteTest, APersonsEditCountsAgainOnlyWhatItTouchedAndAgreesWithAWholeCount) {
    EXPECT_TRUE(write("update_metadata", {{"id", "1"}, {"fields", R"({"title":"A"})"}}).ok);
    EXPECT_TRUE(write("update_metadata", {{"id", "2"}, {"fields", R"({"title":"B"})"}}).ok);
    EXPECT_TRUE(write("update_metadata", {{"id", "3"}, {"fields", R"({"title":"C"})"}}).ok);
    EXPECT_TRUE(write("update_metadata", {{"id", "2"}, {"fields", R"({"title":"D"})"}}, "s2").ok);
    EXPECT_EQ(admin->undoable(), 4);

    // Plays a person's edit in two steps: the value goes straight into the catalog, then the
    // announcement names the objects that changed. The announcement is what makes the model weigh
    // its changes again.
    const auto personWrites = [&](qint64 id, const QString& title, std::vector<qint64> named) {
        setMetadata(catalog(), {{id, "title", title}});
        model->part<CatalogChanges>().announce({std::move(named), Change::record});
    };
    personWrites(1, "", {1});
    EXPECT_EQ(admin->undoable(), 3) << "the first change has nothing left to take back";
    // Object 2 carries two changes, B by s1 and D by s2 over it. With E in the field neither can
    // be put back, so the count drops from 3 to 1, which is object 3.
    personWrites(2, "E", {2});
    EXPECT_EQ(admin->undoable(), 1) << "neither change of object 2 stands under the person's value";
    // With D back in the field the change by s2 fits again, and the one under it can follow, so
    // both return to the count. A change that was covered is therefore set aside, not forgotten.
    personWrites(2, "D", {2});
    EXPECT_EQ(admin->undoable(), 3) << "both stand again";
    // A write that names no objects is weighed whole, and gives the same.
    model->part<CatalogChanges>().announce({{}, Change::record});
    EXPECT_EQ(admin->undoable(), 3);
}

// The user's own move, recorded after the assistant's, dated this many days from the assistant's day:
// a registrar often records a move days after it happened.
class AIAdminTakeBackAfterUserMoveTest : public AIAdminWriteTest, public testing::WithParamInterface<int> {};

TEST_P(AIAdminTakeBackAfterUserMoveTest, LeavesAValueChangedSinceAndSaysWhich) {
    // The file names are given known values because the list of things left alone names objects by
    // them.
    sql("UPDATE objects SET filename = 'sherd-0' || id || '.jpg'");
    EXPECT_TRUE(
        write("update_metadata", {{"id", "1"}, {"fields", R"({"title":"Amphora","material":"Clay"})"}}).ok);
    sql("INSERT INTO places (id, uid, number, name) VALUES (1, 'a', 1, 'Store 1'), (2, 'b', 2, 'Store 2')");
    EXPECT_EQ(answer("move_to_place", {{"ids", "2"}, {"place_id", "1"}})["moved"], 1);
    // Two fields and one moved object make 3 changes.
    EXPECT_EQ(admin->undoable(), 3);
    // The user's edits go to the catalog directly, so the model learns of them only from the
    // announcement below, which names both objects.
    setMetadata(catalog(), 1, "title", "Handle fragment");
    // The user's date is counted from the day in DayDates::today(). With -9 the user's move is
    // dated before the assistant's although it was recorded after it.
    const QString assistantsDay = DayDates::today();
    const QString usersDay =
        QDate::fromString(assistantsDay, Qt::ISODate).addDays(GetParam()).toString(Qt::ISODate);
    moveObjects(catalog(), {2}, 2, std::nullopt, std::nullopt, usersDay, std::nullopt);
    model->part<CatalogChanges>().announce({{1, 2}, Change::record});
    EXPECT_EQ(admin->undoable(), 1) << "only the material still stands";

    // The session takes back what still stands, the material, and reports the rest instead of
    // refusing the whole call.
    EXPECT_EQ(answer("undo_session", {}),
              (QJsonObject{{"undone_changes", 1},
                           {"left_as_changed_since", "place of sherd-02.jpg, title of sherd-01.jpg"}}));
    EXPECT_EQ(field(1, "title"), "Handle fragment");
    EXPECT_EQ(field(1, "material"), "(none)");
    // This has to hold for all three dates: the user's later record keeps object 2 in Store 2 even
    // when it is dated nine days before the assistant's move.
    EXPECT_EQ(currentPlaces(catalog()).at(2), 2);
    EXPECT_EQ(field(2, "internal_location"), "Store 2");
    EXPECT_EQ(
        model->part<NoticeModel>().notice(),
        "AI admin's session taken back (1 change). Changed since and left as it is: place of sherd-02.jpg, "
        "Title of sherd-01.jpg")
        << "a person reads the field's label, the assistant its key";
    // Changes that were left alone are done with as well; they are not offered a second time.
    EXPECT_EQ(admin->undoable(), 0);
}

// -9 is a move recorded late, 0 leaves both moves on the same day, so the date cannot tell them
// apart, and 3 is a date ahead of the assistant's.
INSTANTIATE_TEST_SUITE_P(DatedBeforeOnAndAfterTheAssistantsDay, AIAdminTakeBackAfterUserMoveTest,
                         testing::Values(-9, 0, 3));

TEST_F(AIAdminWriteTest, ATakenBackMoveLeavesTheObjectWhereItsEarlierHistoryPutsIt) {
    sql("INSERT INTO places (id, uid, number, name) VALUES (1, 'a', 1, 'Store 1'), (2, 'b', 2, 'Store 2')");
    const QString lastYear =
        QDate::fromString(DayDates::today(), Qt::ISODate).addYears(-1).toString(Qt::ISODate);
    // This move is written to the catalog directly, so it does not belong to the assistant's
    // session and has to survive the take-back.
    moveObjects(catalog(), {1}, 1, std::nullopt, std::nullopt, lastYear, std::nullopt);
    EXPECT_EQ(answer("move_to_place", {{"ids", "1"}, {"place_id", "2"}})["moved"], 1);
    EXPECT_EQ(currentPlaces(catalog()).at(1), 2);

    // With the assistant's move gone, last year's move is the latest one again. Both the place
    // history and the location shown in the record must say Store 1.
    EXPECT_EQ(answer("undo_session", {}), (QJsonObject{{"undone_changes", 1}}));
    EXPECT_EQ(currentPlaces(catalog()).at(1), 1);
    EXPECT_EQ(field(1, "internal_location"), "Store 1");
}

TEST_F(AIAdminWriteTest, FindSpotsAreOneUndoStepPerObjectAndLeaveThePublicFlag) {
    sql("INSERT INTO metadata (object_id, field, value) VALUES (1, 'find_public', '1')");
    const QString coordinates =
        "latitude and longitude are required, in decimal degrees (e.g. 56.6634 and 16.3568). "
        "find_place looks a place up.";
    // A latitude of 91 is outside the range and gets the same sentence as a missing one. "clear"
    // set to false is not a request to remove the spot, so that call needs coordinates too.
    EXPECT_EQ(refusal("set_find_spot", {{"ids", "1"}, {"latitude", "91"}, {"longitude", "16"}}), coordinates);
    EXPECT_EQ(refusal("set_find_spot", {{"ids", "1"}, {"clear", "false"}}), coordinates);
    const QJsonObject set =
        answer("set_find_spot",
               {{"ids", "1,2,3"}, {"latitude", "56.6634"}, {"longitude", "16.3568"}, {"place", "Sandby"}});
    // The answer shows five decimals, while the record stores six: 56.66340 here and 56.663400
    // below.
    EXPECT_EQ(set["find_spot"], "Sandby (56.66340, 16.35680)");
    EXPECT_EQ(set["public"], "no — a person decides in the record whether the spot may show publicly");
    // The user undoes a whole find spot at a time, one step for each object, while the session
    // counts the values separately: 12 for three objects, 4 for each.
    EXPECT_EQ(undoSteps(), 3u);
    EXPECT_EQ(admin->undoable(), 12);
    EXPECT_EQ(field(2, "find_lat"), "56.663400");
    EXPECT_EQ(field(1, "find_public"), "1");
    // "TRUE" works in capitals. The removal is again one step, so a single Undo brings the spot of
    // object 2 back.
    EXPECT_EQ(answer("set_find_spot", {{"id", "2"}, {"clear", "TRUE"}})["find_spot"], "removed");
    EXPECT_EQ(field(2, "find_lat"), "(none)");
    model->part<UndoModel>().undo();
    EXPECT_EQ(field(2, "find_lat"), "56.663400");
}

TEST_F(AIAdminWriteTest, ProcedureEntriesAreCheckedAndTakenBackWhole) {
    // Procedure ids are matched with their case, so CONDITION is unknown. Spaces around the id do
    // not matter: "condition " is recognised in the next call, which fails on its missing fields
    // instead.
    EXPECT_EQ(refusal("add_procedure_entry", {{"procedure", "CONDITION"}, {"ids", "1"}}),
              "procedure is required: one of the ids list_procedures gives.");
    EXPECT_EQ(refusal("add_procedure_entry", {{"procedure", "condition "}, {"ids", "1"}}),
              "fields is required: an object of the procedure's field keys (see list_procedures).");
    EXPECT_EQ(refusal("add_procedure_entry",
                      {{"procedure", "condition"}, {"ids", "1"}, {"fields", R"({"colour":"x"})"}}),
              "colour is not a field of Condition. Its fields: date, condition, by, notes");
    // The choices are matched exactly; "good" is not accepted for "Good".
    EXPECT_EQ(refusal("add_procedure_entry",
                      {{"procedure", "condition"}, {"ids", "1"}, {"fields", R"({"condition":"good"})"}}),
              "condition takes one of: Good, Fair, Poor, Unstable");
    EXPECT_EQ(refusal("add_procedure_entry", {{"procedure", "condition"},
                                              {"ids", "1"},
                                              {"fields", R"({"condition":"Good","date":"5 May"})"}}),
              "Not recorded: Date must be a date, yyyy-mm-dd");
    // Only the start of the sentence is compared: the point is that a refusal from the recording
    // step is passed on, whatever reason follows.
    EXPECT_TRUE(refusal("add_procedure_entry",
                        {{"procedure", "conservation"}, {"ids", "1,2"}, {"fields", R"({"treatment":"x"})"}})
                    .startsWith("Not recorded: "));

    // A place is written as a path split at semicolons, with each part trimmed and blank parts
    // dropped. The JSON escape for a tab makes one part blank, so the five parts here become
    // three: Room 1, Shelf 3 and Box 7.
    const QJsonObject recorded = answer(
        "add_procedure_entry", {{"procedure", "location"},
                                {"ids", "1,2"},
                                {"fields", R"({"to":"Room 1; Shelf 3;; \t ;Box 7","date":"2024-05-01"})"}});
    EXPECT_EQ(recorded["recorded"], "Location & movements");
    EXPECT_EQ(recorded["objects"], 2);
    EXPECT_EQ(value("SELECT fields_json FROM procedure_entries").toText(),
              R"({"places":{"to":["Room 1","Shelf 3","Box 7"]},"values":{"date":"2024-05-01"}})");
    // One entry recorded for two objects is one change, and taking it back deletes the entry.
    EXPECT_EQ(answer("undo_session", {})["undone_changes"], 1);
    EXPECT_EQ(value("SELECT COUNT(*) FROM procedure_entries").toInt(), 0);

    // The setting lists the procedures the library uses. Condition exists but is not listed, which
    // gets a sentence of its own and not the one for an unknown procedure.
    sql("INSERT INTO library_settings (key, value) VALUES ('cm.org_procedures', '[\"location\"]')");
    EXPECT_EQ(refusal("add_procedure_entry",
                      {{"procedure", "condition"}, {"ids", "1"}, {"fields", R"({"condition":"Good"})"}}),
              "Condition is turned off for this library.");
}

TEST_F(AIAdminWriteTest, PublicationWaitsForAPersonAndTheSessionCanWithdrawIt) {
    std::vector<std::vector<qint64>> pushed, withdrawn;
    std::set<qint64> published{3};
    // The four functions stand in for the archive, in this order: whether the computer is signed
    // in, which of the given objects are published, publish, and withdraw. The last two only note
    // what they were asked to do, and the published set stays at object 3 throughout.
    admin->setArchiveActions(
        AIAdminModel::ArchiveActions{[] { return true; },
                                     [&](const std::vector<qint64>& ids) {
                                         std::vector<qint64> standing;
                                         for (qint64 id : ids)
                                             if (published.count(id))
                                                 standing.push_back(id);
                                         return standing;
                                     },
                                     [&](const std::vector<qint64>& ids) { pushed.push_back(ids); },
                                     [&](const std::vector<qint64>& ids) { withdrawn.push_back(ids); }});
    // Objects 1 and 2 get a licence and object 3 does not, which is why the preview skips it.
    sql("INSERT INTO metadata (object_id, field, value) VALUES (1, 'dc:rights', 'CC0 1.0'), (2, 'dc:rights', "
        "'CC BY 4.0')");

    const QJsonObject shown = answer("publish", {{"ids", "1,2,3"}});
    EXPECT_EQ(shown["would_publish"], 2);
    EXPECT_EQ(shown["skipped"], QJsonArray{3});
    EXPECT_EQ(shown["skipped_because"], "no licence");
    const QString code = shown["confirm"].toString();
    // A code belongs to the tool that gave it out. Trying it with the other tool also uses it up,
    // so publish refuses it afterwards.
    EXPECT_EQ(refusal("retract", {{"confirm", code}}),
              "That code is unknown or older than ten minutes. Call retract again without confirm first.");
    EXPECT_EQ(refusal("publish", {{"confirm", code}}),
              "That code is unknown or older than ten minutes. Call publish again without confirm first.");
    EXPECT_EQ(refusal("publish", {{"ids", "3"}}),
              "None of these has a licence; the archive publishes nothing without one.");
    EXPECT_EQ(refusal("retract", {{"ids", "1,2"}}), "None of these is published in the archive.");

    // The inner call gets the code and the outer one confirms it. Confirming does not publish: it
    // leaves a request for the person to answer.
    EXPECT_EQ(answer("publish",
                     {{"confirm",
                       answer("publish", {{"ids", "1,2"}})["confirm"].toString()}})["waiting_for_approval"],
              2);
    ASSERT_TRUE(admin->archiveRequest());
    EXPECT_EQ(admin->archiveRequest()->objects, (std::vector<qint64>{1, 2}));
    // One request waits at a time. The preview of a withdrawal still works meanwhile, but
    // confirming it is refused, and the waiting request stays as it was.
    EXPECT_EQ(refusal("retract", {{"confirm", answer("retract", {{"ids", "3"}})["confirm"].toString()}}),
              "Another request is already waiting for approval in the TESSARIN app.");
    EXPECT_TRUE(pushed.empty());

    // The person's approval is what calls the publish function. It clears the request and adds one
    // change the session can take back.
    admin->answerAIArchiveRequest(true);
    EXPECT_EQ(pushed, (std::vector<std::vector<qint64>>{{1, 2}}));
    EXPECT_FALSE(admin->archiveRequest());
    EXPECT_EQ(admin->undoable(), 1);

    // A declined request calls nothing and adds no change, so the take-back below still counts
    // just the publication.
    answer("retract", {{"confirm", answer("retract", {{"ids", "3"}})["confirm"].toString()}});
    admin->answerAIArchiveRequest(false);
    EXPECT_EQ(model->part<NoticeModel>().notice(), "Not withdrawn — AI admin's request was declined.");
    EXPECT_TRUE(withdrawn.empty());

    // Withdrawing the session's own publication calls the archive at once, with no second request
    // to approve.
    EXPECT_EQ(answer("undo_session", {})["undone_changes"], 1);
    EXPECT_EQ(withdrawn, (std::vector<std::vector<qint64>>{{1, 2}}));

    // Two approved publications are withdrawn in one run: a second would not start beside the first.
    for (const QString ids : {"1", "2"}) {
        answer("publish", {{"confirm", answer("publish", {{"ids", ids}})["confirm"].toString()}});
        admin->answerAIArchiveRequest(true);
    }
    // The record of the earlier withdrawal is cleared, so the list below holds only the joint one:
    // a single call with both objects, the newest first.
    withdrawn.clear();
    EXPECT_EQ(answer("undo_session", {})["undone_changes"], 2);
    EXPECT_EQ(withdrawn, (std::vector<std::vector<qint64>>{{2, 1}}));

    // The other three functions are empty, so the sign-in check has to come before any of them is
    // called. It also comes before the code is looked up: the made-up code gets the sign-in
    // sentence and not the one for an unknown code.
    admin->setArchiveActions(AIAdminModel::ArchiveActions{[] { return false; }, {}, {}, {}});
    const QString signIn = "This computer is not signed in to the TESSARIN archive. Sign in under Export › "
                           "TESSARIN archive first.";
    EXPECT_EQ(refusal("publish", {{"ids", "1"}}), signIn);
    EXPECT_EQ(refusal("publish", {{"confirm", "abcdef12"}}), signIn);
}

TEST_F(AIAdminWriteTest, TheConfigurationSnippetEscapesItsPath) {
    // The path becomes a JSON string: its double quotes and backslash are escaped, while the
    // apostrophe and the slashes stay as they are. Without the escapes the snippet would not
    // parse.
    EXPECT_EQ(AIAdminModel::claudeConfig(R"(/Apps/It's "here"\TESSARIN/tessarin-mcp)"),
              "{\n  \"mcpServers\": {\n    \"tessarin\": { \"command\": "
              R"("/Apps/It's \"here\"\\TESSARIN/tessarin-mcp")"
              " }\n  }\n}");
    EXPECT_EQ(AIAdminModel::examples().size(), 3u);
}

} // namespace
