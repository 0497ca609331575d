/*
 * Builds the AI admin section of the settings and keeps it in step with AIAdminModel. The
 * constructor creates every row, note and button once; after that update() and showClaude() only
 * change texts and visibility. User actions go to the model, and the listed model fields lead back
 * to update(), so no click handler that calls the model rewrites the rows itself. Two things live
 * in the widget alone: which text was copied last, and whether the part for other tools is open.
 * The helpers that build rows must run before the first update(), which uses the pointers they
 * set.
 */
#include "TessarinUI/AiAdmin/AIAdminSection.h"

#include "TessarinUI/Kit/CheckBox.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/SheetButton.h"
#include "TessarinUI/Kit/Symbols.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Kit/ThemeRestyle.h"
#include "TessarinUI/Model/AiAdmin/AIAdminModel.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Subscription.h"
#include "TessarinUI/Shared/SettingsForm.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace tessarin {

const char* AIAdminSection::downloadPage = "https://claude.ai/download";

namespace {

// The relative time in words, as "5 minutes ago", for a contact at least a minute old.
QString agoWords(qint64 seconds) {
    // Adds the plural "s" for every number but 1: "1 hour ago", "2 hours ago".
    const auto words = [](qint64 n, const char* unit) {
        return QString::number(n) + ' ' + QString::fromLatin1(unit) + (n == 1 ? "" : "s") + " ago";
    };
    // Each division rounds down, and the first unit that fits is used. 7000 seconds is 116 minutes
    // but 1 whole hour, so it reads "1 hour ago"; 20 days reads "2 weeks ago". Months count as 30
    // days and years as 365, so 364 days is "12 months ago". Below 60 seconds the result would be
    // "0 minutes ago", which is why lastUsed() deals with that range first.
    const qint64 minutes = seconds / 60, hours = seconds / 3600, days = seconds / 86400;
    if (hours < 1)
        return words(minutes, "minute");
    if (days < 1)
        return words(hours, "hour");
    if (days < 7)
        return words(days, "day");
    if (days < 30)
        return words(days / 7, "week");
    if (days < 365)
        return words(days / 30, "month");
    return words(days / 365, "year");
}

// For a colour that stays fixed: it is written into the style sheet once and does not follow a
// theme switch.
QLabel* text(const QString& words, int pixels, const QColor& color, QWidget* parent) {
    auto* label = new QLabel(words, parent);
    label->setFont(Fonts::system(pixels));
    label->setStyleSheet(QStringLiteral("color: %1;").arg(color.name()));
    return label;
}

// The same in a colour of the window's theme, set again when the theme switches.
QLabel* text(const QString& words, int pixels, const Theme& theme, QColor Theme::*color, QWidget* parent) {
    // The colour is passed as a pointer to a member, not as a value, so the lambda can read the
    // theme's current colour each time it runs. It holds the theme by reference, so the theme must
    // outlive the label.
    QLabel* label = text(words, pixels, theme.*color, parent);
    restyle(label, [label, &theme, color] {
        label->setStyleSheet(QStringLiteral("color: %1;").arg((theme.*color).name()));
    });
    return label;
}

} // namespace

// Takes the present time as an argument, so the result depends on its inputs alone. A contact 300
// seconds old from a client "claude-desktop" gives "Claude · 5 minutes ago". Any name that begins
// with "claude", in upper or lower case, is shortened to "Claude"; a missing or empty name becomes
// "An AI tool", and other names appear as they are.
QString AIAdminSection::lastUsed(const std::optional<QDateTime>& contact,
                                 const std::optional<QString>& client, const QDateTime& now) {
    if (!contact)
        return QStringLiteral("Not yet");
    // A contact later than now, as after the clock is set back, gives a negative number and so
    // also reads "just now".
    const qint64 seconds = contact->secsTo(now);
    const QString when = seconds < 60 ? QStringLiteral("just now") : agoWords(seconds);
    QString name = client.value_or(QString());
    if (name.isEmpty())
        name = QStringLiteral("An AI tool");
    else if (name.toLower().startsWith(QStringLiteral("claude")))
        name = QStringLiteral("Claude");
    return name + QStringLiteral(" · ") + when;
}

// Gives "Take Back 1 Change" for 1 and the plural for every other count, 0 included; update()
// hides the row at 0.
QString AIAdminSection::takeBackTitle(int count) {
    return QStringLiteral("Take Back ") + QString::number(count) + QStringLiteral(" Change") +
           (count == 1 ? QString() : QStringLiteral("s"));
}

