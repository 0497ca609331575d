// The assistant's catalogue answers: search pages and filters, summaries, one object's record, the
// library's gaps, and the read-only tools' wire form and refusals.
#include "TessarinCatalog/AiAdmin/AIAdminQueries.h"
#include "TessarinCatalog/AiAdmin/AIAdminTools.h"
#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Places/PlaceImport.h"
#include "TessarinCatalog/Places/PlaceMoves.h"
#include "TessarinCore/AiAdmin/AIAdminChannel.h"
#include "TessarinCore/Json/JsonReader.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace tessarin;

namespace {

// Each test gets a new fixture and so an empty catalogue of its own, which is why the tests can
// rely on fixed ids. Rows are mostly written with plain SQL, to set up states exactly, and read
// back through the functions under test.
class AIAdminQueriesTest : public ::testing::Test {
protected:
    std::unique_ptr<Catalog> catalog = Catalog::inMemory();

    void sql(const QString& statement, const SqlArgs& args = {}) {
        catalog->writer().write([&](Connection& db) { db.execute(statement, args); });
    }

    // Objects 1 to count, all live.
    void addObjects(int count) {
        // The ids are not given: they come out as 1 to count because the table is empty, so call
        // this once, before other objects are added. A second call would repeat the uids. The
        // count must be at least 1, as the recursion's first row is inserted in any case.
        sql("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
            "INSERT INTO objects (uid, sha256, original_path, filename) "
            "SELECT 'uid-' || i, 'sha', '/nowhere', 'n' || i || '.jpg' FROM n",
            {count});
    }

    void field(qint64 object, const QString& key, const QString& value) {
        sql("INSERT INTO metadata (object_id, field, value) VALUES (?, ?, ?)", {object, key, value});
    }

    // Returns the ids of one page in the order the search gave them, so comparisons check the
    // order too. The cursor is dropped.
    std::vector<qint64> ids(const AISearchQuery& query) {
        std::vector<qint64> found;
        for (const AIObjectSummary& summary : aiSearch(*catalog, query).objects)
            found.push_back(summary.id);
        return found;
    }

