/*
 * Shows the session's logged problems as one text with the secrets cut out, and lets the user
 * copy, save or mail that text. The log is read in refresh() alone: it fills text_ and count_, and
 * copy(), save() and email() work from the stored text_, so they hand on what was last put on
 * screen. The constructor ends with a refresh, so there is a text before a button can be pressed.
 * The file name, the mail address and the cutting of secrets are static and depend on their
 * argument only.
 */
#include "TessarinUI/Settings/ProblemReportView.h"

#include "TessarinCatalog/Problems.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/SavePanel.h"
#include "TessarinUI/Kit/SheetButton.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUrlQuery>
#include <QVBoxLayout>

namespace tessarin {

ProblemReportView::ProblemReportView(const Theme& theme, QWidget* parent) : QWidget(parent) {
    setObjectName(windowID);
    setWindowTitle(QStringLiteral("Report a Problem"));
    setMinimumSize(560, 440);
    resize(640, 520);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);

    note_ = new QLabel;
    note_->setObjectName(QStringLiteral("problemNote"));
    note_->setFont(Fonts::system(12));
    note_->setWordWrap(true);
    note_->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(note_);

    report_ = new QPlainTextEdit;
    report_->setReadOnly(true);
    // The keyboard flag lets the report be selected without a mouse; read-only text would
    // otherwise have no such selection to rely on.
    report_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(11);
    report_->setFont(mono);
    report_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    report_->document()->setDocumentMargin(8);
    column->addWidget(report_, 1);

    auto* buttons = new QHBoxLayout;
    auto* refreshButton = new SheetButton(QStringLiteral("Refresh"), false, theme);
    connect(refreshButton, &QPushButton::clicked, this, [this] { refresh(); });
    buttons->addWidget(refreshButton);
    buttons->addStretch(1);
    copyButton_ = new SheetButton(QStringLiteral("Copy"), false, theme);
    connect(copyButton_, &QPushButton::clicked, this, [this] { copy(); });
    buttons->addWidget(copyButton_);
    auto* saveButton = new SheetButton(QStringLiteral("Save as file…"), false, theme);
    connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    buttons->addWidget(saveButton);
    emailButton_ = new SheetButton(QStringLiteral("Write the email"), true, theme);
    // In a plain QWidget the default flag brings no handling of Return, as it would in a QDialog;
    // keyPressEvent() supplies it.
    emailButton_->setDefault(true);
    emailButton_->setAutoDefault(true);
    connect(emailButton_, &QPushButton::clicked, this, [this] { email(); });
    buttons->addWidget(emailButton_);
    column->addLayout(buttons);
    // Comes last because refresh() writes to note_ and report_.
    refresh();
}

// Depends on count_, so refresh() has to set the count before it asks for the note.
QString ProblemReportView::note() const {
    if (count_ == 0)
        return QStringLiteral(
            "Nothing has gone wrong since the app started. If something did go wrong earlier, "
            "restart, make it happen again, and report it then — this is kept for the session "
            "only.");
    return QStringLiteral(
               "Everything below is what would be sent, and nothing leaves this computer until you send "
               "it yourself. Please read it first: it describes this computer and what the app was "
               "doing. Send it to ") +
           supportAddress + QStringLiteral(".");
}

void ProblemReportView::refresh() {
    // The secrets are cut before the text is stored, so the screen, the clipboard, the file and
    // the mail all start from the cut text.
    text_ = withoutSecrets(Problems::shared().report(QDateTime::currentDateTimeUtc()));
    count_ = int(Problems::shared().all().size());
    note_->setText(note());
    report_->setPlainText(text_);
}

void ProblemReportView::copy() {
    QGuiApplication::clipboard()->setText(text_);
    copyButton_->setText(QStringLiteral("Copied"));
}

// For 10:26:53 in a zone one hour ahead, the ISO text in UTC is "2025-03-14T09:26:53Z". The first
// 19 characters leave off the "Z", and the colons, which Windows refuses in file names, become
// hyphens.
QString ProblemReportView::proposedFileName(const QDateTime& now) {
    return QStringLiteral("tessarin-problem-") +
           now.toUTC().toString(Qt::ISODate).left(19).replace(QLatin1Char(':'), QLatin1Char('-')) +
           QStringLiteral(".txt");
}

