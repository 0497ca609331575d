/*
 * Follows an object's description from its catalogue record to sentences, then to the clipboard
 * and to spoken samples. The first test needs a model and rows in the catalogue; the others take
 * ready sentences or text and need neither.
 */
#include "ModelFixture.h"

#include "TessarinUI/Kit/Speech.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Window/WindowState.h"
#include "TessarinUI/Panels/InWordsPanel.h"
#include "TessarinUI/Window/DescriptionView.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>

using namespace tessarin;

namespace {

// Adds nothing to the fixture but a suite name of its own.
class DescriptionViewTest : public ModelTest {};

TEST_F(DescriptionViewTest, TheSelectedObjectIsDescribedFromItsRecord) {
    const qint64 id = addObject("brooch.jpg");
    sql("INSERT INTO metadata (object_id, field, value) VALUES (?, 'object_type', 'brooch'), "
        "(?, 'material', 'bronze'), (?, 'site', 'Sandby borg')",
        {id, id, id});
    AppModel& app = makeModel();
    ASSERT_TRUE(app.part<SortModel>().reloaded());
    presentDescription(app);
    EXPECT_FALSE(app.part<WindowState>().lightbox()) << "nothing is selected";
    app.part<SortModel>().setSelection({id});
    presentDescription(app);
    EXPECT_TRUE(app.part<WindowState>().lightbox());

    // Built directly from the id. Material and type are joined into the first sentence, and the
    // missing scale is stated instead of a size being left out silently.
    DescriptionView view(app, id, ViewEnv{}, LightboxClose{});
    EXPECT_EQ(view.text(),
              "Bronze brooch. No scale has been set for this photograph, so its size is not known. "
              "From Sandby borg.");
    EXPECT_TRUE(view.readAloudButton()->isEnabled());
}

TEST(InWordsPanel, CopiesTheSentencesAsOneParagraph) {
    ObjectDescription one{{"Bronze brooch."}, "Bronze brooch."};
    InWordsPanel single(one, ViewEnv{});
    EXPECT_EQ(single.findChildren<QLabel*>("inWordsSentence").size(), 1);
    // The clipboard outlives a single panel, so known other text is put there first to prove that
    // the click replaced it.
    QGuiApplication::clipboard()->setText("something else");
    single.copyButton()->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Bronze brooch.");

    ObjectDescription three{{"Bronze brooch.", "It is 42 mm long.", "From Sandby borg."},
                            "Bronze brooch. It is 42 mm long. From Sandby borg."};
    InWordsPanel panel(three, ViewEnv{});
    EXPECT_EQ(panel.findChildren<QLabel*>("inWordsSentence").size(), 3);
    // Calls the method itself, where the first panel went through its button.
    panel.copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), three.text);
    EXPECT_FALSE(panel.speaking()) << "copying does not speak";
    EXPECT_EQ(panel.speakButton()->text(), "Speak");
}

TEST(Speech, TheLocalVoiceSpeaksTheText) {
    const std::vector<short> samples = Speech::synthesize("Bronze brooch.");
    ASSERT_FALSE(samples.empty()) << "the espeak-ng voice should be installed with the program";
    // A short sentence lasts under a few seconds at the voice's 22 050 samples a second.
    EXPECT_GT(samples.size(), 2000u);
    // Five seconds at that rate are 110250 samples.
    EXPECT_LT(samples.size(), 22050u * 5);
    // Samples reach 32767 at most, so a peak above 1000 rules out a buffer of mere silence.
    EXPECT_TRUE(std::any_of(samples.begin(), samples.end(), [](short s) { return std::abs(s) > 1000; }));
}

} // namespace
