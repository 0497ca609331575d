#pragma once

#include "TessarinUI/Model/Settings/ShortcutAction.h"

#include <QWidget>
#include <map>
#include <optional>

class QLabel;
class QPushButton;

namespace tessarin {

struct Theme;

// The editor of the keyboard shortcuts: a hint or what just happened, "Restore Defaults", and one row
// per action in its group, whose button records the next key pressed.
class ShortcutsView : public QWidget {
public:
    explicit ShortcutsView(const Theme& theme, QWidget* parent = nullptr);
    ~ShortcutsView() override;

    void startRecording(ShortcutAction action);
    void stopRecording(bool keepNotice);
    std::optional<ShortcutAction> recording() const { return recording_; }
    QString notice() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    // A key pressed while recording; answers whether it was taken.
    bool recordKey(const QKeyEvent& press);

    const Theme& theme_;
    std::optional<ShortcutAction> recording_;
    std::optional<QString> notice_;
    QLabel* hint_;
    QPushButton* restore_;
    struct Row {
        QPushButton* combo;
        QPushButton* reset;
    };
    std::map<ShortcutAction, Row> rows_;
};

} // namespace tessarin