AIAdminSection::AIAdminSection(AppModel& model, const Theme& theme, QWidget* parent)
    : QWidget(parent), model_(model), theme_(theme) {
    setObjectName(QStringLiteral("ai-admin-pane"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    section_ = new SettingsSection(theme_, this);
    column->addWidget(section_);
    AIAdminModel& admin = model_.part<AIAdminModel>();
    toggle_ = new CheckBox(QString(), theme_);
    toggle_->setObjectName(QStringLiteral("aiAdminEnabled"));
    toggle_->setChecked(admin.enabled());
    // Listens to clicked, which setChecked() does not emit. So update() can set the box from the
    // model without calling setEnabled() again.
    connect(toggle_, &QAbstractButton::clicked, this, [&admin](bool on) { admin.setEnabled(on); });
    section_->addRow(QStringLiteral("Let an AI tool work on this library"), toggle_);
    off_ = section_->addNote(QStringLiteral("Off. Nothing outside this app can read the library."));
    status_ = text(QString(), 13, theme_, &Theme::muted, nullptr);
    status_->setObjectName(QStringLiteral("aiAdminStatus"));
    // The reason the server is not listening names a folder and can be long.
    status_->setWordWrap(true);
    statusRow_ = section_->addRow(QStringLiteral("Status"), status_);
    claudeRow_ = section_->addRow(QStringLiteral("Claude Desktop"), claudeControls());
    addClaudeNotes(section_);
    lastUsed_ = text(QString(), 13, theme_, &Theme::muted, nullptr);
    lastUsed_->setObjectName(QStringLiteral("lastUsed"));
    lastUsedRow_ = section_->addRow(QStringLiteral("Last used"), lastUsed_);
    takeBack_ = new SheetButton(QString(), false, theme_, [&admin] { admin.aiUndoEverySession(); });
    takeBackRow_ = section_->addRow(QStringLiteral("Changed by AI admin"), takeBack_);
    section_->addWidget(examples());
    section_->addWidget(otherTools());
    about_ = section_->addNote(QString::fromUtf8(
        "Your AI tool can search this library, open records and see what is missing — and, on this "
        "organisation's cataloguing computer, change records, licences, collections and places. A change to "
        "many objects is always shown first and made only when you agree; everything can be taken back, here "
        "or with Ctrl+Z. It runs on your own AI account; TESSARIN runs no AI, and nothing is read or changed "
        "unless you ask. The TESSARIN app has to be open."));
    // What the pane shows; an archive request is the prompt's, not the pane's.
    using Field = AIAdminModel::Field;
    // Every model field that update() or showClaude() reads should be in this list; one left out
    // would change in the model without bringing the pane up to date.
    scheduleOnFields(new OncePerTurn(this, [this] { update(); }), admin,
                     {Field::enabled, Field::listening, Field::notListening, Field::undoable,
                      Field::lastContact, Field::client, Field::inClaude, Field::awaitingClaude,
                      Field::handOverFailed});
    // Claude Desktop may have been installed, or the extension added, while the app was in the back.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [&admin](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            admin.refreshAIAdminClaude();
    });
    // The relative time of the last use moves on while the pane stays open.
    auto* clock = new QTimer(this);
    // Half a minute, as the text changes by whole minutes at the finest. The tick rewrites only
    // this label and leaves the other rows to update().
    clock->setInterval(30000);
    connect(clock, &QTimer::timeout, this, [this] {
        const AIAdminModel& admin = model_.part<AIAdminModel>();
        lastUsed_->setText(lastUsed(admin.lastContact(), admin.client(), QDateTime::currentDateTime()));
    });
    clock->start();
    // Sets the first texts and hides the rows that do not apply; it comes last because it touches
    // widgets made all through the constructor.
    update();
}

// Asks the model to look again each time the section appears, since its state may have changed
// while the section was hidden.
void AIAdminSection::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    model_.part<AIAdminModel>().refreshAIAdmin();
    model_.part<AIAdminModel>().refreshAIAdminClaude();
}

