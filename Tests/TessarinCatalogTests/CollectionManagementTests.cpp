/*
 * Checks the records kept about objects: dated procedure entries, embargoes, and the settings for
 * storage levels and procedures in use. Entry fields are checked and trimmed before they are
 * written, stored as JSON and read back leniently. The tests look at results through the reading
 * functions and, where a refused or undone write must leave no trace, count the rows in the table
 * as well. The settings tests follow how an organisation's choice and the library's own one
 * combine.
 */
#include "LocalZone.h"
#include "ObjectCatalogFixture.h"
#include "TestClock.h"

#include "TessarinCatalog/CollectionManagement/CollectionSettings.h"
#include "TessarinCatalog/CollectionManagement/DayDates.h"
#include "TessarinCatalog/CollectionManagement/Embargoes.h"
#include "TessarinCatalog/CollectionManagement/ProcedureEntries.h"
#include "TessarinCatalog/CollectionManagement/ProcedureError.h"
#include "TessarinCatalog/StorePlaces/StorageLevelsInUse.h"
#include "TessarinCore/CollectionManagement/CollectionStatus.h"
#include "TessarinCore/CollectionManagement/Procedures.h"
#include "TessarinCore/CollectionManagement/StorageLevels.h"

using namespace tessarin;

namespace {

class CollectionManagementTest : public ObjectCatalogTest {
protected:
    // These initialisers run while the fixture is being constructed, after its base, so the
    // catalogue must already be usable by then and not only after SetUp.
    qint64 a = addObject("a.jpg");
    qint64 b = addObject("b.jpg");
    qint64 c = addObject("c.jpg");

    // Runs the action and returns the ProcedureError it throws, so that tests can compare its kind
    // or message. Other exceptions pass through and fail the test. If nothing is thrown, the
    // failure is recorded here and noObjects() is returned only because the function needs a
    // result.
    template <typename F> ProcedureError refusal(F action) {
        try {
            action();
        } catch (const ProcedureError& error) {
            return error;
        }
        ADD_FAILURE() << "no ProcedureError";
        return ProcedureError::noObjects();
    }

    // The last argument is the day used when the fields hold no date. It is far from the dates the
    // tests give, so an entry that ignored its date field would be noticed.
    qint64 condition(std::vector<qint64> objects, const QString& date, const QString& state = "Good") {
        return addProcedureEntry(*catalog, "condition", objects, {{{"date", date}, {"condition", state}}, {}},
                                 "2000-01-01");
    }
};

} // namespace

TEST(DayDates, OnlyRealDaysOfTheExactForm) {
    for (const char* day : {"2024-02-29", "1999-12-31", "0001-01-01"})
        EXPECT_TRUE(DayDates::isDay(day)) << day;
    // The check does no trimming, so even one space or line break makes the text invalid. Digits
    // must be ASCII, and the month and day need two of them. Callers that accept surrounding
    // blanks have to trim first.
    for (const char* text : {"2023-02-29", "2024-02-30", "2024-13-01", "2024-1-01", "2024-01-1",
                             " 2024-01-01", "2024-01-01\n", "2024/01/01", "", "２０２４-01-01"})
        EXPECT_FALSE(DayDates::isDay(QString::fromUtf8(text))) << text;
}

TEST(DayDates, TodayIsTheClocksDayInTheLocalZone) {
    // Three of the instants fall on another day locally than in UTC. 23:30 UTC is 00:30 the next
    // day in Stockholm, 03:00 is 22:00 the day before in New York, and 10:30 is 00:30 the next day
    // in Kiritimati, on 1 March because 2031 is no leap year.
    const struct {
        const char* zone;
        QDateTime at;
        const char* today;
    } cases[] = {
        {"UTC", QDateTime(QDate(2028, 2, 29), QTime(12, 0), QTimeZone::utc()), "2028-02-29"},
        {"Europe/Stockholm", QDateTime(QDate(2026, 12, 31), QTime(23, 30), QTimeZone::utc()), "2027-01-01"},
        {"America/New_York", QDateTime(QDate(2027, 1, 1), QTime(3, 0), QTimeZone::utc()), "2026-12-31"},
        {"Pacific/Kiritimati", QDateTime(QDate(2031, 2, 28), QTime(10, 30), QTimeZone::utc()), "2031-03-01"},
    };
    for (const auto& each : cases) {
        // Both objects have to stay alive until today() has been called, so they are named
        // variables and not temporaries.
        const test::LocalZone zone(each.zone);
        const test::TestClock clock(each.at);
        EXPECT_EQ(DayDates::today(), each.today) << each.zone;
    }
}

