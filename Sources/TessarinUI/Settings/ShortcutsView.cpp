/*
 * Lets the user give each action its own keys, by recording the next key pressed anywhere in the
 * application. A click on a combo button starts a recording, which puts this view as an event
 * filter on the application; the filter hands key presses to recordKey, which stores the combo and
 * ends the recording. The store holds the combos, while the view holds just the action being
 * recorded and the notice above the rows. Changes to either are shown through refresh, which
 * rewrites the hint and the rows from that state.
 */
#include "TessarinUI/Settings/ShortcutsView.h"

#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/SheetButton.h"
#include "TessarinUI/Kit/Symbols.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Kit/ThemeRestyle.h"
#include "TessarinUI/Kit/Tooltip.h"
#include "TessarinUI/Model/Settings/ShortcutStore.h"
#include "TessarinUI/Shared/SettingsForm.h"

#include <QApplication>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessarin {

namespace {

const QString hintText =
    QStringLiteral("Click a shortcut, then press the keys for it. Escape leaves it as it was. "
                   "Ctrl+Z, the arrows and Backspace stay as the system has them.");

// The actions by group, the groups in the order their names first appear.
std::vector<std::pair<QString, std::vector<ShortcutAction>>> groups() {
    std::vector<std::pair<QString, std::vector<ShortcutAction>>> result;
    for (ShortcutAction action : allShortcutActions()) {
        const QString name = group(action);
        // A linear search keeps the groups in order of first appearance, which a map sorted by
        // name would not. Actions in groups A, B, A give two entries: A with two actions, then B
        // with one.
        auto found =
            std::find_if(result.begin(), result.end(), [&](const auto& g) { return g.first == name; });
        // The iterator is taken from insert because growing the vector may move its elements and
        // leave older iterators invalid.
        if (found == result.end())
            found = result.insert(result.end(), {name, {}});
        found->second.push_back(action);
    }
    return result;
}

// An empty key stands for an action without a shortcut, as when its combo was given to another
// action.
QString shown(const KeyCombo& combo) {
    return combo.key.isEmpty() ? QStringLiteral("None") : label(combo);
}

} // namespace

