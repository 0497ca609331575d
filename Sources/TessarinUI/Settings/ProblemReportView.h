#pragma once

#include <QDateTime>
#include <QUrl>
#include <QWidget>
#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace tessarin {

struct Theme;

// The session's problem report, shown whole before anything leaves the computer: the user reads
// it, then copies it, saves it as a text file or hands it to the mail client. Nothing is sent from
// here.
class ProblemReportView : public QWidget {
public:
    static inline const QString windowID = QStringLiteral("problem-report");
    static inline const QString supportAddress = QStringLiteral("support@tessarin.app");
    static constexpr int mailBodyLimit = 6000;

    explicit ProblemReportView(const Theme& theme, QWidget* parent = nullptr);

    QString text() const { return text_; }
    int count() const { return count_; }
    QString note() const;
    // Reads the log again.
    void refresh();
    void copy();
    // Asks where to save and writes the report there.
    void save();
    // Hands the report to the mail client.
    void email();
    // Writes the report to `path`; the failure's reason, or empty.
    QString saveTo(const QString& path) const;

    // "tessarin-problem-2025-03-14T09-26-53.txt", from the UTC time.
    static QString proposedFileName(const QDateTime& now);
    // The new message for the mail client, its body cut to the first 6000 characters.
    static QUrl mailto(const QString& text);
    // The report with anything that looks like a password, token or key taken out.
    static QString withoutSecrets(const QString& report);

    QPushButton* copyButton() const { return copyButton_; }
    QPushButton* emailButton() const { return emailButton_; }
    // Hands a mail address to the desktop; the desktop's own unless replaced (tests).
    std::function<bool(const QUrl&)> openUrl;

protected:
    // Return writes the email, the window's default action.
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString text_;
    int count_ = 0;
    QLabel* note_;
    QPlainTextEdit* report_;
    QPushButton* copyButton_;
    QPushButton* emailButton_;
};

} // namespace tessarin