void AIAdminSection::keyPressEvent(QKeyEvent* event) {
    // "Add to Claude" is the window's default button.
    const bool returnKey = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // isVisible() is true only if all parents are visible too, so Return does nothing special
    // while the row is hidden or another form of it is shown. The key then goes on to QWidget.
    if (returnKey && addToClaude_->isVisible()) {
        addToClaude_->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Makes a button that copies a fixed text, and records it in copies_ so that showCopied() can
// reset its label later. The text is captured when the button is made; a later change of its
// source does not reach it.
QPushButton* AIAdminSection::copyButton(const QString& copiedText, const QString& label, QWidget* parent) {
    auto* button = new SheetButton(label, false, theme_, parent);
    connect(button, &QPushButton::clicked, this, [this, copiedText] {
        QApplication::clipboard()->clear();
        QApplication::clipboard()->setText(copiedText);
        copied_ = copiedText;
        showCopied();
    });
    copies_.push_back({button, copiedText, label});
    return button;
}

// Goes through all the buttons, so copying a second text turns the first button back to its own
// label. The match is by text, not by button: two buttons with the same text would both read
// "Copied".
void AIAdminSection::showCopied() {
    for (const Copy& each : copies_)
        each.button->setText(copied_ == each.text ? QStringLiteral("Copied") : each.label);
}

// Builds all four forms of the row side by side in one line: the link, the "Added" mark, "Open
// Again" and "Add to Claude". showClaude() then leaves one of them visible. Both buttons call the
// same addToClaude(), so opening again simply repeats the hand-over.
QWidget* AIAdminSection::claudeControls() {
    AIAdminModel& admin = model_.part<AIAdminModel>();
    auto* controls = new QWidget;
    auto* line = new QHBoxLayout(controls);
    line->setContentsMargins(0, 0, 0, 0);
    auto* link = new QLabel(QStringLiteral("<a href=\"%1\">Get Claude Desktop</a>").arg(downloadPage));
    link->setObjectName(QStringLiteral("getClaude"));
    link->setFont(Fonts::system(13));
    link->setTextFormat(Qt::RichText);
    // The label passes a clicked link to the desktop by itself, so no slot is needed.
    link->setOpenExternalLinks(true);
    getClaude_ = link;
    line->addWidget(link);
    added_ = new QWidget;
    auto* addedLine = new QHBoxLayout(added_);
    addedLine->setContentsMargins(0, 0, 0, 0);
    addedLine->setSpacing(4);
    auto* mark = new QLabel(added_);
    mark->setPixmap(Symbols::pixmap(QStringLiteral("checkmark.circle.fill"), 13, Theme::ok));
    addedLine->addWidget(mark);
    addedLine->addWidget(text(QStringLiteral("Added"), 13, Theme::ok, added_));
    line->addWidget(added_);
    openAgain_ =
        new SheetButton(QStringLiteral("Open Again"), false, theme_, [&admin] { admin.addToClaude(); });
    line->addWidget(openAgain_);
    auto* add =
        new SheetButton(QStringLiteral("Add to Claude"), true, theme_, [&admin] { admin.addToClaude(); });
    add->setDefault(true);
    addToClaude_ = add;
    line->addWidget(add);
    return controls;
}

// The notes are kept as members because each has its own condition in showClaude(); more than one
// can show at a time, as the connect and remove notes do after a fresh install.
void AIAdminSection::addClaudeNotes(SettingsSection* section) {
    installNote_ = section->addNote(
        QStringLiteral("Install Claude Desktop, then come back here and add TESSARIN to it with one click."));
    connectsNote_ = section->addNote(QStringLiteral(
        "Claude connects when it starts. If nothing shows under Last used, quit Claude and open it again."));
    removeNote_ = section->addNote(QString::fromUtf8("To remove it, open Claude › Settings › Extensions."));
    openedNote_ = section->addNote(
        QStringLiteral("Claude has opened a window: press Install there. It lists what AI admin may do, "
                       "so you can see it before you agree."));
    failedNote_ = section->addNote(
        QString::fromUtf8("Claude Desktop could not be started, so TESSARIN was not added. Copy the entry "
                          "under Other AI tools into Claude's configuration instead."));
}

// The Claude Desktop row in the form that fits: get it, add to it, open again, or added.
void AIAdminSection::showClaude() {
    const AIAdminModel& admin = model_.part<AIAdminModel>();
    const bool on = admin.enabled();
    const bool installed = AIAdminModel::claudeApp().has_value();
    // The four cases exclude each other by construction, each ruling out those before it: not
    // installed, added, awaiting, offered. With Claude installed and inClaude() true, the row
    // shows "Added" even if awaitingClaude() is still set. Keep this order when adding a case, or
    // two controls could appear together.
    const bool added = installed && admin.inClaude() == true;
    const bool awaiting = installed && !added && admin.awaitingClaude();
    const bool offered = installed && !added && !awaiting;
    getClaude_->setVisible(!installed);
    added_->setVisible(added);
    openAgain_->setVisible(awaiting);
    addToClaude_->setVisible(offered);
    installNote_->setVisible(on && !installed);
    // This hint is for the time between adding the extension and the first contact; any recorded
    // contact hides it.
    connectsNote_->setVisible(on && added && !admin.lastContact());
    removeNote_->setVisible(on && added);
    openedNote_->setVisible(on && awaiting);
    // A failure is told only while "Add to Claude" is on offer, so it disappears once the
    // extension is added or a hand-over is awaited.
    failedNote_->setVisible(on && offered && admin.handOverFailed());
}

QWidget* AIAdminSection::examples() {
    examples_ = new QWidget;
    auto* lines = new QVBoxLayout(examples_);
    lines->setContentsMargins(0, 6, 0, 6);
    lines->setSpacing(6);
    lines->addWidget(text(QStringLiteral("Try asking"), 11, theme_, &Theme::muted, examples_));
    for (const QString& example : AIAdminModel::examples()) {
        auto* line = new QHBoxLayout;
        QLabel* words = text(QString::fromUtf8("“") + example + QString::fromUtf8("”"), 12, theme_,
                             &Theme::ink, examples_);
        words->setWordWrap(true);
        words->setTextInteractionFlags(Qt::TextSelectableByMouse);
        line->addWidget(words, 1, Qt::AlignTop);
        // Copies the bare example, without the quotation marks that the label puts round it.
        line->addWidget(copyButton(example, QStringLiteral("Copy"), examples_), 0, Qt::AlignTop);
        lines->addLayout(line);
    }
    return examples_;
}

// Builds the part that opens and closes: a flat button with an arrow, and below it opened_ with
// the note and the copy button. others_ is the whole, which update() shows or hides with the
// switch.
QWidget* AIAdminSection::otherTools() {
    others_ = new QWidget;
    auto* othersColumn = new QVBoxLayout(others_);
    othersColumn->setContentsMargins(0, 4, 0, 4);
    othersColumn->setSpacing(8);
    auto* disclosure = new QToolButton(others_);
    disclosure->setObjectName(QStringLiteral("otherTools"));
    disclosure->setText(QStringLiteral("Other AI tools"));
    disclosure->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    disclosure->setAutoRaise(true);
    disclosure->setCheckable(true);
    disclosure_ = disclosure;
    othersColumn->addWidget(disclosure, 0, Qt::AlignLeft);
    opened_ = new QWidget(others_);
    auto* openedColumn = new QVBoxLayout(opened_);
    openedColumn->setContentsMargins(0, 4, 0, 0);
    openedColumn->setSpacing(8);
    openedColumn->addWidget(
        settingsNote(QString::fromUtf8(
                         "Tools that read an MCP configuration file — Cursor, VS Code and others — need this "
                         "entry under \"mcpServers\". Add it to what is already there; do not replace the "
                         "file. ChatGPT reaches only servers on the internet, so it cannot use AI admin on "
                         "this computer yet."),
                     theme_, opened_));
    openedColumn->addWidget(copyButton(AIAdminModel::claudeConfig(AIAdminModel::relayPath()),
                                       QStringLiteral("Copy the Entry"), opened_),
                            0, Qt::AlignLeft);
    othersColumn->addWidget(opened_);
    // Needs disclosure_ and opened_ to be set already. It runs before the connection below, so the
    // starting state does not come back through the slot.
    setOthersOpen(false);
    connect(disclosure, &QToolButton::toggled, this, [this](bool open) { setOthersOpen(open); });
    return others_;
}

// The one place that changes the open state, so the flag, arrow, button and content agree whether
// a click or update() asked for it. setChecked() may emit toggled and enter this method again with
// the same value; that inner call changes nothing on the button, so it ends there.
void AIAdminSection::setOthersOpen(bool open) {
    othersOpen_ = open;
    disclosure_->setChecked(open);
    static_cast<QToolButton*>(disclosure_)->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
    opened_->setVisible(open);
}

// Hides QWidget::update(): calling it on this class rewrites the content from the model and does
// not merely ask for a repaint. It can be run at any time and as often as needed, since everything
// is worked out anew from the model.
void AIAdminSection::update() {
    const AIAdminModel& admin = model_.part<AIAdminModel>();
    const bool on = admin.enabled();
    toggle_->setChecked(on);
    off_->setVisible(!on);
    // Listening is tested first, then a given reason, which is read only once it is known to be
    // there. With neither, the server counts as starting. The text is set even when the switch is
    // off, as the row is then hidden.
    status_->setText(admin.listening()      ? QStringLiteral("Listening on this computer")
                     : admin.notListening() ? "Not listening. " + *admin.notListening()
                                            : QString::fromUtf8("Starting…"));
    section_->setRowShown(statusRow_, on);
    section_->setRowShown(claudeRow_, on);
    showClaude();
    lastUsed_->setText(lastUsed(admin.lastContact(), admin.client(), QDateTime::currentDateTime()));
    section_->setRowShown(lastUsedRow_, on);
    takeBack_->setText(takeBackTitle(admin.undoable()));
    section_->setRowShown(takeBackRow_, on && admin.undoable() > 0);
    // The examples wait for a first contact, so they appear only once some tool has reached the
    // library.
    section_->setRowShown(examples_, on && admin.lastContact().has_value());
    section_->setRowShown(others_, on);
    about_->setVisible(on);
    // After a failed hand-over the entry is the way left, so it is shown at once.
    if (on && admin.handOverFailed() && !othersOpen_)
        setOthersOpen(true);
}

} // namespace tessarin