ShortcutsView::ShortcutsView(const Theme& theme, QWidget* parent) : QWidget(parent), theme_(theme) {
    setObjectName(QStringLiteral("shortcutsEditor"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    auto* first = new SettingsSection(theme);
    auto* top = new QWidget;
    auto* topLine = new QHBoxLayout(top);
    topLine->setContentsMargins(0, 6, 0, 6);
    hint_ = settingsNote(hintText, theme, top);
    hint_->setObjectName(QStringLiteral("shortcutsNotice"));
    topLine->addWidget(hint_, 1);
    restore_ = new SheetButton(QStringLiteral("Restore Defaults"), false, theme, top);
    topLine->addWidget(restore_, 0, Qt::AlignVCenter);
    first->addWidget(top);
    column->addWidget(first);
    connect(restore_, &QPushButton::clicked, this, [this] {
        // Recording ends first, so that the next key is not taken for an action whose keys were
        // just restored.
        stopRecording(false);
        ShortcutStore::shared().resetAll();
        notice_ = QStringLiteral("Every shortcut is back to its default keys.");
        refresh();
    });

    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(12);
    mono.setWeight(QFont::Medium);
    for (const auto& [name, actions] : groups()) {
        auto* heading = new QLabel(name, this);
        heading->setFont(Fonts::system(12, QFont::DemiBold));
        // The theme is held by reference and its colour read when the function runs, so a later
        // run picks up a theme changed in place. The theme must outlive the view.
        restyle(heading, [heading, &theme] {
            heading->setStyleSheet(QStringLiteral("color: %1;").arg(theme.muted.name()));
        });
        column->addWidget(heading);
        auto* section = new SettingsSection(theme);
        for (ShortcutAction action : actions) {
            auto* controls = new QWidget;
            auto* line = new QHBoxLayout(controls);
            line->setContentsMargins(0, 0, 0, 0);
            auto* combo = new QPushButton(controls);
            combo->setObjectName(QStringLiteral("combo.") + toString(action));
            combo->setFont(mono);
            combo->setMinimumWidth(90);
            auto* reset = new QPushButton(controls);
            reset->setFlat(true);
            restyle(reset, [reset, &theme] {
                reset->setIcon(Symbols::pixmap(QStringLiteral("arrow.counterclockwise"), 14, theme.ink));
            });
            Tooltip::attach(reset, QStringLiteral("Back to ") + label(standardKeys(action)));
            line->addWidget(combo);
            line->addWidget(reset);
            section->addRow(title(action), controls);
            // The buttons are kept by action so that refresh can update them; their parent widgets
            // own them.
            rows_[action] = {combo, reset};
            connect(combo, &QPushButton::clicked, this, [this, action] {
                // A second click on the button being recorded cancels, while a click on another
                // row moves the recording there.
                if (recording_ == action)
                    stopRecording(false);
                else
                    startRecording(action);
            });
            connect(reset, &QPushButton::clicked, this, [this, action] {
                ShortcutStore::shared().reset(action);
                notice_ = title(action) + QStringLiteral(" is back on ") + label(standardKeys(action)) + u'.';
                refresh();
            });
        }
        column->addWidget(section);
    }
    // Changes made to the store from elsewhere show up here too; Qt drops the connection when the
    // view is destroyed.
    connect(&ShortcutStore::shared(), &ShortcutStore::changed, this, &ShortcutsView::refresh);
    // The combo buttons have no text until this first call, which needs the hint, the restore
    // button and the rows in place.
    refresh();
}

ShortcutsView::~ShortcutsView() {
    if (recording_)
        qApp->removeEventFilter(this);
}

QString ShortcutsView::notice() const {
    return notice_.value_or(QString());
}

void ShortcutsView::startRecording(ShortcutAction action) {
    // Ends a recording still running on another row. This comes before the prompt is written,
    // because it clears a notice that begins with "Press".
    stopRecording(false);
    recording_ = action;
    notice_ = QStringLiteral("Press the keys for ") + title(action).toLower() +
              QStringLiteral(" — Escape to leave it.");
    // Every key of the application comes here first while a combination is recorded.
    qApp->installEventFilter(this);
    refresh();
}

void ShortcutsView::stopRecording(bool keepNotice) {
    if (recording_)
        qApp->removeEventFilter(this);
    recording_.reset();
    // The prompt from startRecording is recognised by its first word, so rewording it means
    // changing this test as well. Other notices, such as the one for a refused key, stay.
    if (!keepNotice && notice_ && notice_->startsWith(QStringLiteral("Press")))
        notice_.reset();
    refresh();
}

bool ShortcutsView::eventFilter(QObject* watched, QEvent* event) {
    if (recording_ && event->type() == QEvent::KeyPress)
        return recordKey(static_cast<const QKeyEvent&>(*event));
    // The shortcut override that comes before a key press would let a menu take the key first.
    if (recording_ && event->type() == QEvent::ShortcutOverride) {
        // Accepting tells Qt that the key is wanted as input, so it follows as an ordinary key
        // press and reaches recordKey.
        event->accept();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Must be called while recording, since the action is read from recording_ without a test. It
// answers true on every path, so the pressed key goes no further.
bool ShortcutsView::recordKey(const QKeyEvent& press) {
    if (press.key() == Qt::Key_Escape) {
        stopRecording(false);
        // stopRecording clears just the prompt; this also removes the notice of a key refused
        // earlier in the same recording.
        notice_.reset();
        refresh();
        return true;
    }
    const std::optional<KeyCombo> combo = keyCombo(press);
    // A refused key does not end the recording: the filter stays and the next key is tried.
    if (!combo) {
        QApplication::beep();
        notice_ = QStringLiteral("That key belongs to the system; choose a letter, digit or sign.");
        refresh();
        return true;
    }
    const ShortcutAction action = *recording_;
    // The store answers with the action that held the combo before, if there was one, so that the
    // notice can say which action lost its keys.
    const std::optional<ShortcutAction> former = ShortcutStore::shared().set(*combo, action);
    notice_ = former ? label(*combo) + QStringLiteral(" was ") + title(*former).toLower() +
                           QStringLiteral("'s; that one now has no shortcut.")
                     : title(action) + QStringLiteral(" is now ") + label(*combo) + u'.';
    // The notice just written is the result to show, so it is kept whatever word it begins with.
    stopRecording(true);
    return true;
}

void ShortcutsView::refresh() {
    hint_->setText(notice_.value_or(hintText));
    const ShortcutStore& store = ShortcutStore::shared();
    restore_->setEnabled(!store.custom().empty());
    for (const auto& [action, row] : rows_) {
        // An empty recording_ equals no action, so outside a recording each row shows its current
        // keys.
        row.combo->setText(recording_ == action ? QStringLiteral("Press keys…") : shown(store.combo(action)));
        row.reset->setEnabled(store.custom().count(action) > 0);
    }
}

} // namespace tessarin
