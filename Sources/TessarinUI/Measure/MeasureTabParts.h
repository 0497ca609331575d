#pragma once

#include "TessarinUI/Kit/ToolButton.h"
#include "TessarinUI/Kit/ViewEnv.h"

#include <QAbstractButton>
#include <QLayout>
#include <QWidget>
#include <functional>
#include <vector>

class QLabel;

namespace tessarin {

class OverhangingRule;

// A push button of the tab's cards: prominent ones are filled with the accent, plain ones outlined.
class CardButton : public QAbstractButton {
public:
    CardButton(const QString& title, bool prominent, const ViewEnv& env, QWidget* parent = nullptr);
    void setProminent(bool prominent);
    bool isProminent() const { return prominent_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    ViewEnv env_;
    bool prominent_;
};

// A menu button of a fixed width showing the chosen entry; a click lists every entry.
class CardChoice : public QAbstractButton {
public:
    CardChoice(std::vector<QString> entries, int width, const ViewEnv& env, QWidget* parent = nullptr);
    // Called with the index of the entry picked.
    std::function<void(int)> picked;
    const std::vector<QString>& entries() const { return entries_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void openMenu();
    std::vector<QString> entries_;
    int width_;
    ViewEnv env_;
};

// The frame of a card of the tab: a rule across the panel above it, reaching over the panel's margins,
// then its rows 8 points apart.
class Card : public QWidget {
public:
    explicit Card(const ViewEnv& env, QWidget* parent = nullptr);
    void add(QWidget* row);
    void add(QLayout* row);

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    ViewEnv env_;
    OverhangingRule* rule_;
};

namespace MeasureTabText {
// The upper-case title of a card, with its tooltip.
QLabel* title(const QString& text, const QString& help, const ViewEnv& env);
// A heading of the tab's sections, upper case.
QLabel* heading(const QString& text, const ViewEnv& env);
// A wrapping hint line in a colour of the window's theme, set again when the theme switches.
QLabel* hint(const QString& text, const ViewEnv& env, QColor Theme::*color = &Theme::muted);
// A wrapping hint line in a fixed colour.
QLabel* hint(const QString& text, const QColor& color);
QLabel* text(const QString& text, int pixelSize, const QColor& color, bool bold = false);
// The same in one of the theme's colours, which it keeps through a theme switch.
QLabel* text(const QString& text, int pixelSize, const Theme& theme, QColor Theme::*color, bool bold = false);
// A row of widgets, centred vertically, `gap` apart, ending in stretch.
QHBoxLayout* row(std::initializer_list<QWidget*> widgets, int gap = 6);
} // namespace MeasureTabText

} // namespace tessarin
