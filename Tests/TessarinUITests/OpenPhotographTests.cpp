/*
 * Opens photographs through SortState and checks what the other parts of the model hold
 * afterwards: the step, the edit tab, the grid selection and the measure zoom. The fixture stores
 * two photographs, one of them the source of a reference card, and waits until the grid knows
 * which. Opening picks the tab by that fact and fits the zoom, while stepping to another
 * photograph leaves both as they were.
 */
#include "ModelFixture.h"

#include "TessarinUI/Model/Edit/EditModel.h"
#include "TessarinUI/Model/Measure/MeasureModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Sort/SortState.h"
#include "TessarinUI/Model/Window/WindowState.h"

using namespace tessarin;

namespace {

class OpenPhotograph : public ModelTest {
protected:
    qint64 chart = 0, sherd = 0;

    void SetUp() override {
        chart = addObject("chart.jpg");
        sherd = addObject("sherd.jpg");
        // The chart photograph is the one a reference card was read from.
        sql("INSERT INTO reference_cards (name, source_object_id, found, squares_json, gain, lift, "
            "balance_r, "
            "balance_g, balance_b) VALUES ('May sitting', ?, 'vision', '[]', 1, 0, 1, 1, 1)",
            {chart});
        makeModel();
        // The grid learns its card sources some time after the model is made. A test that opened
        // the chart before then could see it treated as a plain photograph.
        ASSERT_TRUE(
            eventually([&] { return model->part<SortModel>().grid().referenceCardSources.count(chart); }));
    }
    SortState& sortState() { return model->part<SortState>(); }
    EditModel& edit() { return model->part<EditModel>(); }
};

} // namespace

TEST_F(OpenPhotograph, AReferenceCardPhotographOpensOnExposureAndAnyOtherOnMeasure) {
    struct Case {
        const char* what;
        bool cardPhotograph;
        EditTab before;
        EditTab after;
    };
    const Case cases[] = {
        {"card, from exposure", true, EditTab::exposure, EditTab::exposure},
        {"card, from measure", true, EditTab::measure, EditTab::exposure},
        {"plain, from exposure", false, EditTab::exposure, EditTab::measure},
        {"plain, from measure", false, EditTab::measure, EditTab::measure},
    };
    for (const Case& c : cases) {
        // Clearing the open photograph makes each row a fresh opening; otherwise the second row
        // for the same photograph would find it already open.
        model->part<SortModel>().setOpenObject(std::nullopt);
        edit().setEditTab(c.before);
        sortState().open(c.cardPhotograph ? chart : sherd);
        EXPECT_EQ(edit().edit().editTab, c.after) << c.what;
        EXPECT_EQ(model->part<WindowState>().step(), Step::edit) << c.what;
        EXPECT_EQ(model->part<SortModel>().grid().selection,
                  (std::set<qint64>{c.cardPhotograph ? chart : sherd}))
            << c.what;
    }
}

TEST_F(OpenPhotograph, OpeningTheOpenPhotographAgainShowsItWhole) {
    MeasureModel& measure = model->part<MeasureModel>();
    sortState().open(sherd);
    measure.setMeasureZoom(MeasureZoom{4, 0.2, 0.1});
    model->part<WindowState>().setStep(Step::sort);
    sortState().open(sherd);
    EXPECT_TRUE(measure.measure().measureZoom.isFitted());
}

TEST_F(OpenPhotograph, SteppingThroughPhotographsKeepsTheTabAndTheZoom) {
    MeasureModel& measure = model->part<MeasureModel>();
    sortState().open(sherd);
    edit().setEditTab(EditTab::object);
    measure.setMeasureZoom(MeasureZoom{4, 0.2, 0.1});
    sortState().stepTo(chart);
    // The chart is a card source, so open() would have switched to exposure here; stepTo() must
    // not make that choice.
    EXPECT_EQ(edit().edit().editTab, EditTab::object) << "not the card photograph's own tab";
    EXPECT_EQ(measure.measure().measureZoom, (MeasureZoom{4, 0.2, 0.1}));
}
