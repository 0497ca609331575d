/*
 * Checks that the save panel completes a typed name with its suffix and asks before replacing a
 * file under that completed name. Each case gets a fresh folder with an existing report.pdf, opens
 * the panel, types a name, accepts, and compares the question, the result and the chosen path. The
 * question is modal, so its answer has to be scheduled before the panel is accepted.
 */
#include "TessarinUI/Kit/SavePanel.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <optional>

using namespace tessarin;

// A name typed without the kind's suffix gets it, and the question whether to replace a file is
// asked about that whole name: "report" must not silently replace "report.pdf".
TEST(SavePanelTest, ANameGetsItsSuffixBeforeTheReplaceQuestion) {
    struct Case {
        const char* what;
        std::optional<QString> typed;                      // none: the proposed name as it stands
        std::optional<QMessageBox::StandardButton> answer; // none: no question expected
        bool accepted;
        QString written;
    };
    const Case cases[] = {
        {"the proposed name", std::nullopt, std::nullopt, true, "labels.pdf"},
        {"a new name without suffix", "notes", std::nullopt, true, "notes.pdf"},
        {"a name with its suffix", "notes.pdf", std::nullopt, true, "notes.pdf"},
        {"an existing file, kept", "report", QMessageBox::No, false, {}},
        {"an existing file, replaced", "report", QMessageBox::Yes, true, "report.pdf"},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        QFile existing(dir.filePath("report.pdf"));
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
        existing.close();
        const std::unique_ptr<QFileDialog> panel =
            makeSavePanel(nullptr, QStringLiteral("Save Labels"), dir.filePath("labels.pdf"),
                          QStringLiteral("PDF (*.pdf)"), QStringLiteral("pdf"));
        // Unlike exec, open returns at once, so the test can go on to fill in the panel.
        panel->open();
        // This is the object name of the field in Qt's own file dialog. A native dialog has no
        // such child.
        auto* name = panel->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_TRUE(name) << c.what;
        EXPECT_EQ(name->text(), "labels.pdf") << c.what;
        if (c.typed)
            name->setText(*c.typed);

        QString asked;
        // A question box would run its own event loop inside accept, and this timer fires there to
        // answer it. Set after accept, it would come too late.
        QTimer::singleShot(0, panel.get(), [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            asked = box->text();
            // A question that no case expects is answered with No, so the test fails on its checks
            // instead of hanging.
            box->button(c.answer.value_or(QMessageBox::No))->click();
        });
        // accept is protected in QFileDialog but public in QDialog. The call is virtual, so the
        // file dialog's own version still runs.
        static_cast<QDialog*>(panel.get())->accept(); // as the Save button does
        // If no question came up, the timer fires here, finds no message box and leaves the text
        // empty.
        QApplication::processEvents();

        EXPECT_EQ(!asked.isEmpty(), c.answer.has_value()) << c.what << ": " << asked.toStdString();
        if (c.answer) {
            EXPECT_TRUE(asked.contains("report.pdf")) << c.what << ": " << asked.toStdString();
        }
        EXPECT_EQ(panel->result() == QDialog::Accepted, c.accepted) << c.what;
        if (c.accepted) {
            EXPECT_EQ(panel->selectedFiles(), QStringList{dir.filePath(c.written)}) << c.what;
        }
    }
}
