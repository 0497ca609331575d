// The AI-admin pane and the approval prompt follow the model and reach its actions.
#include "EnvironmentStandIn.h"
#include "ModelFixture.h"
#include "TessarinCore/AiAdmin/AIAdminChannel.h"
#include "TessarinUI/AiAdmin/AIAdminSection.h"
#include "TessarinUI/AiAdmin/AIArchiveRequestPrompt.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Model/AiAdmin/AIAdminModel.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TestPaths.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimeZone>

using namespace tessarin;

namespace {

// Builds the pane or the prompt over a model with two objects, acts through buttons or the model,
// and reads back what the widgets show. What the model changes may reach the widgets later, so
// most such checks go through eventually().
class AIAdminViewsTest : public ModelTest {
protected:
    test::EnvironmentStandIn socketStandIn{"TESSARIN_AI_ADMIN_SOCKET", (folder.path() + "/ai.sock").toUtf8()};

    void SetUp() override {
        addObjects(2);
        makeModel();
    }

    AIAdminModel& admin() { return model->part<AIAdminModel>(); }

    // The texts the section shows, top to bottom as built.
    static QStringList texts(QWidget& view) {
        QStringList shown;
        // isVisibleTo() asks whether the label would show if the view did, so the sections need
        // not be on the screen.
        for (QLabel* label : view.findChildren<QLabel*>())
            if (!label->text().isEmpty() && label->isVisibleTo(&view))
                shown << label->text();
        return shown;
    }
    // Finds hidden buttons too and returns the first with exactly this text, or null.
    static QPushButton* button(QWidget& view, const QString& text) {
        for (QPushButton* each : view.findChildren<QPushButton*>())
            if (each->text() == text)
                return each;
        return nullptr;
    }
    // The same, only while it shows.
    static QPushButton* shownButton(QWidget& view, const QString& text) {
        QPushButton* found = button(view, text);
        return found && found->isVisibleTo(&view) ? found : nullptr;
    }
};

TEST(AIAdminTexts, LastUsedNamesTheToolAndSaysWhen) {
    // Across a new year's midnight: the words count time, not calendar days.
    const QDateTime now(QDate(2027, 1, 1), QTime(0, 30), QTimeZone::utc());
    const struct {
        // No value means there was no contact, and a negative one puts the contact in the future.
        std::optional<qint64> secondsAgo;
        std::optional<QString> client;
        QString shown;
    } cases[] = {
        {std::nullopt, QString("claude-ai"), "Not yet"},
        {59, QString("claude-ai"), "Claude · just now"},
        {60, QString("Cursor"), "Cursor · 1 minute ago"},
        {-300, QString(""), "An AI tool · just now"},
        {2 * 3600 + 5, QString("Claude Desktop"), "Claude · 2 hours ago"},
        {3 * 86400, std::nullopt, "An AI tool · 3 days ago"},
    };
    for (const auto& each : cases) {
        // 59 seconds still read "just now" and 60 are "1 minute ago". Whole units are counted, so
        // 7205 seconds are "2 hours ago", though that moment lies in the previous year. A contact
        // 300 seconds ahead of the clock also reads "just now".
        const std::optional<QDateTime> contact =
            each.secondsAgo ? std::optional(now.addSecs(-*each.secondsAgo)) : std::nullopt;
        EXPECT_EQ(AIAdminSection::lastUsed(contact, each.client, now), each.shown)
            << each.shown.toStdString();
    }
    EXPECT_EQ(AIAdminSection::takeBackTitle(1), "Take Back 1 Change");
    EXPECT_EQ(AIAdminSection::takeBackTitle(3), "Take Back 3 Changes");
}

TEST_F(AIAdminViewsTest, OffTheSectionSaysSoAndNothingElse) {
    admin().setEnabled(false);
    AIAdminSection section(*model, Theme::light());
    const QStringList shown = texts(section);
    // The whole list is compared, so any further label that shows would fail the test.
    EXPECT_EQ(shown, (QStringList{"Let an AI tool work on this library",
                                  "Off. Nothing outside this app can read the library."}));
}

TEST_F(AIAdminViewsTest, OnTheSectionSwitchesTheServerOffersClaudeAndTakesEverythingBack) {
    AIAdminSection section(*model, Theme::light());
    // Found by object name, as the switch is looked up without relying on its text.
    section.findChild<QAbstractButton*>(QStringLiteral("aiAdminEnabled"))->click();
    EXPECT_TRUE(admin().enabled());
    EXPECT_TRUE(eventually([&] { return texts(section).contains("Listening on this computer"); }));
    EXPECT_TRUE(texts(section).contains("Not yet"));
    EXPECT_FALSE(texts(section).contains("Try asking")) << "no contact yet";
    ASSERT_TRUE(section.findChild<QLabel*>(QStringLiteral("getClaude"))->isVisibleTo(&section))
        << "Claude Desktop is not installed";
    EXPECT_FALSE(shownButton(section, "Add to Claude"));

    // Installed: the row offers the extension.
    const QString applications = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
    QDir().mkpath(applications);
    QFile entry(applications + "/claude-desktop.desktop");
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.write("[Desktop Entry]\nName=Claude\nExec=claude-desktop\nType=Application\n");
    entry.close();
    // A second section, built after the entry was written, is the one checked for the offer. The
    // first stays in use below.
    AIAdminSection installed(*model, Theme::light());
    EXPECT_TRUE(shownButton(installed, "Add to Claude"));
    EXPECT_FALSE(installed.findChild<QLabel*>(QStringLiteral("getClaude"))->isVisibleTo(&installed));
    // The folder is not the fixture's own, so an entry left behind would make Claude seem
    // installed to other tests.
    entry.remove();

    // One call, but two fields, and each field counts as a change: the button must say 2.
    EXPECT_TRUE(
        admin()
            .aiAdminWrite({"update_metadata", {{"id", "1"}, {"fields", R"({"title":"A","site":"B"})"}}})
            .ok);
    QPushButton* takeBack = nullptr;
    // The button is kept from within the condition, so the one clicked is the one that was seen
    // showing.
    EXPECT_TRUE(
        eventually([&] { return (takeBack = shownButton(section, "Take Back 2 Changes")) != nullptr; }));
    ASSERT_TRUE(takeBack);
    takeBack->click();
    EXPECT_EQ(admin().undoable(), 0);
    EXPECT_TRUE(eventually([&] { return !texts(section).contains("Changed by AI admin"); }));
    section.findChild<QAbstractButton*>(QStringLiteral("aiAdminEnabled"))->click();
    EXPECT_FALSE(admin().listening());
}

// A socket folder that other users can open gets no socket; the pane says why, and once the folder
// is the user's alone the next start listens.
TEST_F(AIAdminViewsTest, ASocketFolderOpenToOthersMakesNoSocketAndThePaneSaysWhy) {
    const QString shared = folder.path() + "/shared";
    ASSERT_TRUE(QDir().mkpath(shared));
    // Owner may do everything, all others may read and enter (rwxr-xr-x).
    const auto open = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                      QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                      QFileDevice::ExeOther;
    // Set explicitly, because the rights mkpath() gives a folder depend on the process's umask.
    ASSERT_TRUE(QFile::setPermissions(shared, open));
    // Has to come before the click, which starts the server at the path that holds then.
    socketStandIn.set((shared + "/ai.sock").toUtf8());
    AIAdminSection section(*model, Theme::light());
    // A fixed width narrower than the message, and a shown widget, so that the label has a real
    // geometry to measure.
    section.resize(560, 640);
    section.show();
    section.findChild<QAbstractButton*>(QStringLiteral("aiAdminEnabled"))->click();
    const QString why = "Not listening. Other users can open the folder " + shared +
                        "; AI admin listens only in a folder open to you alone.";
    ASSERT_TRUE(eventually([&] { return texts(section).contains(why); }))
        << texts(section).join(" | ").toStdString();
    EXPECT_FALSE(admin().listening());
    EXPECT_FALSE(QFile::exists(shared + "/ai.sock"));
    const QLabel* status = section.findChild<QLabel*>(QStringLiteral("aiAdminStatus"));
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->wordWrap());
    EXPECT_LE(status->geometry().right(), section.width()) << "the reason is not cut off";
    ASSERT_TRUE(section.grab().save(test::outputDir("screens") + "/ai-admin-not-listening.png"));