QString ProblemReportView::saveTo(const QString& path) const {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) // replaces the file only once the whole report is written
        return file.errorString();
    // The result is not tested here because QSaveFile remembers a failed write: commit() then
    // returns false and a file already at the path stays as it was.
    file.write(text_.toUtf8());
    if (!file.commit())
        return file.errorString();
    return {};
}

void ProblemReportView::save() {
    const QString path = askSavePath(this, QStringLiteral("Save the problem report"),
                                     proposedFileName(QDateTime::currentDateTimeUtc()),
                                     QStringLiteral("Plain text (*.txt)"), QStringLiteral("txt"));
    // Without a path nothing is written and no message is shown.
    if (path.isEmpty())
        return;
    if (const QString failure = saveTo(path); !failure.isEmpty()) {
        QMessageBox alert(QMessageBox::Warning, QStringLiteral("The problem report was not saved"),
                          QStringLiteral("The problem report was not saved"), QMessageBox::Ok, this);
        alert.setInformativeText(failure);
        alert.exec();
    }
}

// Both values are percent-encoded before they enter the query, because QUrlQuery would leave a "+"
// as it stands, which some mail programs read as a space: "a+b & c" goes in as "a%2Bb%20%26%20c".
// The body is cut before it is encoded, so the finished address can be longer than mailBodyLimit.
QUrl ProblemReportView::mailto(const QString& text) {
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(supportAddress);
    QUrlQuery query;
    const auto encoded = [](const QString& value) {
        return QString::fromLatin1(QUrl::toPercentEncoding(value));
    };
    query.addQueryItem(QStringLiteral("subject"), encoded(QStringLiteral("TESSARIN — problem report")));
    query.addQueryItem(QStringLiteral("body"), encoded(text.left(mailBodyLimit)));
    url.setQuery(query.query(QUrl::FullyEncoded), QUrl::StrictMode);
    return url;
}

void ProblemReportView::email() {
    const QUrl url = mailto(text_);
    if (!url.isValid())
        return;
    // An empty std::function tests false and would throw if called, so the desktop is used unless
    // a handler was set.
    if (openUrl)
        openUrl(url);
    else
        QDesktopServices::openUrl(url);
}

// Enter on the number pad arrives with KeypadModifier, so that one modifier is masked out; with
// Shift, Ctrl or another held, the key goes on to QWidget.
void ProblemReportView::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        !(event->modifiers() & ~Qt::KeypadModifier)) {
        emailButton_->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

QString ProblemReportView::withoutSecrets(const QString& report) {
    // A named secret keeps its name so the report still says what was there. Only a value given to
    // the name with ":" or "=" is one: "the key of the box" is plain words and stays.
    static const QRegularExpression named(
        QStringLiteral(R"((\b(?:authorization|bearer|token|access[_-]?token|refresh[_-]?token|api[_-]?key|)"
                       R"(secret|password|passwd|private[_-]?key|key)\b["']?\s*[:=]\s*))"
                       R"(("[^"]*"|'[^']*'|(?:(?:Bearer|Basic)\s+)?[^\s,;&"']+))"),
        QRegularExpression::CaseInsensitiveOption);
    // A credential after the scheme's name holds a digit or a sign a plain word does not: "Basic
    // settings" stays.
    static const QRegularExpression bearer(
        QStringLiteral(R"(\b(Bearer|Basic)\s+(?=[A-Za-z]*[0-9._~+/=-])[A-Za-z0-9._~+/=-]{8,})"),
        QRegularExpression::CaseInsensitiveOption);
    QString text = report;
    // "Authorization: Bearer abc12345" first becomes "Authorization: Bearer [removed]"; the second
    // pass takes "Bearer [removed]" as the value of the name and leaves "Authorization:
    // [removed]". A bare "Bearer abc12345" has no ":" or "=", so only this first pass catches it.
    text.replace(bearer, QStringLiteral("\\1 [removed]"));
    text.replace(named, QStringLiteral("\\1[removed]"));
    return text;
}

} // namespace tessarin