    // Goes through the tools' own entry point with text arguments, so argument parsing, refusals
    // and the JSON form are covered along with the query.
    AIAdminChannel::Response answer(const QString& tool, std::map<QString, QString> args = {}) {
        return AIAdminTools::answer({tool, std::move(args)}, *catalog);
    }
};

TEST_F(AIAdminQueriesTest, PagesRunNewestFirstWithACursorUntilTheLastPage) {
    addObjects(5);
    // Of objects 5 to 1 this page holds 5 and 4. The cursor is the last id shown, 4, and passing
    // it as `after` continues below it with 3 and 2.
    const AISearchPage first = aiSearch(*catalog, {.limit = 2});
    ASSERT_EQ(first.objects.size(), 2u);
    EXPECT_EQ(first.objects[0].id, 5);
    EXPECT_EQ(first.next, 4);
    EXPECT_EQ(ids({.after = 4, .limit = 2}), (std::vector<qint64>{3, 2}));
    // Only object 1 lies below 2, so the page is short and carries no cursor.
    const AISearchPage last = aiSearch(*catalog, {.after = 2, .limit = 2});
    EXPECT_EQ(last.objects.size(), 1u);
    EXPECT_FALSE(last.next);
    // Exactly a page of matches: no cursor.
    EXPECT_FALSE(aiSearch(*catalog, {.limit = 5}).next);
    // The page size is held within 1 and 200.
    EXPECT_EQ(ids({.limit = 0}).size(), 1u);
    EXPECT_EQ(ids({.limit = -3}).size(), 1u);
}

TEST_F(AIAdminQueriesTest, OnlyLiveObjectsAreEverSeen) {
    addObjects(4);
    // Three separate reasons hide an object: 1 is deleted, 2 is a view of another object, and 3 is
    // the source of a reference card. Only 4 is left, for the search, the health count and the
    // single record alike.
    sql("UPDATE objects SET deleted_at = '2024-01-01' WHERE id = 1");
    sql("UPDATE objects SET view_of = 4 WHERE id = 2");
    sql("INSERT INTO reference_cards (name, source_object_id, found, squares_json, gain, lift, balance_r, "
        "balance_g, balance_b) VALUES ('Card', 3, 'vision', '[]', 1, 0, 1, 1, 1)");
    EXPECT_EQ(ids({}), (std::vector<qint64>{4}));
    EXPECT_EQ(aiLibraryHealth(*catalog).objects, 1);
    for (qint64 hidden : {1, 2, 3})
        EXPECT_FALSE(aiObject(*catalog, hidden)) << hidden;
    EXPECT_TRUE(aiObject(*catalog, 4));
}

TEST_F(AIAdminQueriesTest, RecordFiltersSearchEveryFieldOfTheirGroup) {
    addObjects(5);
    // The same period is spread over different fields and letter cases. The filter has to find 1
    // and 2 through either field, ignoring case, and leave out 3, whose period differs.
    field(1, "period_from", "Late Bronze Age");
    field(2, "dc:temporal", "BRONZE");
    field(3, "period", "Iron Age");
    field(4, "material", "50% clay");
    // This value has no per cent sign but begins with 50, so it tells a wildcard from a literal
    // sign: a literal match would find object 4 alone.
    field(5, "material", "500 g clay");
    EXPECT_EQ(ids({.period = "bronze"}), (std::vector<qint64>{2, 1}));
    EXPECT_EQ(ids({.period = "   "}).size(), 5u); // blank: no filter
    // The per cent sign keeps its wildcard meaning.
    EXPECT_EQ(ids({.material = "50%"}), (std::vector<qint64>{5, 4}));
}

TEST_F(AIAdminQueriesTest, MissingSelectsTheObjectsThatLackAGroup) {
    addObjects(4);
    // A value of spaces counts as missing, so object 1 lacks a period although it has the row.
    // Object 2 has one through `period_to` alone.
    field(1, "period", "  ");
    field(2, "period_to", "800");
    // The blank number does not hide the filled identifier in the same group, so object 3 is
    // absent from the inventory gaps below.
    field(3, "inventory_no", " ");
    field(3, "dc:identifier", "SHM 3");
    field(4, "dc:rights", "CC0 1.0");
    sql("UPDATE objects SET is_metric = 1 WHERE id = 4");
    EXPECT_EQ(ids({.missing = "period"}), (std::vector<qint64>{4, 3, 1}));
    EXPECT_EQ(ids({.missing = "dating"}), ids({.missing = "period"}));
    EXPECT_EQ(ids({.missing = "inventory"}), (std::vector<qint64>{4, 2, 1}));
    EXPECT_EQ(ids({.missing = "licence"}), (std::vector<qint64>{3, 2, 1}));
    EXPECT_EQ(ids({.missing = "scale"}), (std::vector<qint64>{3, 2, 1}));
    // The query matches the names exactly and ignores one it does not know, so all four objects
    // come back. The search tool refuses such a name instead.
    EXPECT_EQ(ids({.missing = "Scale"}).size(), 4u);
    // Four live objects, and for each of the four groups three that lack it, in agreement with the
    // searches above.
    EXPECT_EQ(aiLibraryHealth(*catalog), (AILibraryHealth{4, 3, 3, 3, 3}));
}

TEST_F(AIAdminQueriesTest, CollectionsCountOwnMembersWhilePlacesIncludeThoseBelow) {
    addObjects(3);
    sql("INSERT INTO folders (id, name) VALUES (1, 'Top'), (2, 'Sub')");
    sql("UPDATE folders SET parent_id = 1 WHERE id = 2");
    sql("INSERT INTO folder_members VALUES (1, 1), (2, 2)");
    // Object 2 sits in the collection below Top and is not found through Top.
    EXPECT_EQ(ids({.collectionID = 1}), (std::vector<qint64>{1}));
    sql("INSERT INTO places (id, uid, number, name) VALUES (1, 'a', 1, 'Room 1'), (2, 'b', 2, 'B')");
    sql("UPDATE places SET parent_id = 1 WHERE id = 2");
    moveObjects(*catalog, {3}, 2, std::nullopt, std::nullopt, "2024-05-01", std::nullopt);
    // The object was moved to place 2, yet searching its parent finds it. The counts follow the
    // same rule: one object is counted at both levels.
    EXPECT_EQ(ids({.placeID = 1}), (std::vector<qint64>{3}));
    EXPECT_EQ(placeCounts(*catalog), (std::map<qint64, int>{{1, 1}, {2, 1}}));
    EXPECT_TRUE(ids({.placeID = 99}).empty());
}

TEST_F(AIAdminQueriesTest, TextSearchesTheFullTextIndex) {
    addObjects(2);
    field(1, "title", "Bronze brooch");
    // The beginning of a word is enough to match. Text without a searchable character, as in the
    // next check, finds nothing, whereas blank text sets no filter and finds everything.
    EXPECT_EQ(ids({.text = "broo"}), (std::vector<qint64>{1}));
    EXPECT_TRUE(ids({.text = "!!"}).empty());
    EXPECT_EQ(ids({.text = "  "}).size(), 2u);
}

TEST_F(AIAdminQueriesTest, SummariesFollowTheGivenOrderAndPickTheFirstFilledField) {
    addObjects(5);
    field(5, "inventory_no", "  ");
    field(5, "dc:identifier", "SHM 5");
    // Object 42 does not exist and is left out without a gap, so two summaries come back for three
    // ids, in the order asked for and not by id.
    const auto summaries = aiSummaries(*catalog, {5, 3, 42});
    ASSERT_EQ(summaries.size(), 2u);
    EXPECT_EQ(summaries[0].id, 5);
    EXPECT_EQ(summaries[0].inventoryNumber, "SHM 5");
    EXPECT_EQ(summaries[1].id, 3);
    EXPECT_FALSE(summaries[1].inventoryNumber);
    // A value that is not set leaves its key out of the JSON, while `has_scale` is written even
    // when false.
    const QJsonObject wire = summaries[1].toJson();
    EXPECT_FALSE(wire.contains("inventory_number"));
    EXPECT_EQ(wire["has_scale"], false);
}

TEST_F(AIAdminQueriesTest, AnObjectRecordCarriesItsCollectionsPlaceValuesAndEntries) {
    addObjects(2);
    field(1, "title", "Brooch");
    // The two blank values part ways: one made of spaces is dropped from the record, one made of a
    // line break is kept.
    field(1, "site", "   ");
    field(1, "note", "\n");
    sql("INSERT INTO folders (id, name) VALUES (1, 'Zeta'), (2, 'Alpha')");
    sql("INSERT INTO folder_members VALUES (1, 1), (2, 1)");
    sql("INSERT INTO places (id, uid, number, name) VALUES (1, 'a', 1, 'Store 1'), (2, 'b', 2, 'B')");
    sql("UPDATE places SET parent_id = 1 WHERE id = 2");
    moveObjects(*catalog, {1}, 2, QStringLiteral("Ann"), std::nullopt, "2024-05-01", std::nullopt);
    const auto record = aiObject(*catalog, 1);
    ASSERT_TRUE(record);
    // Sorted by name: Zeta has the lower id but comes second.
    EXPECT_EQ(record->collections, (std::vector<QString>{"Alpha", "Zeta"}));
    // The record shows the place with its level's word, Shelf B for the place named B. The entry
    // written by the move keeps the bare names, hence "Store 1; B" below.
    EXPECT_EQ(record->place, "Store 1 · Shelf B");
    EXPECT_EQ(record->metadata.count("site"), 0u);
    EXPECT_EQ(record->metadata.at("note"), "\n");
    ASSERT_EQ(record->procedures.size(), 1u);
    EXPECT_EQ(record->procedures[0].fields.at("to"), "Store 1; B");
    const auto bare = aiObject(*catalog, 2);
    EXPECT_TRUE(bare->collections.empty());
    EXPECT_FALSE(bare->place);
}

TEST_F(AIAdminQueriesTest, EveryToolAnswerReadsBackAsTheRecordsTheCatalogueGave) {
    addObjects(3);
    field(1, "title", "Brooch a/b");
    field(1, "inventory_no", "SHM 1");
    field(2, "dc:rights", "CC0");
    sql("UPDATE objects SET rating = 4, flag = 'pick', is_metric = 1, color_label = 'red', note = 'Cracked' "
        "WHERE id = 1");
    sql("INSERT INTO places (id, uid, number, name) VALUES (1, 'a', 1, 'Store 1')");
    moveObjects(*catalog, {1}, 1, QStringLiteral("Ann"), std::nullopt, "2024-05-01", std::nullopt);
    // The lambda returns a value, so it uses EXPECT: gtest's ASSERT macros only work where the
    // function returns void.
    const auto read = [&](const AIAdminChannel::Response& response) {
        EXPECT_TRUE(response.ok) << response.error.value_or("").toStdString();
        return Json::Reader(Json::parse(response.result.value_or("").toUtf8()));
    };
    const AISearchPage page = AISearchPage::fromJson(read(answer("search_objects", {{"limit", "2"}})));
    EXPECT_EQ(page, aiSearch(*catalog, {.limit = 2}));
    ASSERT_TRUE(page.next);
    EXPECT_EQ(AISearchPage::fromJson(read(answer("search_objects", {{"after", "2"}}))).next, std::nullopt);

    const AIObjectRecord record = AIObjectRecord::fromJson(read(answer("get_object", {{"id", "1"}})));
    EXPECT_EQ(record, aiObject(*catalog, 1));
    // Comparing whole records would also pass if both sides had lost the note, so the values
    // themselves are checked as well.
    EXPECT_EQ(record.note, "Cracked");
    ASSERT_EQ(record.procedures.size(), 1u);
    // Object 3 has no metadata, place or entries, so this covers reading back a record whose
    // optional parts are absent.
    EXPECT_EQ(AIObjectRecord::fromJson(read(answer("get_object", {{"id", "3"}}))), aiObject(*catalog, 3));

    const AILibraryHealth health = AILibraryHealth::fromJson(read(answer("library_health")));
    EXPECT_EQ(health, aiLibraryHealth(*catalog));
    EXPECT_EQ(health.objects, 3);
}

TEST_F(AIAdminQueriesTest, ARecordWithAKeyMissingOrOfTheWrongKindDoesNotRead) {
    // A missing key is reported at the object that lacks it, here the root with its empty path. A
    // value of the wrong kind or out of range is reported at its own key.
    const struct {
        const char* json;
        const char* path;
    } cases[] = {
        {R"({"filename":"a.jpg","has_scale":false,"rating":0})", ""},
        {R"({"id":1.5,"filename":"a.jpg","has_scale":false,"rating":0})", "id"},
        {R"({"id":1,"filename":"a.jpg","has_scale":"no","rating":0})", "has_scale"},
        {R"({"id":1,"filename":"a.jpg","has_scale":false,"rating":1e10})", "rating"},
        {R"({"id":1,"filename":"a.jpg","has_scale":false,"rating":0,"title":7})", "title"},
    };
    for (const auto& each : cases) {
        try {
            AIObjectSummary::fromJson(Json::Reader(Json::parse(each.json)));
            // Reached only when the decoder accepted the record, since a refusal leaves through
            // the exception.
            ADD_FAILURE() << each.json;
        } catch (const Json::DecodeError& error) {
            EXPECT_EQ(Json::pathText(error.path()), each.path) << each.json;
        }
    }
    // A null flag reads the same as an absent one: both leave the value unset.
    const AIObjectSummary bare = AIObjectSummary::fromJson(
        Json::Reader(Json::parse(R"({"id":1,"filename":"a.jpg","has_scale":true,"rating":2,"flag":null})")));
    EXPECT_EQ(bare, (AIObjectSummary{.id = 1, .filename = "a.jpg", .hasScale = true, .rating = 2}));
}

TEST_F(AIAdminQueriesTest, WholeNumbersAreReadStrictly) {
    // Spaces and tabs around the number are allowed, and so is a sign, but a line break is not.
    // The last number is one more than a qint64 can hold and gives no value instead of wrapping
    // round.
    const std::pair<std::optional<QString>, std::optional<qint64>> cases[] = {
        {" \t42 ", 42}, {"+7", 7},          {"-3", -3},
        {"42\n", {}},   {"4 2", {}},        {"", {}},
        {"x", {}},      {std::nullopt, {}}, {"9223372036854775808", {}},
    };
    for (const auto& [text, number] : cases)
        EXPECT_EQ(AIAdminTools::wholeNumber(text), number) << text.value_or("(absent)").toStdString();
}

TEST_F(AIAdminQueriesTest, ReadOnlyToolsAnswerInTheWireFormOrRefuse) {
    addObjects(1);
    field(1, "title", "Fibula a/b");
    // An unreadable limit falls back to the default instead of being refused. The text is compared
    // exactly, so it also fixes the alphabetical key order, the escaped slash and the absence of
    // unset keys.
    EXPECT_EQ(
        answer("search_objects", {{"limit", "x"}}).result,
        R"({"objects":[{"filename":"n1.jpg","has_scale":false,"id":1,"rating":0,"title":"Fibula a\/b"}]})");
    EXPECT_EQ(answer("search_objects", {{"missing", "Licence"}}).error,
              "missing must be licence, inventory, period or scale.");
    EXPECT_EQ(answer("search_objects", {{"missing", ""}}).error,
              "missing must be licence, inventory, period or scale.");
    EXPECT_TRUE(answer("search_objects", {{"missing", "dating"}}).ok);
    // An id that is not a whole number and an id that no object has get different messages, so the
    // assistant can tell a malformed call from a wrong guess.
    EXPECT_EQ(answer("get_object", {{"id", "1\n"}}).error,
              "id is required: an object's id from search_objects.");
    EXPECT_EQ(answer("get_object", {{"id", "5"}}).error, "No object 5 in this library.");
    EXPECT_TRUE(answer("get_object", {{"id", " 1 "}}).ok);
    EXPECT_EQ(answer("Search_Objects").error, "Search_Objects is not one of AI admin's tools.");
    // An empty catalogue is a valid answer, an empty list and not an error.
    for (const QString& tool : QStringList{"list_collections", "list_places", "list_canvases"})
        EXPECT_EQ(answer(tool).result, "[]") << tool.toStdString();
}

TEST_F(AIAdminQueriesTest, ProceduresListTheirFieldsForTheAssistant) {
    const auto response = answer("list_procedures");
    ASSERT_TRUE(response.ok);
    const QJsonArray procedures = QJsonDocument::fromJson(response.result->toUtf8()).array();
    QJsonObject location;
    // Looked up by id, so the test does not depend on where the procedure stands in the list. The
    // fields inside it are checked by position, so their order does matter.
    for (const QJsonValue& procedure : procedures)
        if (procedure["id"] == "location")
            location = procedure.toObject();
    ASSERT_FALSE(location.isEmpty());
    const QJsonArray fields = location["fields"].toArray();
    EXPECT_EQ(fields[0]["kind"], "a place in store, its levels separated by ';' (Room; Shelf; Box)");
    EXPECT_FALSE(fields[0].toObject().contains("choices"));
    EXPECT_EQ(fields[3]["kind"], "one of the choices");
    EXPECT_EQ(fields[3]["choices"][0], "Storage");
    // The library's own choice of procedures is what is listed.
    sql("INSERT INTO library_settings (key, value) VALUES ('cm.procedures', '[\"location\"]')");
    EXPECT_EQ(QJsonDocument::fromJson(answer("list_procedures").result->toUtf8()).array().size(), 1);
}

} // namespace