TEST_F(CollectionManagementTest, RefusalsComeInOrderBeforeAnythingIsWritten) {
    // This call has neither a known procedure nor an object, and the unknown procedure is what
    // gets reported. The calls below go on in the same way: the number of objects is checked
    // before the missing fields.
    EXPECT_EQ(refusal([&] { addProcedureEntry(*catalog, "nope", {}, {}, "2024-01-01"); }),
              ProcedureError::unknownProcedure("nope"));
    EXPECT_EQ(refusal([&] { addProcedureEntry(*catalog, "condition", {}, {}, "2024-01-01"); }).message(),
              QStringLiteral("No object to record it for"));
    EXPECT_EQ(refusal([&] {
                  addProcedureEntry(*catalog, "conservation", {5, 3, 5}, {}, "2024-01-01");
              }).message(),
              QStringLiteral("Conservation is recorded for one object at a time"));
    // A date of blanks only counts as missing, while one with blanks around an impossible day is
    // trimmed first and then refused for its form.
    EXPECT_EQ(refusal([&] { condition({a}, " \t\n"); }).message(), QStringLiteral("Date is needed"));
    EXPECT_EQ(refusal([&] { condition({a}, " 2024-02-30 "); }).message(),
              QStringLiteral("Date must be a date, yyyy-mm-dd"));
    // The choices are case-sensitive, and a value that is not among them is reported as if the
    // field were missing.
    EXPECT_EQ(refusal([&] { condition({a}, "2024-02-01", "good"); }), ProcedureError::missing("Condition"));
    EXPECT_EQ(value("SELECT COUNT(*) FROM procedure_entries").toInt(), 0);
}

TEST_F(CollectionManagementTest, CheckedKeepsTrimmedKnownFieldsAndPlaces) {
    const Procedure location = *Procedures::procedure("location");
    // A field survives only under the member that fits its type: "to" is a place and is dropped
    // from the values, and "notes" is dropped from the places. Blank notes and the unknown "stray"
    // go too.
    const EntryFields kept =
        checked(location, {{{"date", " 2024-02-29 "}, {"notes", "  "}, {"stray", "x"}, {"to", "not a place"}},
                           {{"to", {"Room 2", " ", "Box 7 "}}, {"notes", {"x"}}}});
    EXPECT_EQ(kept.values, (std::map<QString, QString>{{"date", "2024-02-29"}}));
    // The blank middle level stays as an empty string, because the position in the list tells the
    // level. Dropping it would move "Box 7" from the third level to the second.
    EXPECT_EQ(kept.places, (std::map<QString, std::vector<QString>>{{"to", {"Room 2", "", "Box 7"}}}));
    // A place with only blank levels does not satisfy a needed place field.
    EXPECT_THROW(checked(location, {{{"date", "2024-01-01"}}, {{"to", {" ", ""}}}}), ProcedureError);
    EXPECT_EQ(fieldsJSON({{{"a", "1"}}, {}}), QStringLiteral(R"({"places":{},"values":{"a":"1"}})"));
}

