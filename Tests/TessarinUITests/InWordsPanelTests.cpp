// The in-words panel takes newer words in place: its rows are set again, a voice reading the earlier
// words goes on, and the next "Speak" reads the new ones. The info tab hands the panel the words
// worked out again after a write to its object, keeping the panel and the voice.
#include "ModelFixture.h"
#include "TessarinCatalog/Import/PhotoImport.h"
#include "TessarinCatalog/ObjectFacts/ObjectDetails.h"
#include "TessarinCatalog/Objects/RecordValues.h"
#include "TessarinUI/Edit/EditInfoTab.h"
#include "TessarinUI/Kit/Speech.h"
#include "TessarinUI/Model/CatalogChanges.h"
#include "TessarinUI/Panels/InWordsPanel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>

using namespace tessarin;

namespace {

// The voice of a machine without sound output: it keeps what it was asked and reads until stopped
// or told it has reached the end.
struct SilentVoice {
    QStringList spoken;
    int stopped = 0;
    bool reading = false;
    SilentVoice() {
        Speech::setVoice(Speech::Voice{[this](const QString& text) {
                                           spoken << text;
                                           reading = true;
                                           return true;
                                       },
                                       [this] {
                                           ++stopped;
                                           reading = false;
                                       },
                                       [this] { return reading; }});
    }
    ~SilentVoice() { Speech::setVoice(std::nullopt); }
};

ObjectDescription described(const QStringList& sentences) {
    return {sentences, sentences.join(u' ')};
}

QList<QLabel*> sentenceRows(const QWidget& panel) {
    return panel.findChildren<QLabel*>(QStringLiteral("inWordsSentence"));
}

QStringList sentenceTexts(const QWidget& panel) {
    QStringList texts;
    for (const QLabel* row : sentenceRows(panel))
        texts << row->text();
    return texts;
}

template <typename Test> bool waitFor(Test test, int waitMs = 5000) {
    QElapsedTimer clock;
    clock.start();
    while (!test() && clock.elapsed() < waitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return test();
}

} // namespace

TEST(InWordsPanel, NewerWordsAreSetInPlaceWhileTheVoiceGoesOn) {
    SilentVoice voice;
    InWordsPanel panel(described({"Bowl.", "Mostly brown."}), ViewEnv{});
    const QList<QLabel*> before = sentenceRows(panel);
    ASSERT_EQ(before.size(), 2);
    panel.speakButton()->click();
    ASSERT_TRUE(panel.speaking());

    struct Case {
        QStringList sentences;
        const char* what;
    };
    const std::vector<Case> cases{
        {{"Clay bowl.", "Mostly brown.", "Recorded as worn."}, "a sentence added, one changed"},
        {{"Clay bowl."}, "sentences taken away"},
        {{"Clay bowl.", "Mostly red."}, "a sentence back"},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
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
    ASSERT_TRUE(waitFor([&] { return !panel.speaking(); }));
    EXPECT_EQ(panel.speakButton()->text(), "Speak");
    panel.speakButton()->click();
    EXPECT_EQ(voice.spoken.back(), "Clay bowl. Mostly red.");
}

namespace {

class InWordsOnTheInfoTab : public ModelTest {
protected:
    qint64 importDrawn(const QString& name) {
        QImage scene(900, 600, QImage::Format_RGB32);
        scene.fill(QColor(200, 198, 192));
        QPainter painter(&scene);
        painter.setBrush(QColor(120, 80, 50));
        painter.drawEllipse(QRectF(250, 150, 400, 300));
        painter.end();
        const QString path = folder.path() + "/" + name;
        EXPECT_TRUE(scene.save(path, "JPEG", 92));
        const ImportResult result = importFiles(*library, {path}, std::nullopt);
        EXPECT_EQ(result.importedIDs.size(), 1u);
        return result.importedIDs.empty() ? 0 : result.importedIDs.front();
    }
    static InWordsPanel* panelOf(const QWidget& tab) {
        for (QWidget* child : tab.findChildren<QWidget*>(QStringLiteral("inWords")))
            if (auto* found = dynamic_cast<InWordsPanel*>(child))
                return found;
        return nullptr;
    }
};

} // namespace

TEST_F(InWordsOnTheInfoTab, AWriteToTheObjectDuringSpeechSetsTheNewWordsInTheSamePanel) {
    SilentVoice voice;
    const qint64 bowl = importDrawn("bowl.jpg");
    makeModel();
    EditInfoTab tab(*model, bowl, *objectDetails(catalog(), bowl), false, ViewEnv{});
    ASSERT_TRUE(waitFor([&] { return panelOf(tab) != nullptr; }));
    const QPointer<InWordsPanel> panel(panelOf(tab));
    panel->speakButton()->click();
    ASSERT_TRUE(panel->speaking());
    const QString first = panel->description().text;

    setMetadata(catalog(), bowl, QStringLiteral("object_type"), QStringLiteral("bowl"));
    model->part<CatalogChanges>().announce({{bowl}, Change::record});
    ASSERT_TRUE(waitFor([&] { return panel && panel->description().sentences.value(0) == "Bowl."; }))
        << "the words worked out again reach the panel";
    ASSERT_FALSE(panel.isNull()) << "the panel was made again";
    EXPECT_EQ(panelOf(tab), panel.data());
    EXPECT_EQ(sentenceTexts(*panel).value(0), "Bowl.");
    EXPECT_TRUE(panel->speaking());
    EXPECT_EQ(voice.stopped, 0) << "the speech goes on";
    EXPECT_EQ(voice.spoken, QStringList{first});
}