// A colleague's move of a box to another shelf, taken in with the store map, reaches what the
// assistant reads of the objects in the box.
TEST_F(AIAdminQueriesTest, AnObjectReadsWhereItsBoxStandsAfterAStoreMapMovedIt) {
    addObjects(1);
    // The box starts on Shelf A, with both shelves in Room 1.
    sql("INSERT INTO places (id, uid, number, name, parent_id) VALUES (1, 'room', 1, 'Room 1', NULL), "
        "(2, 'a', 2, 'Shelf A', 1), (3, 'b', 3, 'Shelf B', 1), (4, 'box', 4, 'Box 3', 2)");
    moveObjects(*catalog, {1}, 4, std::nullopt, std::nullopt, "2024-05-01", std::nullopt);
    // The imported row names the box and its new parent by uid, not by row id. Only the box is
    // moved; the object is not touched, so its new location has to follow from the box.
    importPlaces(*catalog, {{"box", 4, "Box 3", QString("b")}});
    const AIAdminChannel::Response response = answer("get_object", {{"id", "1"}});
    ASSERT_TRUE(response.ok);
    const AIObjectRecord record =
        AIObjectRecord::fromJson(Json::Reader(Json::parse(response.result.value_or("").toUtf8())));
    EXPECT_EQ(record.place, QString::fromUtf8("Room 1 · Shelf B · Box 3"));
    // The location is also kept as metadata on the object, and the import has to bring those
    // fields up to date too. The shelf field holds the bare name, B for Shelf B.
    EXPECT_EQ(record.metadata.at("internal_location"), QString::fromUtf8("Room 1 · Shelf B · Box 3"));
    EXPECT_EQ(record.metadata.at("internal_shelf"), "B");
}
