#pragma once

#include <QAbstractButton>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QLineEdit;
class QLabel;

namespace tessarin {

struct Theme;

// The quiet hover highlight of step buttons and rows: the theme's ink at 6% behind the content while
// the pointer is over it, never while the view is already highlighted or cannot be used.
void paintHoverPlate(QPainter& painter, const QRectF& area, const Theme& theme, bool over, bool active,
                     qreal radius);

// A symbol button of fixed size, whose whole rectangle takes clicks.
class SymbolButton : public QAbstractButton {
public:
    SymbolButton(const QString& symbol, int pointSize, QSize frame, const Theme& theme,
                 QWidget* parent = nullptr);
    void setSymbol(const QString& symbol);
    void setColor(const QColor& color);
    // A colour of the button's theme, read as it paints, so it follows a theme switch; `opacity`
    // fades it.
    void setColor(QColor Theme::*role, qreal opacity = 1.0);
    // Turns the symbol about its centre, in degrees.
    void setRotation(qreal degrees);
    qreal rotation() const { return rotation_; }
    // The accent outline on the chosen fill while a drag hovers over the button.
    void setDropHighlight(bool on);
    bool dropHighlight() const { return dropHighlight_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    const Theme& theme_;
    QString symbol_;
    int pointSize_;
    QSize frame_;
    // The colour set on the button, or the theme's colour named; else the theme's stone.
    std::optional<QColor> color_;
    QColor Theme::*role_ = nullptr;
    qreal roleOpacity_ = 1.0;
    qreal rotation_ = 0;
    bool dropHighlight_ = false;
};

// One of the five step buttons of the header.
class StepButton : public QAbstractButton {
public:
    StepButton(const QString& title, const Theme& theme, QWidget* parent = nullptr);
    void setState(bool active, bool disabled, bool live);
    bool isActive() const { return active_; }
    bool isLive() const { return live_; }
    // The colour the title is drawn in now.
    QColor titleColor() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QFont font() const;
    const Theme& theme_;
    bool active_ = false;
    bool live_ = false;
};

// The catalogue search box of the header. In a snapshot it shows its text as plain text.
class SearchBox : public QWidget {
public:
    SearchBox(const Theme& theme, bool isSnapshot, QWidget* parent = nullptr);
    void setText(const QString& text);
    QString text() const;
    // Called with every edit.
    std::function<void(const QString&)> edited;
    QLineEdit* field() const { return field_; }
    // How far below the box's top edge its text stands, so that a row can align on it.
    int baseline() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    const Theme& theme_;
    QLineEdit* field_ = nullptr;
    QLabel* still_ = nullptr;
};

// A clickable row of the sidebar: title, then its count at the right end.
class SidebarRow : public QAbstractButton {
public:
    SidebarRow(const QString& title, const Theme& theme, QWidget* parent = nullptr);
    void setCount(int count);
    void setActive(bool active);
    void setIcon(const QString& symbol, const QColor& color);
    void setIndent(int indent) { indent_ = indent; }
    // A soft background while a drag hovers over the row.
    void setDropHover(bool on);
    bool dropHover() const { return dropHover_; }
    int count() const { return count_; }
    bool isActive() const { return active_; }
    QString title() const { return text(); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    const Theme& theme_;
    int count_ = 0;
    bool active_ = false;
    bool dropHover_ = false;
    int indent_ = 0;
    QString symbol_;
    QColor symbolColor_;
};

// A section caption of the sidebar, upper case.
class SectionLabel : public QAbstractButton {
public:
    SectionLabel(const QString& text, const Theme& theme, QWidget* parent = nullptr);
    void setHighlighted(bool on);
    bool isHighlighted() const { return highlighted_; }
    // The space round the caption: 10 points before it, 2 after it and 8 below it unless set.
    void setPadding(int leading, int trailing, int bottom);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    const Theme& theme_;
    bool highlighted_ = false;
    int leading_ = 10;
    int trailing_ = 2;
    int bottom_ = 8;
};

// The rule between sections of the sidebar, running from edge to edge.
class SidebarRule : public QWidget {
public:
    SidebarRule(const Theme& theme, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    const Theme& theme_;
};

// Draws the drop highlight (accent outline, chosen fill) of a button while something hovers over it.
void paintDropHighlight(QPainter& painter, const QRectF& area, const Theme& theme, bool on);

} // namespace tessarin