    // Takes away every right of group and others and leaves the owner's (rwx------).
    ASSERT_TRUE(QFile::setPermissions(shared, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner));
    // Two clicks: the setting stayed on although the start failed, so the first turns it off and
    // the second starts the server anew.
    section.findChild<QAbstractButton*>(QStringLiteral("aiAdminEnabled"))->click();
    section.findChild<QAbstractButton*>(QStringLiteral("aiAdminEnabled"))->click();
    EXPECT_TRUE(eventually([&] { return texts(section).contains("Listening on this computer"); }));
    EXPECT_FALSE(texts(section).contains(why));
    // The reason must go once the server listens, not just its text on the pane.
    EXPECT_FALSE(admin().notListening());
}

TEST_F(AIAdminViewsTest, TheExtensionGoesToClaudeItselfAndAFailedStartOffersTheEntry) {
    admin().setEnabled(true);
    // No Claude Desktop: nothing is built or awaited.
    admin().addToClaude();
    EXPECT_FALSE(admin().awaitingClaude());
    EXPECT_FALSE(QFile::exists(AIAdminModel::bundleFolder() + "/TESSARIN.mcpb"));

    // Claude's desktop entry runs a program that notes the file it was given.
    const QString opened = folder.path() + "/opened.txt";
    const QString program = folder.path() + "/claude";
    QFile script(program);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The program writes each argument followed by "|" to a side file and then renames it. The
    // final name thus appears with its content complete, and the test can wait for the file to
    // exist and read it at once.
    script.write(
        QString("#!/bin/sh\nprintf '%s|' \"$@\" > '%1.part' && mv '%1.part' '%1'\n").arg(opened).toUtf8());
    script.close();
    // Without the right to execute, the script could not be started from the entry.
    script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    const QString applications = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
    QDir().mkpath(applications);
    QFile entry(applications + "/claude-desktop.desktop");
    // Truncates the file, so a shorter entry leaves nothing of a longer one behind it.
    const auto writeEntry = [&](const QString& exec) {
        ASSERT_TRUE(entry.open(QIODevice::WriteOnly | QIODevice::Truncate));
        entry.write(("[Desktop Entry]\nName=Claude\nExec=" + exec + "\nType=Application\n").toUtf8());
        entry.close();
    };
    writeEntry(program + " --single %u");
    AIAdminSection section(*model, Theme::light());
    button(section, "Add to Claude")->click();
    // Waiting begins within the click itself, while the program may still be starting.
    EXPECT_TRUE(admin().awaitingClaude());
    EXPECT_FALSE(admin().handOverFailed());
    ASSERT_TRUE(eventually([&] { return QFile::exists(opened); }));
    QFile noted(opened);
    ASSERT_TRUE(noted.open(QIODevice::ReadOnly));
    // Two arguments arrived: the entry's own "--single" and, in the place of %u, the path of the
    // bundle.
    EXPECT_EQ(QString::fromUtf8(noted.readAll()),
              "--single|" + AIAdminModel::bundleFolder() + "/TESSARIN.mcpb|");
    EXPECT_TRUE(eventually([&] { return shownButton(section, "Open Again") != nullptr; }));

    // A Claude that cannot be started leaves nothing to wait for, says so and shows the entry.
    writeEntry(folder.path() + "/gone %U");
    // The button has changed its text since the first hand-over. The entry now names a program
    // that does not exist, and the failure is known when the click returns.
    button(section, "Open Again")->click();
    EXPECT_FALSE(admin().awaitingClaude());
    EXPECT_TRUE(admin().handOverFailed());
    EXPECT_TRUE(eventually([&] {
        return texts(section).contains("Claude Desktop could not be started, so TESSARIN was not added. Copy "
                                       "the entry under Other AI tools into Claude's configuration instead.");
    }));
    // Looked up whether it shows or not and then checked for showing, so a failure tells a missing
    // button from a hidden one.
    QPushButton* copy = button(section, "Copy the Entry");
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->isVisibleTo(&section));
    EXPECT_TRUE(shownButton(section, "Add to Claude"));
    // The entry pasted by hand: the first call from the relay ends the failure.
    admin().noteAIContact(QString("claude-ai"));
    EXPECT_FALSE(admin().handOverFailed());

    // An extension that cannot be made says why.
    writeEntry(program + " %u");
    // A plain file takes the folder's place, so the bundle cannot be written there. The folder has
    // to go first, because a file cannot be opened under the name of an existing folder. The entry
    // is valid again, so the failure comes from making the extension and not from starting Claude.
    ASSERT_TRUE(QDir(AIAdminModel::bundleFolder()).removeRecursively());
    QFile blocker(AIAdminModel::bundleFolder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    admin().addToClaude();
    EXPECT_FALSE(admin().awaitingClaude());
    const QString failure = model->part<NoticeModel>().failure().value_or(QString());
    EXPECT_TRUE(failure.startsWith("The extension for Claude could not be made: ")) << failure.toStdString();
    // Removed so that a later hand-over can make its folder again.
    blocker.remove();
    entry.remove();
}

