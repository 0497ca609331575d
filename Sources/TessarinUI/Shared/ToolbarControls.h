#pragma once

#include <QAbstractButton>
#include <QString>
#include <QWidget>
#include <functional>
#include <map>
#include <utility>
#include <vector>

class QSlider;

namespace tessarin {

struct Theme;
class Tooltip;

// A row of segments of which one is chosen. Values are whole numbers standing for the caller's
// choices; a segment shows its symbol when it has one, else its name, always as wide as its name
// in semibold so that the segments do not shift when the choice moves.
class Segmented : public QWidget {
public:
    using Options = std::vector<std::pair<int, QString>>;
    Segmented(Options options, std::map<int, QString> symbols, const Theme& theme, QWidget* parent = nullptr);

    void setSelection(int value);
    int selection() const { return selection_; }
    // Called with the segment's value on every click, also on the chosen one.
    std::function<void(int)> chosen;
    // The segment's rectangle, for tests and tooltips.
    QRect segmentRect(int index) const;
    const Options& options() const { return options_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;

private:
    std::vector<int> widths() const;
    Options options_;
    std::map<int, QString> symbols_;
    const Theme& theme_;
    int selection_ = 0;
    Tooltip* tooltip_ = nullptr;
    QString segmentHelp_; // the symbol name shown under the pointer
    QString ownerHelp_;
};

// The minimum-rating filter: five stars, filled up to the minimum; the last filled star clears it.
class Stars : public QWidget {
public:
    Stars(const Theme& theme, QWidget* parent = nullptr);
    void setMinimum(int minimum);
    int minimum() const { return minimum_; }
    // The minimum a click on star `n` (1 to 5) gives.
    static int afterClick(int minimum, int n) { return minimum == n ? 0 : n; }
    std::function<void(int)> chosen;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;

private:
    const Theme& theme_;
    int minimum_ = 0;
};

// The card-size slider between a small and a large grid symbol; a drawn slider in a snapshot.
class TileSizeControl : public QWidget {
public:
    TileSizeControl(const Theme& theme, bool isSnapshot, QWidget* parent = nullptr);
    void setSize(double size);
    double size() const { return size_; }
    std::function<void(double)> changed;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    const Theme& theme_;
    bool isSnapshot_;
    QSlider* slider_ = nullptr;
    double size_ = 176;
};

// A bordered plain button of the toolbar: an optional symbol and a title, 28 high.
class ToolbarButton : public QAbstractButton {
public:
    ToolbarButton(const QString& symbol, const QString& title, const Theme& theme, QWidget* parent = nullptr);
    // Colours of the button's theme, read as it paints, so they follow a theme switch; no fill
    // leaves the ground clear.
    void setInk(QColor Theme::*ink);
    void setFill(QColor Theme::*fill);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString symbol_;
    const Theme& theme_;
    QColor Theme::*ink_;
    QColor Theme::*fill_ = nullptr;
};

} // namespace tessarin
