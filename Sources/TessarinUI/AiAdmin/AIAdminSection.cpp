#include "TessarinUI/AiAdmin/AIAdminSection.h"

#include "TessarinUI/AiAdmin/AIAdminModel.h"
#include "TessarinUI/Kit/CheckBox.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/SheetButton.h"
#include "TessarinUI/Kit/Symbols.h"
#include "TessarinUI/Kit/Theme.h"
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
    const auto words = [](qint64 n, const char* unit) {
        return QString::number(n) + ' ' + QString::fromLatin1(unit) + (n == 1 ? "" : "s") + " ago";
    };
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

QLabel* text(const QString& words, int pixels, const QColor& color, QWidget* parent) {
    auto* label = new QLabel(words, parent);
    label->setFont(Fonts::system(pixels));
    label->setStyleSheet(QStringLiteral("color: %1;").arg(color.name()));
    return label;
}

} // namespace

QString AIAdminSection::lastUsed(const std::optional<QDateTime>& contact,
                                 const std::optional<QString>& client, const QDateTime& now) {
    if (!contact)
        return QStringLiteral("Not yet");
    const qint64 seconds = contact->secsTo(now);
    const QString when = seconds < 60 ? QStringLiteral("just now") : agoWords(seconds);
    QString name = client.value_or(QString());
    if (name.isEmpty())
        name = QStringLiteral("An AI tool");
    else if (name.toLower().startsWith(QStringLiteral("claude")))
        name = QStringLiteral("Claude");
    return name + QStringLiteral(" · ") + when;
}

QString AIAdminSection::takeBackTitle(int count) {
    return QStringLiteral("Take Back ") + QString::number(count) + QStringLiteral(" Change") +
           (count == 1 ? QString() : QStringLiteral("s"));
}

AIAdminSection::AIAdminSection(AppModel& model, const Theme& theme, QWidget* parent)
    : QWidget(parent), model_(model), theme_(theme) {
    setObjectName(QStringLiteral("ai-admin-pane"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    AIAdminModel& admin = model_.part<AIAdminModel>();
    refreshOnChange(
        this, [this] { rebuild(); }, admin);
    // Claude Desktop may have been installed, or the extension added, while the app was in the back.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [&admin](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            admin.refreshAIAdminClaude();
    });
    // The relative time of the last use moves on while the pane stays open.
    auto* clock = new QTimer(this);
    clock->setInterval(30000);
    connect(clock, &QTimer::timeout, this, [this] {
        const AIAdminModel& admin = model_.part<AIAdminModel>();
        if (lastUsed_)
            lastUsed_->setText(lastUsed(admin.lastContact(), admin.client(), QDateTime::currentDateTime()));
    });
    clock->start();
    rebuild();
}

void AIAdminSection::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    model_.part<AIAdminModel>().refreshAIAdmin();
    model_.part<AIAdminModel>().refreshAIAdminClaude();
}

