#pragma once

#include <QDateTime>
#include <QWidget>
#include <optional>
#include <vector>

class QAbstractButton;
class QLabel;
class QPushButton;

namespace tessarin {

class AppModel;
class CheckBox;
class SettingsSection;
struct Theme;

// The AI-admin pane of the settings window: the switch that opens the library to an AI tool, whether
// the channel listens and which tool last used it, the take-back of every change the tool made, the
// hand-over of the extension to Claude Desktop, the entry other tools need and prompts to try.
class AIAdminSection : public QWidget {
public:
    AIAdminSection(AppModel& model, const Theme& theme, QWidget* parent = nullptr);

    // "Claude · just now", "An AI tool · 5 minutes ago", or "Not yet" without a contact.
    static QString lastUsed(const std::optional<QDateTime>& contact, const std::optional<QString>& client,
                            const QDateTime& now);
    // "Take Back 1 Change", "Take Back 3 Changes".
    static QString takeBackTitle(int count);
    static const char* downloadPage;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void update();
    // The Claude Desktop row's controls, one for each form it takes, and the notes under it.
    QWidget* claudeControls();
    void addClaudeNotes(SettingsSection* section);
    void showClaude();
    QWidget* examples();
    QWidget* otherTools();
    void setOthersOpen(bool open);
    QPushButton* copyButton(const QString& text, const QString& label, QWidget* parent);
    void showCopied();

    AppModel& model_;
    const Theme& theme_;
    SettingsSection* section_ = nullptr;
    CheckBox* toggle_ = nullptr;
    QLabel* off_ = nullptr;
    // The rows shown while the switch is on.
    QWidget* statusRow_ = nullptr;
    QLabel* status_ = nullptr;
    QWidget* claudeRow_ = nullptr;
    QWidget* getClaude_ = nullptr;
    QWidget* added_ = nullptr;
    QPushButton* openAgain_ = nullptr;
    QPushButton* addToClaude_ = nullptr;
    QLabel* installNote_ = nullptr;
    QLabel* connectsNote_ = nullptr;
    QLabel* removeNote_ = nullptr;
    QLabel* openedNote_ = nullptr;
    QLabel* failedNote_ = nullptr;
    QWidget* lastUsedRow_ = nullptr;
    QLabel* lastUsed_ = nullptr;
    QWidget* takeBackRow_ = nullptr;
    QPushButton* takeBack_ = nullptr;
    QWidget* examples_ = nullptr;
    QWidget* others_ = nullptr;
    QAbstractButton* disclosure_ = nullptr;
    QWidget* opened_ = nullptr;
    QLabel* about_ = nullptr;
    bool othersOpen_ = false;
    // The text a copy button of this pane last put on the clipboard.
    std::optional<QString> copied_;
    struct Copy {
        QPushButton* button;
        QString text;
        QString label;
    };
    std::vector<Copy> copies_;
};

} // namespace tessarin
