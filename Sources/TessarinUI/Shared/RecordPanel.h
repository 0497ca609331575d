#pragma once

#include "TessarinUI/Kit/ViewEnv.h"

#include <QAbstractButton>
#include <QLabel>
#include <QWidget>
#include <functional>
#include <optional>

class QMenu;

namespace tessarin {

class SymbolButton;
class Tooltip;

// A section heading of the record and object tabs: the text in capitals over a thin rule.
class RecordSection : public QWidget {
public:
    RecordSection(const QString& text, const ViewEnv& env, QWidget* parent = nullptr);
    QString text() const;

private:
    QLabel* label_;
};

// A heading that folds its section away: a click flips the owner's flag, the chevron points right
// while folded and down while open, and the tooltip says what a click does.
class FoldingRecordSection : public QWidget {
public:
    FoldingRecordSection(const QString& text, bool open, std::function<void(bool)> setOpen,
                         const ViewEnv& env, QWidget* parent = nullptr);
    bool isOpen() const { return open_; }
    void click();
    QString tooltipText() const;

private:
    class Row;
    QString text_;
    bool open_;
    std::function<void(bool)> setOpen_;
    Row* row_;
    Tooltip* tooltip_;
};

// An explanatory line under a field or section, wrapping over as many lines as it needs.
class Hint : public QLabel {
public:
    Hint(const QString& text, const ViewEnv& env, std::optional<QColor> color = std::nullopt,
         QWidget* parent = nullptr);
    // In a colour of the window's theme, set again when the theme switches.
    Hint(const QString& text, const ViewEnv& env, QColor Theme::*color, QWidget* parent = nullptr);

private:
    void setUp();
};

// A drop-down box: its title and a double chevron on an outlined face; a click opens the menu the
// caller fills. Drawn for a snapshot it shows the box alone.
class ChoiceBox : public QAbstractButton {
    Q_OBJECT
public:
    using Content = std::function<void(QMenu& menu)>;
    ChoiceBox(const QString& title, Content content, const ViewEnv& env, QWidget* parent = nullptr);
    // The menu as a click would show it; the caller owns it.
    QMenu* buildMenu();
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void open();
    Content content_;
    ViewEnv env_;
};

// A field of a panel: the label (with a star when required) above its content.
QWidget* labelledField(const QString& label, bool required, QWidget* content, const ViewEnv& env,
                       QWidget* parent = nullptr);
// Sets the label of a field made by `labelledField` anew.
void setFieldLabel(QWidget* field, const QString& label, bool required, const ViewEnv& env);
// Takes a view out of sight at once and deletes it once the event loop is free again: the view may
// still be sending the signal that led to its going.
void discard(QWidget* view);
// A vertical stack of the given spacing without margins, the children at the leading edge.
QWidget* column(int spacing, QWidget* parent = nullptr);

} // namespace tessarin