TEST_F(AIAdminViewsTest, CopyButtonsPutTheBareTextOnTheClipboardAndOnlyTheLastReadsCopied) {
    admin().setEnabled(true);
    // The examples under "Try asking" show after a first contact, so one is noted before the
    // section is built.
    admin().noteAIContact(QString("claude-ai"));
    AIAdminSection section(*model, Theme::light());
    ASSERT_TRUE(texts(section).contains("Try asking"));
    const QString second = AIAdminModel::examples()[1];
    EXPECT_TRUE(texts(section).contains(QString::fromUtf8("“") + second + QString::fromUtf8("”")));
    // Collected before any click, because a clicked button no longer reads "Copy". The text must
    // match exactly, which keeps "Copy the Entry" out.
    std::vector<QPushButton*> copies;
    for (QPushButton* each : section.findChildren<QPushButton*>())
        if (each->text() == "Copy")
            copies.push_back(each);
    ASSERT_EQ(copies.size(), 3u);
    copies[1]->click();
    EXPECT_EQ(QApplication::clipboard()->text(), second) << "without the quotes";
    EXPECT_EQ(copies[1]->text(), "Copied");
    QPushButton* entry = button(section, "Copy the Entry");
    ASSERT_TRUE(entry);
    entry->click();
    EXPECT_EQ(QApplication::clipboard()->text(), AIAdminModel::claudeConfig(AIAdminModel::relayPath()));
    EXPECT_EQ(entry->text(), "Copied");
    // Copying from another button puts the earlier one back to "Copy".
    EXPECT_EQ(copies[1]->text(), "Copy");
}