TEST_F(CollectionManagementTest, DecodingIsLenient) {
    // Absent text, JSON of another shape and text that is no JSON all give empty fields instead of
    // an exception, so one bad row does not stop the reading of entries.
    EXPECT_TRUE(decodeFields(std::nullopt).values.empty());
    EXPECT_TRUE(decodeFields(QStringLiteral("[1]")).values.empty());
    EXPECT_TRUE(decodeFields(QStringLiteral("not json")).places.empty());
    const EntryFields fields = decodeFields(QStringLiteral(R"({"values":{"a":"1"},"places":3})"));
    EXPECT_EQ(fields.values, (std::map<QString, QString>{{"a", "1"}}));
    EXPECT_TRUE(fields.places.empty());

    // A member holding one entry of another shape reads as empty as a whole; the other member stays.
    const struct {
        const char* json;
        bool valuesKept;
        bool placesKept;
    } mixed[] = {
        {R"({"values":{"a":"1","b":2},"places":{"to":["Room 2"]}})", false, true},
        {R"({"values":{"a":"1"},"places":{"to":["Room 2"],"from":"Shelf"}})", true, false},
        {R"({"values":{"a":"1"},"places":{"to":["Room 2",7]}})", true, false},
        {R"({"values":{"a":"1"},"places":{"to":["Room 2"]}})", true, true},
    };
    using Values = std::map<QString, QString>;
    using Places = std::map<QString, std::vector<QString>>;
    for (const auto& c : mixed) {
        const EntryFields read = decodeFields(QString::fromUtf8(c.json));
        EXPECT_EQ(read.values, (c.valuesKept ? Values{{"a", "1"}} : Values{})) << c.json;
        EXPECT_EQ(read.places, (c.placesKept ? Places{{"to", {"Room 2"}}} : Places{})) << c.json;
    }
}

TEST_F(CollectionManagementTest, EntriesTakeTheirDayFromTheDateFieldElseToday) {
    const qint64 dated = condition({a}, " 2024-02-29 ");
    // The fallback day is deliberately not a date: it comes back unchanged, which shows that it
    // was used as given and did not go through the check on the date field.
    const qint64 undated =
        addProcedureEntry(*catalog, "acquisition", {a}, {{{"method", "Gift"}}, {}}, "today?");
    const auto entries = procedureEntries(*catalog, a);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].id, dated);
    EXPECT_EQ(entries[0].date, QStringLiteral("2024-02-29"));
    EXPECT_EQ(entries[1].id, undated);
    EXPECT_EQ(entries[1].date, QStringLiteral("today?"));
}

TEST_F(CollectionManagementTest, ABatchEntryCoversEveryObjectAndSameDayEntriesListByID) {
    // Object a is listed twice but counted once, hence the objectCount of 3 below.
    const qint64 first = condition({c, a, b, a}, "2024-05-01");
    const qint64 second = condition({a}, "2024-05-01", "Poor");
    // Added last but dated earliest, so it takes index 0 and moves the two entries of the same day
    // to 1 and 2. It also shows that the status follows the day before the id: the newest row is
    // this one, yet the condition is "Poor".
    condition({a}, "2023-01-01");
    const auto entries = procedureEntries(*catalog, a, QStringLiteral("condition"));
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[1].id, first);
    EXPECT_EQ(entries[2].id, second);
    EXPECT_EQ(procedureEntries(*catalog, b)[0].objectCount, 3);
    EXPECT_EQ(collectionStatus(*catalog, a).condition, QStringLiteral("Poor"));
    EXPECT_TRUE(procedureEntries(*catalog, 999).empty());
}

TEST_F(CollectionManagementTest, ASingleProcedureMovesTheObjectOutOfItsEarlierEntry) {
    const qint64 shared =
        addProcedureEntry(*catalog, "acquisition", {a, b}, {{{"method", "Gift"}}, {}}, "2024-01-01");
    const qint64 alone =
        addProcedureEntry(*catalog, "acquisition", {c}, {{{"method", "Gift"}}, {}}, "2024-01-01");
    // An object has at most one acquisition entry. Recording a new one for a and c takes a out of
    // the shared entry, which lives on for b alone, and takes c out of its own entry, which is
    // then deleted because no object is left in it.
    const qint64 moved =
        addProcedureEntry(*catalog, "acquisition", {a, c}, {{{"method", "Purchase"}}, {}}, "2024-02-01");
    EXPECT_EQ(procedureEntries(*catalog, b)[0].id, shared);
    EXPECT_EQ(procedureEntries(*catalog, b)[0].objectCount, 1);
    ASSERT_EQ(procedureEntries(*catalog, a).size(), 1u);
    EXPECT_EQ(procedureEntries(*catalog, a)[0].id, moved);
    EXPECT_EQ(value("SELECT COUNT(*) FROM procedure_entries WHERE id = ?", {alone}).toInt(), 0);
}

