#pragma once

#include <QFrame>

class QLabel;
class QVBoxLayout;

namespace tessarin {

struct Theme;

// One grouped section of a settings pane: rows of a title and its control on a rounded plate, with
// notes under them.
class SettingsSection : public QFrame {
public:
    SettingsSection(const Theme& theme, QWidget* parent = nullptr);

    // A row with the title on the left and the control on the right; answers the row.
    QWidget* addRow(const QString& title, QWidget* control);
    // The same with a second line under the title in the secondary colour, wrapping when long.
    QWidget* addRow(const QString& title, const QString& subtitle, QWidget* control);
    // A row that holds only `content`, across the section.
    void addWidget(QWidget* content);
    // The explanatory note under a pane's controls: small secondary text that wraps and is never cut.
    QLabel* addNote(const QString& text);
    // Shows or hides a row added to the section, with the line drawn above it.
    void setRowShown(QWidget* row, bool shown);

private:
    void addRule();

    const Theme& theme_;
    QVBoxLayout* rows_;
};

// The line a section draws between its rows, for rows a pane lists itself.
QFrame* settingsRule(const Theme& theme, QWidget* parent = nullptr);

// The note style of the settings window, for notes placed outside a section.
QLabel* settingsNote(const QString& text, const Theme& theme, QWidget* parent = nullptr);

} // namespace tessarin
