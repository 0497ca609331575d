#pragma once

#include <QAbstractButton>
#include <QWidget>
#include <functional>

class QLabel;

namespace tessarin {

struct Theme;

// A row that takes clicks on its whole width and shows itself on or off; its title and state are set
// in place as the model changes.
class ExportChoiceRow : public QAbstractButton {
    Q_OBJECT
public:
    bool isOn() const { return on_; }
    void setOn(bool on);
    // A new title, for a choice whose words follow another choice.
    void setTitle(const QString& title);

protected:
    ExportChoiceRow(const QString& title, int size, bool on, bool disabled, QWidget* parent);

    bool on_;
};

// One choice among several: a ring, filled while on, and its title; the whole row takes clicks.
// The row never turns itself on: its action changes the model, and the caller shows the new state.
class RadioRow : public ExportChoiceRow {
    Q_OBJECT
public:
    RadioRow(const QString& title, bool on, bool disabled, const Theme& theme, std::function<void()> action,
             QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    const Theme& theme_;
};

// One switch: a square, ticked while on, and its label; the whole row takes clicks and hands the
// flipped value to `flip`. A disabled row is drawn faded and takes no clicks.
class CheckRow : public ExportChoiceRow {
    Q_OBJECT
public:
    CheckRow(const QString& label, int labelSize, bool on, bool disabled, const Theme& theme,
             std::function<void(bool)> flip, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    const Theme& theme_;
};

// The numbered title of a step: the number in a filled disc, then the title.
class ExportStepTitle : public QWidget {
    Q_OBJECT
public:
    ExportStepTitle(int number, const QString& title, const Theme& theme, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    const Theme& theme_;
    int number_;
    QString title_;
};

// The ground of a step or of the run bar: the plate colour in a rounded box with a hairline border.
class ExportCard : public QWidget {
    Q_OBJECT
public:
    ExportCard(const Theme& theme, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    const Theme& theme_;
};

// One line of text cut in its middle when it does not fit, so both ends of a file name stay.
class MiddleCutLine : public QWidget {
    Q_OBJECT
public:
    MiddleCutLine(const QString& text, int size, const QColor& color, QWidget* parent = nullptr);
    const QString& text() const { return text_; }
    void setText(const QString& text);
    void setColor(const QColor& color);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString text_;
    QColor color_;
};

namespace exportText {

// A text of the export window in the bundled family, wrapping unless `oneLine`.
QLabel* make(const QString& text, int size, const QColor& color, QWidget* parent,
             QFont::Weight weight = QFont::Normal, bool oneLine = false);
// The same in a colour of `theme`, set again when the theme switches.
QLabel* make(const QString& text, int size, const Theme& theme, QColor Theme::*color, QWidget* parent,
             QFont::Weight weight = QFont::Normal, bool oneLine = false);
// A section label: capitals, spaced, in the stone colour, with room above it.
QLabel* section(const QString& title, const Theme& theme, QWidget* parent);
// Gives a text of the export window another colour, in place.
void setColor(QLabel* label, const QColor& color);

} // namespace exportText

} // namespace tessarin
