/*
 * Checks the session's log of problems: what is kept of a noted message, how many are kept, and
 * the exact text of the report. Messages are trimmed and cut when noted, so the report works on
 * texts already shortened, and it shortens long details once more by lines. The time of writing
 * and the facts about the system are passed in, which makes whole reports comparable. The last
 * test notes from a second thread while reports are being made.
 */
#include "TessarinCatalog/Problems.h"

#include <gtest/gtest.h>

#include <thread>

using namespace tessarin;

namespace {

const Problems::ReportFacts facts{"1.4", "812", "Debian GNU/Linux 12 (bookworm), linux 6.1.0", "x86_64",
                                  "sv_SE"};
const QDateTime writtenAt = QDateTime::fromString("2026-03-04T10:15:30Z", Qt::ISODate);

TEST(Problems, BlankMessagesAreDroppedAndOthersTrimmed) {
    Problems log;
    // Blank takes in Unicode separators such as U+2028, and the no-break space below is trimmed as
    // well. Line feeds inside a message stay.
    log.note("app", QString::fromUtf8(" \n\t\u2028 "));
    EXPECT_TRUE(log.all().empty());

    log.note("app", QString::fromUtf8("\u00a0 Disk full\r\n"));
    log.note("app", "first\nsecond");
    ASSERT_EQ(log.all().size(), 2u);
    EXPECT_EQ(log.all()[0].message, "Disk full");
    EXPECT_EQ(log.all()[1].message, "first\nsecond");
    EXPECT_FALSE(log.all()[0].detail.has_value());
}

TEST(Problems, TextsAreCutByUserPerceivedCharacters) {
    Problems log;
    const QString accented = QString::fromUtf8("e\u0301"); // one character, two code units
    QString message;
    for (int i = 0; i < 2500; ++i)
        message += accented;
    const QString source(300, 'x');
    log.note(source, message, QString(5000, 'd'));
    const auto problem = log.all().at(0);
    // The 2500 accented letters are 5000 code units. A limit of 2000 characters leaves 4000 units
    // and does not part a letter from its accent. The detail has its own limit of 4000 characters,
    // and the source of 300 is not cut.
    EXPECT_EQ(problem.message.size(), 4000); // 2000 characters of two code units
    EXPECT_TRUE(problem.message.endsWith(accented));
    EXPECT_EQ(problem.detail->size(), 4000);
    EXPECT_EQ(problem.source, source);
}

TEST(Problems, KeepsTheNewestForty) {
    Problems log;
    for (int i = 1; i <= 100; ++i)
        log.note("app", QString::number(i));
    const auto kept = log.all();
    ASSERT_EQ(kept.size(), 40u);
    // Of 100 notes the first 60 are dropped, so the oldest one kept is 61. The report counts the
    // 40 kept, not the 100 noted.
    EXPECT_EQ(kept.front().message, "61");
    EXPECT_EQ(kept.back().message, "100");
    EXPECT_TRUE(log.report(writtenAt, facts).contains("\n40 problems this session, oldest first:\n"));
}

TEST(Problems, ReportWithoutProblems) {
    Problems log;
    // This report ends without a line feed, unlike one that lists problems.
    EXPECT_EQ(
        log.report(writtenAt, facts),
        QString::fromUtf8("TESSARIN — problem report\n"
                          "Written 2026-03-04T10:15:30Z\n"
                          "\n"
                          "App        1.4 (812)\n"
                          "System     Debian GNU/Linux 12 (bookworm), linux 6.1.0 (x86_64)\n"
                          "Locale     sv_SE\n"
                          "\n"
                          "No problems have been recorded since the app started.\n"
                          "\n"
                          "If something went wrong before that, restart, do it again, and report it then —\n"
                          "this list is kept for the session only."));
}

TEST(Problems, ReportListsProblemsWithTheirDetails) {
    Problems log;
    log.note("library", "The library folder moved.\nIt was found again.", std::nullopt);
    QString longDetail;
    for (int i = 1; i <= 20; ++i)
        longDetail += "line " + QString::number(i) + "\n";
    log.note("archive", "Sign-in refused", longDetail);
    // An empty string is still a detail: it gives one line of just the indent, whereas nullopt
    // above gives no detail line.
    log.note("app", "Empty detail", QString());
    log.note("app", "Windows line ends", QString("a\r\nb\nc"));

    const auto problems = log.all();
    // The log stamps the times itself, so the expected text has to be built from the entries it
    // holds.
    auto at = [&](int i) { return problems[i].at.toString("yyyy-MM-dd'T'HH:mm:ss'Z'"); };
    Problems::ReportFacts development = facts;
    // With version and build both empty, the App line says "development build".
    development.version.clear();
    development.build.clear();

    QString expected = QString::fromUtf8("TESSARIN — problem report\n"
                                         "Written 2026-03-04T10:15:30Z\n"
                                         "\n"
                                         "App        development build\n"
                                         "System     Debian GNU/Linux 12 (bookworm), linux 6.1.0 (x86_64)\n"
                                         "Locale     sv_SE\n"
                                         "\n"
                                         "4 problems this session, oldest first:\n"
                                         "\n");
    // The indent goes before the message once; its second line starts at the margin.
    expected +=
        QString::fromUtf8("— ") + at(0) + "  [library]\n  The library folder moved.\nIt was found again.\n\n";
    expected += QString::fromUtf8("— ") + at(1) + "  [archive]\n  Sign-in refused\n";
    // The detail has 20 lines, and the report shows the first 12 with no sign of the cut.
    for (int i = 1; i <= 12; ++i)
        expected += "    line " + QString::number(i) + "\n";
    expected += "\n";
    expected += QString::fromUtf8("— ") + at(2) + "  [app]\n  Empty detail\n    \n\n";
    // A carriage return with its line feed does not split the detail: "a\r\nb" stays one piece
    // with one indent, and the bare line feed before "c" starts the next.
    expected += QString::fromUtf8("— ") + at(3) + "  [app]\n  Windows line ends\n    a\r\nb\n    c\n";
    EXPECT_EQ(log.report(writtenAt, development), expected);
}

TEST(Problems, OneProblemIsSingularAndATrailingLineFeedGivesAnIndentedLine) {
    Problems log;
    log.note("app", "Only one", QString("x\n"));
    EXPECT_TRUE(log.report(writtenAt, facts).contains("\n1 problem this session, oldest first:\n"));
    // "x\n" splits into "x" and an empty piece, and each gets its indent.
    EXPECT_TRUE(log.report(writtenAt, facts).endsWith("  Only one\n    x\n    \n"));
}

TEST(Problems, ReportIsAConsistentSnapshotWhileOthersNote) {
    Problems log;
    std::thread writer([&] {
        for (int i = 0; i < 2000; ++i)
            log.note("app", "problem " + QString::number(i));
    });
    for (int i = 0; i < 50; ++i) {
        const QString report = log.report(writtenAt, facts);
        // Each entry starts a line with the dash. The dash in the title stands inside its line and
        // is not counted.
        const qsizetype entries = report.count(QString::fromUtf8("\n— "));
        const auto countLine = report.section('\n', 7, 7);
        if (entries > 0) {
            EXPECT_TRUE(countLine.startsWith(QString::number(entries) + " problem"))
                << countLine.toStdString();
        }
    }
    // The thread uses the log by reference and must be joined before either goes out of scope;
    // destroying a joinable std::thread ends the program. The check in the loop is an EXPECT,
    // which does not return early past this line.
    writer.join();
}

} // namespace
