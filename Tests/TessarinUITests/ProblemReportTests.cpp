#include "TestPaths.h"

#include "TessarinCatalog/Problems.h"
#include "TessarinUI/Kit/SheetButton.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Settings/ProblemReportView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QUrlQuery>

using namespace tessarin;

namespace {

class ProblemReportTest : public ::testing::Test {
protected:
    void SetUp() override { Problems::shared().clear(); }
    void TearDown() override { Problems::shared().clear(); }
};

TEST_F(ProblemReportTest, RefreshShowsNewProblemsAndCopiedStays) {
    ProblemReportView view(Theme::light());
    EXPECT_EQ(view.count(), 0);
    EXPECT_TRUE(view.note().startsWith("Nothing has gone wrong since the app started."));

    view.copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), view.text());
    Problems::shared().note("Import", "The photograph could not be read");
    EXPECT_EQ(view.count(), 0) << "the report changes only on Refresh";
    view.refresh();
    EXPECT_EQ(view.count(), 1);
    EXPECT_TRUE(view.text().contains("The photograph could not be read"));
    EXPECT_TRUE(view.note().contains(ProblemReportView::supportAddress));
    EXPECT_EQ(view.copyButton()->text(), "Copied");
    EXPECT_TRUE(view.emailButton()->isDefault()) << "Return writes the email";
    QStringList buttons;
    for (QPushButton* button : view.findChildren<QPushButton*>()) {
        EXPECT_TRUE(dynamic_cast<SheetButton*>(button)) << button->text().toStdString();
        buttons << button->text();
    }
    EXPECT_EQ(buttons,
              (QStringList{"Refresh", "Copied", QString::fromUtf8("Save as file…"), "Write the email"}));
    EXPECT_TRUE(dynamic_cast<SheetButton*>(view.emailButton())->isProminent());
    view.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(view.grab().save(test::outputDir("screens") + "/problem-report.png"));
}

// "Write the email" is the window's default: Return pressed in the report writes it, once.
TEST_F(ProblemReportTest, ReturnWritesTheEmail) {
    ProblemReportView view(Theme::light());
    std::vector<QUrl> opened;
    view.openUrl = [&](const QUrl& url) {
        opened.push_back(url);
        return true;
    };
    view.show();
    auto* report = view.findChild<QPlainTextEdit*>();
    ASSERT_NE(report, nullptr);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
    QApplication::sendEvent(report, &press);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened.front().scheme(), "mailto");
    QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QApplication::sendEvent(report, &other);
    EXPECT_EQ(opened.size(), 1u);
}

TEST_F(ProblemReportTest, FileNameUsesTheUtcTime) {
    const QDateTime utc(QDate(2025, 3, 14), QTime(9, 26, 53), QTimeZone::utc());
    EXPECT_EQ(ProblemReportView::proposedFileName(utc), "tessarin-problem-2025-03-14T09-26-53.txt");
    EXPECT_EQ(ProblemReportView::proposedFileName(utc.toTimeZone(QTimeZone("Asia/Tokyo"))),
              "tessarin-problem-2025-03-14T09-26-53.txt");
}

TEST_F(ProblemReportTest, SavesWholeAndSaysWhyItCouldNot) {
    Problems::shared().note("Export", QString(7000, QLatin1Char('x')));
    ProblemReportView view(Theme::light());
    QTemporaryDir dir;
    EXPECT_TRUE(view.saveTo(dir.filePath("report.txt")).isEmpty());
    QFile saved(dir.filePath("report.txt"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(saved.readAll()), view.text());
    EXPECT_FALSE(view.saveTo(dir.filePath("missing/folder/report.txt")).isEmpty());
}

TEST_F(ProblemReportTest, MailBodyIsCutAndEncoded) {
    const QString text = QString::fromUtf8("Line one & two = three?\n") + QString(7000, QLatin1Char('y'));
    const QUrl url = ProblemReportView::mailto(text);
    ASSERT_TRUE(url.isValid());
    EXPECT_EQ(url.scheme(), "mailto");
    EXPECT_EQ(url.path(), ProblemReportView::supportAddress);
    const QUrlQuery query(url);
    EXPECT_EQ(query.queryItems(QUrl::FullyDecoded).front().first, "subject");
    EXPECT_EQ(query.queryItemValue("subject", QUrl::FullyDecoded),
              QString::fromUtf8("TESSARIN — problem report"));
    EXPECT_EQ(query.queryItemValue("body", QUrl::FullyDecoded), text.left(6000));
}

TEST_F(ProblemReportTest, NoTokenOrKeyIsShown) {
    const struct {
        const char* logged;
        const char* secret;
    } cases[] = {
        {"Upload failed: Authorization: Bearer eyJhbGciOiJIUzI1NiJ9.abc.def", "eyJhbGciOiJIUzI1NiJ9"},
        {"Request https://archive.example/api?token=s3cr3tvalue&page=2", "s3cr3tvalue"},
        {"Claude config: {\"api_key\": \"sk-ant-123456789\"}", "sk-ant-123456789"},
        {"Pairing: password=hunter22", "hunter22"},
        {"Proxy refused Authorization: Basic dXNlcjpwYXNz", "dXNlcjpwYXNz"},
    };
    for (const auto& c : cases)
        Problems::shared().note("Network", c.logged);
    ProblemReportView view(Theme::light());
    for (const auto& c : cases)
        EXPECT_FALSE(view.text().contains(c.secret)) << c.logged;
    EXPECT_TRUE(view.text().contains("page=2")) << "the rest of the line stays";
}

TEST_F(ProblemReportTest, PlainWordsAboutKeysAndTokensStayAsWritten) {
    const QString plain[] = {
        "The capture link could not keep the key the app made for the phone",
        "The sign-in token expired at noon",
        "No secret here: just words",
        "Basic settings could not be read",
        "Bearer of the sample: Anna Berg",
    };
    for (const QString& line : plain)
        Problems::shared().note("Capture", line);
    ProblemReportView view(Theme::light());
    for (const QString& line : plain)
        EXPECT_TRUE(view.text().contains(line)) << line.toStdString();
}

} // namespace