TEST_F(CollectionManagementTest, AnUnknownObjectLeavesNothingBehind) {
    addProcedureEntry(*catalog, "acquisition", {a}, {{{"method", "Gift"}}, {}}, "2024-01-01");
    // Recording this would first move a out of its earlier entry. When 999 fails, that step has to
    // be undone together with the new entry, so a must still have its entry and the table one row.
    EXPECT_ANY_THROW(
        addProcedureEntry(*catalog, "acquisition", {a, 999}, {{{"method", "Gift"}}, {}}, "2024-01-01"));
    EXPECT_EQ(procedureEntries(*catalog, a).size(), 1u);
    EXPECT_EQ(value("SELECT COUNT(*) FROM procedure_entries").toInt(), 1);
}

TEST_F(CollectionManagementTest, EditingReplacesFieldsAndDayButNotObjects) {
    const qint64 entry = condition({a, b}, "2024-01-01");
    updateProcedureEntry(*catalog, entry, {{{"date", "2024-03-03"}, {"condition", "Fair"}}, {}});
    // Read through b although the edit names only the entry: an entry is shared, so a change shows
    // for each of its objects.
    const ProcedureEntry edited = procedureEntries(*catalog, b)[0];
    EXPECT_EQ(edited.date, QStringLiteral("2024-03-03"));
    EXPECT_EQ(edited.values.at("condition"), QStringLiteral("Fair"));
    EXPECT_EQ(edited.objectCount, 2);
    EXPECT_FALSE(value("SELECT modified_at FROM procedure_entries WHERE id = ?", {entry}).isNull());
    // An id without an entry is an error here, unlike in removal, where it is ignored.
    EXPECT_EQ(refusal([&] { updateProcedureEntry(*catalog, 999, {}); }),
              ProcedureError::unknownProcedure("?"));
}

TEST_F(CollectionManagementTest, RemovingTheLastObjectRemovesTheEntry) {
    const qint64 entry = condition({a, b}, "2024-01-01");
    removeProcedureEntry(*catalog, entry, a);
    EXPECT_TRUE(procedureEntries(*catalog, a).empty());
    EXPECT_EQ(procedureEntries(*catalog, b)[0].objectCount, 1);
    removeProcedureEntry(*catalog, entry, b);
    EXPECT_EQ(value("SELECT COUNT(*) FROM procedure_entries").toInt(), 0);
    const qint64 other = condition({c}, "2024-01-01");
    // Without an object the whole entry goes. The second call finds nothing to remove and must not
    // throw.
    removeProcedureEntry(*catalog, other);
    removeProcedureEntry(*catalog, other);
    EXPECT_TRUE(procedureEntries(*catalog, c).empty());
}

TEST_F(CollectionManagementTest, EmbargoesAreTrimmedCheckedAndHoldThroughTheirLastDay) {
    setEmbargo(*catalog, a, QStringLiteral("  2030-06-01\t"));
    EXPECT_EQ(embargo(*catalog, a), QStringLiteral("2030-06-01"));
    // The embargo still holds on its last day and ends the day after.
    EXPECT_TRUE(isEmbargoed(*catalog, a, "2030-06-01"));
    EXPECT_FALSE(isEmbargoed(*catalog, a, "2030-06-02"));
    try {
        // Spaces and tabs are trimmed but a line break is not, so this is refused. The embargo set
        // before must survive the refusal.
        setEmbargo(*catalog, a, QStringLiteral("2031-01-01\n"));
        ADD_FAILURE();
    } catch (const ProcedureError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("The embargo's end must be a date, yyyy-mm-dd"));
    }
    EXPECT_EQ(embargo(*catalog, a), QStringLiteral("2030-06-01"));
    // Blank text clears the embargo just as std::nullopt does below.
    setEmbargo(*catalog, a, QStringLiteral("   "));
    EXPECT_FALSE(embargo(*catalog, a).has_value());
    setEmbargo(*catalog, b, QStringLiteral("2030-01-01"));
    setEmbargo(*catalog, b, std::nullopt);
    EXPECT_FALSE(isEmbargoed(*catalog, b, "2000-01-01"));
}

