// The model's rules for renaming many objects, before and after the library's own checks.
#include "ModelFixture.h"
#include "TessarinUI/Menus/Renaming.h"
#include "TessarinUI/Model/NoticeModel.h"

using namespace tessarin;

namespace {

// Objects are added before the model is made, and ids[0] is the one whose name each case checks.
class RenameManyRulesTest : public ModelTest {
protected:
    std::vector<qint64> ids;
    void SetUp() override {
        ids = {addObject("a.jpg"), addObject("b.jpg")};
        makeModel();
    }
    QString name(qint64 id) { return value("SELECT filename FROM objects WHERE id = ?", {id}).toText(); }
    std::optional<QString> failure() { return model->part<NoticeModel>().failure(); }
};

TEST_F(RenameManyRulesTest, WhatTheModelLetsThroughAndWhatItStops) {
    // The start counts only when numbering is on, so -5 does no harm without it. The limit applies
    // to the first number alone: from 999,999,999 the second object would get 1,000,000,000, and
    // the batch still runs. Spaces and tabs count as no name, while line breaks get a different
    // refusal that begins with "Nothing was renamed".
    struct Case {
        const char* base;
        std::optional<qint64> start;
        bool numbered;
        bool ran;
        QString firstName;
        QString failurePrefix;
    } cases[] = {
        {"Jar", -5, false, true, "Jar.jpg", ""},
        {"Jar", 999'999'999, true, true, "Jar-999999999.jpg", ""},
        {"Jar", 1'000'000'000, true, false, "a.jpg", "The sequence starts at a number from 0 to 999,999,999"},
        {"Jar", -1, true, false, "a.jpg", "The sequence starts at a number from 0 to 999,999,999"},
        {"Jar", std::nullopt, true, false, "a.jpg", "The sequence needs a starting number"},
        {" \t ", 1, true, false, "a.jpg", "Give the objects a name first"},
        {"\n\n", 1, true, false, "a.jpg", "Nothing was renamed: "},
    };
    for (const Case& c : cases) {
        // An earlier case may have renamed both objects, so each starts again from a.jpg and
        // b.jpg.
        sql("UPDATE objects SET filename = CASE id WHEN ? THEN 'a.jpg' ELSE 'b.jpg' END", {ids[0]});
        // A failure stays until it is replaced, so without this a case that succeeds would still
        // show the one before it.
        model->part<NoticeModel>().setFailure(std::nullopt);
        EXPECT_EQ(Renaming::renameMany(*model, ids, c.base, c.start, c.numbered, false), c.ran) << c.base;
        EXPECT_EQ(name(ids[0]), c.firstName) << c.base;
        if (QString(c.failurePrefix).isEmpty()) {
            EXPECT_FALSE(failure()) << failure().value_or("").toStdString();
        } else {
            ASSERT_TRUE(failure()) << c.base;
            EXPECT_TRUE(failure()->startsWith(c.failurePrefix)) << failure()->toStdString();
        }
    }
}

} // namespace