TEST_F(AIAdminViewsTest, AWaitingRequestIsAskedOverTheWindowAndEscapeDeclinesIt) {
    QWidget window;
    // Owned by the window, which deletes it at the end of the test.
    auto* prompt = new AIArchiveRequestPrompt(*model, &window);
    window.show();
    EXPECT_EQ(prompt->question(), nullptr);
    sql("INSERT INTO metadata (object_id, field, value) VALUES (1, 'dc:rights', 'CC0 1.0')");
    // As if signed in: the prompt is what is looked at here, not the archive.
    admin().setArchiveActions(AIAdminModel::ArchiveActions{
        [] { return true; }, [](const std::vector<qint64>& ids) { return ids; }, {}, {}});
    struct Case {
        const char* tool;
        QString title;
        QString approve;
        QString message;
        QString notice;
    };
    const Case cases[] = {
        {"publish", "AI admin asks to publish 1 object", "Publish",
         "Your AI tool asks to publish them in the TESSARIN archive, where anyone can see them. Nothing goes "
         "until you press Publish.",
         QString::fromUtf8("Not published — AI admin's request was declined.")},
        {"retract", "AI admin asks to withdraw 1 object", "Withdraw",
         "Your AI tool asks to withdraw them from the TESSARIN archive. Nothing changes until you press "
         "Withdraw.",
         QString::fromUtf8("Not withdrawn — AI admin's request was declined.")},
    };
    for (const Case& c : cases) {
        const auto shown = admin().aiAdminWrite({c.tool, {{"ids", "1"}}});
        ASSERT_TRUE(shown.ok) << shown.error.value_or("").toStdString();
        // Cuts the code out of the answer: first what follows "confirm":" and then up to the next
        // quote, so {"confirm":"ab12"} gives ab12.
        const QString code = shown.result->section("\"confirm\":\"", 1).section('"', 0, 0);
        // The second call succeeds as soon as the request is waiting for the user. It does not
        // mean that anything was published or withdrawn.
        ASSERT_TRUE(admin().aiAdminWrite({c.tool, {{"confirm", code}}}).ok) << c.tool;
        ASSERT_TRUE(eventually([&] { return prompt->question() != nullptr; })) << c.tool;
        QMessageBox* question = prompt->question();
        EXPECT_EQ(question->text(), c.title);
        EXPECT_EQ(question->informativeText(), c.message);
        QStringList buttons;
        for (QAbstractButton* each : question->buttons())
            buttons << each->text();
        EXPECT_TRUE(buttons.contains(c.approve) && buttons.contains("Decline"))
            << buttons.join(", ").toStdString();
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // Delivered straight to the message box and handled before the call returns, so the checks
        // below need no wait.
        QApplication::sendEvent(question, &escape);
        EXPECT_FALSE(admin().archiveRequest()) << c.tool;
        EXPECT_EQ(model->part<NoticeModel>().notice(), c.notice);
        // The prompt must be free again, or the next case would find the old question and not its
        // own.
        EXPECT_EQ(prompt->question(), nullptr);
    }
}

} // namespace