TEST_F(CollectionManagementTest, EmbargoesOfManyObjectsListEachOnce) {
    setEmbargo(*catalog, a, QStringLiteral("2030-06-01"));
    setEmbargo(*catalog, b, QStringLiteral("2020-01-01"));
    trash(a);
    std::vector<qint64> ids;
    // Gives 600 copies of a among 601 ids that belong to no object, a list long enough to show
    // that neither its length nor its repeats matter. Only a is expected back: b's embargo has
    // ended, and a being in the trash makes no difference.
    for (int i = 0; i < 1201; ++i)
        ids.push_back(i % 2 ? a : 10000 + i);
    ids.push_back(b);
    EXPECT_EQ(embargoes(*catalog, ids, "2030-06-01"), (std::map<qint64, QString>{{a, "2030-06-01"}}));
    EXPECT_TRUE(embargoes(*catalog, ids, "2030-06-02").empty());
    EXPECT_TRUE(embargoes(*catalog, {}, "2000-01-01").empty());
}

TEST_F(CollectionManagementTest, StorageLevelsFollowTheOrganisationThenTheLibrary) {
    EXPECT_EQ(storageLevels(*catalog), StorageLevels::standard());
    EXPECT_FALSE(storageLevelsAreOrganisations(*catalog));
    setStorageLevels(*catalog, StorageLevels({"Case", "Drawer"}));
    setOrganisationCollectionManagement(*catalog, std::nullopt,
                                        std::vector<QString>{"Building", "Room", "Shelf"});
    EXPECT_EQ(storageLevels(*catalog), StorageLevels({"Building", "Room", "Shelf"}));
    EXPECT_TRUE(storageLevelsAreOrganisations(*catalog));
    // For storage levels an empty list from the organisation counts as no choice, so the library's
    // own levels apply again. They were kept while the organisation's took precedence.
    setOrganisationCollectionManagement(*catalog, std::nullopt, std::vector<QString>{});
    EXPECT_FALSE(storageLevelsAreOrganisations(*catalog));
    EXPECT_EQ(storageLevels(*catalog), StorageLevels({"Case", "Drawer"}));
    // A setting that cannot be read falls back to the standard levels, whereas the readable list
    // of blanks below does not: it gives the levels of an empty list. The stored text keeps the
    // blanks, so they are dropped on reading.
    sql("UPDATE library_settings SET value = 'not json' WHERE key = 'cm.storage_levels'");
    EXPECT_EQ(storageLevels(*catalog), StorageLevels::standard());
    setSettingList(*catalog, "cm.storage_levels", std::vector<QString>{" ", ""});
    EXPECT_EQ(storageLevels(*catalog), StorageLevels(std::vector<QString>{}));
    EXPECT_EQ(value("SELECT value FROM library_settings WHERE key = 'cm.storage_levels'").toText(),
              QStringLiteral(R"([" ",""])"));
}

TEST_F(CollectionManagementTest, ProceduresInUseAreAllowedAndChosenInStandardOrder) {
    EXPECT_EQ(enabledProcedures(*catalog).size(), Procedures::all().size());
    // The unknown id is dropped, and the result follows the standard order, not the order given
    // here.
    setEnabledProcedures(*catalog, {"condition", "intake", "nonsense"});
    std::vector<QString> ids;
    for (const Procedure& procedure : enabledProcedures(*catalog))
        ids.push_back(procedure.id);
    EXPECT_EQ(ids, (std::vector<QString>{"intake", "condition"}));
    // The organisation's list narrows the library's choice: of intake and condition, only
    // condition is left.
    setOrganisationCollectionManagement(*catalog, std::vector<QString>{"condition"}, std::nullopt);
    EXPECT_EQ(enabledProcedures(*catalog).size(), 1u);
    // Unlike with storage levels, an empty list here means that no procedure is allowed. Only
    // std::nullopt lifts the restriction.
    setOrganisationCollectionManagement(*catalog, std::vector<QString>{}, std::nullopt);
    EXPECT_TRUE(allowedProcedureIDs(*catalog).empty());
    setOrganisationCollectionManagement(*catalog, std::nullopt, std::nullopt);
    // An empty choice turns every procedure off, which differs from never having chosen, where all
    // are on. What is allowed does not depend on the choice.
    setEnabledProcedures(*catalog, {});
    EXPECT_TRUE(enabledProcedures(*catalog).empty());
    EXPECT_EQ(allowedProcedureIDs(*catalog).size(), Procedures::all().size());
}
