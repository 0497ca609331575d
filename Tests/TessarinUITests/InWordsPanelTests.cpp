// The in-words panel takes newer words in place: its rows are set again, a voice reading the earlier
// words goes on, and the next "Speak" reads the new ones.
#include "SilentVoice.h"
#include "TessarinUI/Kit/ViewEnv.h"
#include "TessarinUI/Panels/InWordsPanel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace tessarin;

namespace {

// The text is the sentences joined by one space, so "Bowl." and "Mostly brown." give "Bowl. Mostly
// brown.", the string the voice is later checked against.
ObjectDescription described(const QStringList& sentences) {
    return {sentences, sentences.join(u' ')};
}

// Hidden rows count too: a label is found for as long as it is a child of the panel.
QList<QLabel*> sentenceRows(const QWidget& panel) {
    return panel.findChildren<QLabel*>(QStringLiteral("inWordsSentence"));
}

QStringList sentenceTexts(const QWidget& panel) {
    QStringList texts;
    for (const QLabel* row : sentenceRows(panel))
        texts << row->text();
    return texts;
}

// Runs the event loop until the test holds or the time is up. The test is asked once more at the
// end, so a change made by the last pass of events still counts.
template <typename Test> bool waitFor(Test test, int waitMs = 5000) {
    QElapsedTimer clock;
    clock.start();
    while (!test() && clock.elapsed() < waitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return test();
}

} // namespace

TEST(InWordsPanel, NewerWordsAreSetInPlaceWhileTheVoiceGoesOn) {
    test::SilentVoice voice;
    InWordsPanel panel(described({"Bowl.", "Mostly brown."}), ViewEnv{});
    const QList<QLabel*> before = sentenceRows(panel);
    ASSERT_EQ(before.size(), 2);
    panel.speakButton()->click();
    ASSERT_TRUE(panel.speaking());

    struct Case {
        QStringList sentences;
        const char* what;
    };
    // The cases run in order on one panel, so its rows go from two to three, then one, then two.
    const std::vector<Case> cases{
        {{"Clay bowl.", "Mostly brown.", "Recorded as worn."}, "a sentence added, one changed"},
        {{"Clay bowl."}, "sentences taken away"},
        {{"Clay bowl.", "Mostly red."}, "a sentence back"},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        // No events run between this call and the checks, so the rows must be right as soon as it
        // returns.
        panel.setDescription(described(each.sentences));
        EXPECT_EQ(sentenceTexts(panel), each.sentences);
        EXPECT_EQ(sentenceRows(panel).front(), before.front()) << "the first row is set, not made again";
        EXPECT_EQ(panel.description().text, each.sentences.join(u' '));
        EXPECT_TRUE(panel.speaking()) << "the voice reading the earlier words goes on";
        EXPECT_EQ(panel.speakButton()->text(), "Stop");
        EXPECT_EQ(voice.stopped, 0);
        EXPECT_EQ(voice.spoken, QStringList{"Bowl. Mostly brown."});
    }

    // The earlier words read to their end; the next press reads the new ones.
    voice.reading = false;
    // Stops the test here on a timeout, as the button would still say "Stop" for the press below.
    ASSERT_TRUE(waitFor([&] { return !panel.speaking(); }));
    EXPECT_EQ(panel.speakButton()->text(), "Speak");
    panel.speakButton()->click();
    EXPECT_EQ(voice.spoken.back(), "Clay bowl. Mostly red.");
}