void AIAdminSection::keyPressEvent(QKeyEvent* event) {
    // "Add to Claude" is the window's default button.
    const bool returnKey = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (returnKey && addToClaude_ && addToClaude_->isVisible()) {
        addToClaude_->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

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

void AIAdminSection::showCopied() {
    for (const Copy& each : copies_)
        each.button->setText(copied_ == each.text ? QStringLiteral("Copied") : each.label);
}

void AIAdminSection::addClaudeRow(SettingsSection* section) {
    AIAdminModel& admin = model_.part<AIAdminModel>();
    addToClaude_ = nullptr;
    QStringList below;
    QWidget* control = nullptr;
    if (!AIAdminModel::claudeApp()) {
        auto* link = new QLabel(QStringLiteral("<a href=\"%1\">Get Claude Desktop</a>").arg(downloadPage));
        link->setObjectName(QStringLiteral("getClaude"));
        link->setFont(Fonts::system(13));
        link->setTextFormat(Qt::RichText);
        link->setOpenExternalLinks(true);
        control = link;
        below << QStringLiteral("Install Claude Desktop, then come back here and add TESSARIN to it with one "
                                "click.");
    } else if (admin.inClaude() == true) {
        auto* added = new QWidget;
        auto* line = new QHBoxLayout(added);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(4);
        auto* mark = new QLabel(added);
        mark->setPixmap(Symbols::pixmap(QStringLiteral("checkmark.circle.fill"), 13, Theme::ok));
        line->addWidget(mark);
        line->addWidget(text(QStringLiteral("Added"), 13, Theme::ok, added));
        control = added;
        if (!admin.lastContact())
            below << QStringLiteral("Claude connects when it starts. If nothing shows under Last used, quit "
                                    "Claude and open it again.");
        below << QString::fromUtf8("To remove it, open Claude › Settings › Extensions.");
    } else if (admin.awaitingClaude()) {
        control =
            new SheetButton(QStringLiteral("Open Again"), false, theme_, [&admin] { admin.addToClaude(); });
        below << QStringLiteral(
            "Claude has opened a window: press Install there. It lists what AI admin may do, "
            "so you can see it before you agree.");
    } else {
        auto* add =
            new SheetButton(QStringLiteral("Add to Claude"), true, theme_, [&admin] { admin.addToClaude(); });
        add->setDefault(true);
        addToClaude_ = add;
        control = add;
        if (admin.handOverFailed())
            below << QString::fromUtf8("Claude Desktop could not be started, so TESSARIN was not added. "
                                       "Copy the entry under Other AI tools into Claude's configuration "
                                       "instead.");
    }
    section->addRow(QStringLiteral("Claude Desktop"), control);
    for (const QString& note : below)
        section->addNote(note);
}

void AIAdminSection::rebuild() {
    AIAdminModel& admin = model_.part<AIAdminModel>();
    delete content_;
    copies_.clear();
    lastUsed_ = nullptr;
    addToClaude_ = nullptr;
    content_ = new QWidget(this);
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    layout()->addWidget(content_);

    auto* section = new SettingsSection(theme_, content_);
    column->addWidget(section);
    auto* toggle = new CheckBox(QString(), theme_);
    toggle->setObjectName(QStringLiteral("aiAdminEnabled"));
    toggle->setChecked(admin.enabled());
    connect(toggle, &QAbstractButton::toggled, this, [&admin](bool on) { admin.setEnabled(on); });
    section->addRow(QStringLiteral("Let an AI tool work on this library"), toggle);
    if (!admin.enabled()) {
        section->addNote(QStringLiteral("Off. Nothing outside this app can read the library."));
        return;
    }

    section->addRow(QStringLiteral("Status"),
                    text(admin.listening() ? QStringLiteral("Listening on this computer")
                                           : QString::fromUtf8("Starting…"),
                         13, theme_.muted, nullptr));
    addClaudeRow(section);
    lastUsed_ = text(lastUsed(admin.lastContact(), admin.client(), QDateTime::currentDateTime()), 13,
                     theme_.muted, nullptr);
    lastUsed_->setObjectName(QStringLiteral("lastUsed"));
    section->addRow(QStringLiteral("Last used"), lastUsed_);
    if (admin.undoable() > 0)
        section->addRow(QStringLiteral("Changed by AI admin"),
                        new SheetButton(takeBackTitle(admin.undoable()), false, theme_,
                                        [&admin] { admin.aiUndoEverySession(); }));

    if (admin.lastContact()) {
        auto* examples = new QWidget;
        auto* lines = new QVBoxLayout(examples);
        lines->setContentsMargins(0, 6, 0, 6);
        lines->setSpacing(6);
        lines->addWidget(text(QStringLiteral("Try asking"), 11, theme_.muted, examples));
        for (const QString& example : AIAdminModel::examples()) {
            auto* line = new QHBoxLayout;
            QLabel* words =
                text(QString::fromUtf8("“") + example + QString::fromUtf8("”"), 12, theme_.ink, examples);
            words->setWordWrap(true);
            words->setTextInteractionFlags(Qt::TextSelectableByMouse);
            line->addWidget(words, 1, Qt::AlignTop);
            line->addWidget(copyButton(example, QStringLiteral("Copy"), examples), 0, Qt::AlignTop);
            lines->addLayout(line);
        }
        section->addWidget(examples);
    }

    auto* others = new QWidget;
    auto* othersColumn = new QVBoxLayout(others);
    othersColumn->setContentsMargins(0, 4, 0, 4);
    othersColumn->setSpacing(8);
    auto* disclosure = new QToolButton(others);
    disclosure->setObjectName(QStringLiteral("otherTools"));
    disclosure->setText(QStringLiteral("Other AI tools"));
    disclosure->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    disclosure->setAutoRaise(true);
    disclosure->setCheckable(true);
    // After a failed hand-over the entry is the way left, so it is shown at once.
    othersOpen_ = othersOpen_ || admin.handOverFailed();
    disclosure->setChecked(othersOpen_);
    disclosure->setArrowType(othersOpen_ ? Qt::DownArrow : Qt::RightArrow);
    othersColumn->addWidget(disclosure, 0, Qt::AlignLeft);
    auto* opened = new QWidget(others);
    auto* openedColumn = new QVBoxLayout(opened);
    openedColumn->setContentsMargins(0, 4, 0, 0);
    openedColumn->setSpacing(8);
    openedColumn->addWidget(
        settingsNote(QString::fromUtf8(
                         "Tools that read an MCP configuration file — Cursor, VS Code and others — need this "
                         "entry under \"mcpServers\". Add it to what is already there; do not replace the "
                         "file. ChatGPT reaches only servers on the internet, so it cannot use AI admin on "
                         "this computer yet."),
                     theme_, opened));
    openedColumn->addWidget(copyButton(AIAdminModel::claudeConfig(AIAdminModel::relayPath()),
                                       QStringLiteral("Copy the Entry"), opened),
                            0, Qt::AlignLeft);
    opened->setVisible(othersOpen_);
    othersColumn->addWidget(opened);
    connect(disclosure, &QToolButton::toggled, this, [this, disclosure, opened](bool open) {
        othersOpen_ = open;
        disclosure->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        opened->setVisible(open);
    });
    section->addWidget(others);

    section->addNote(QString::fromUtf8(
        "Your AI tool can search this library, open records and see what is missing — and, on this "
        "organisation's cataloguing computer, change records, licences, collections and places. A change to "
        "many objects is always shown first and made only when you agree; everything can be taken back, here "
        "or with Ctrl+Z. It runs on your own AI account; TESSARIN runs no AI, and nothing is read or changed "
        "unless you ask. The TESSARIN app has to be open."));
    showCopied();
}

} // namespace tessarin
