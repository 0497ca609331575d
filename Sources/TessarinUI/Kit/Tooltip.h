#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QUuid>
#include <QWidget>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QTimer;

namespace tessarin {

// Whether tooltips are shown at all: the user default "tooltipsEnabled", on when never set.
bool tooltipsWanted();

// The plate a tooltip shows: grey 12-pixel text on a white rounded plate with a soft shadow, the
// same in both themes. The widget carries a transparent margin of `TooltipWindow::shadowRoom` around
// the plate for the shadow.
class TooltipPlate : public QWidget {
public:
    explicit TooltipPlate(const QString& text, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    // The plate alone, without the shadow margin.
    QSize plateSize() const;
    const QString& text() const { return text_; }
    void setText(const QString& text);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QRect textRect() const;
    QString text_;
    int textWidth_ = 0;
};

// The one floating tooltip window of the application: shows the text of the view the pointer has
// rested on for 0.6 seconds, beside the pointer; any click, key press or scroll hides it.
class TooltipWindow : public QObject {
public:
    static constexpr int shadowRoom = 56;
    static constexpr int delayMilliseconds = 600;

    static TooltipWindow& shared();

    void enter(const QUuid& id, const QString& text);
    void leave(const QUuid& id);
    void update(const QUuid& id, const QString& text);

    // Whether the view is among the hovered ones: a click, key press or scroll forgets them all.
    bool holds(const QUuid& id) const;
    bool isShown() const { return shown_; }
    bool isWaiting() const;
    // The text of the plate on screen; empty while none is shown.
    QString shownText() const;
    std::size_t hoveredCount() const { return hovered_.size(); }
    QWidget* panel() const { return panel_.get(); }

    // Where the panel of size `panel` goes for a pointer at `pointer` (top-left coordinates) when
    // the screen under the pointer has the visible area `visible`.
    static QPoint placement(const QPoint& pointer, const QSize& panel, const std::optional<QRect>& visible);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TooltipWindow();
    void show();
    void schedule();
    void watchClicks();
    void hide();

    std::vector<std::pair<QUuid, QString>> hovered_;
    std::unique_ptr<QWidget> panel_;
    QPointer<TooltipPlate> plate_;
    QTimer* pending_;
    bool shown_ = false;
    bool monitoring_ = false;
    bool translucent_ = true;
};

// The hover tooltip of one view. Attach it once; change its text with `setText`.
class Tooltip : public QObject {
public:
    static Tooltip* attach(QWidget* view, const QString& text, bool isSnapshot = false);
    // The tooltip attached to a view, if any.
    static Tooltip* of(const QWidget* view);
    static QString textOf(const QWidget* view);

    void setText(const QString& text);
    const QString& text() const { return text_; }
    ~Tooltip() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Tooltip(QWidget* view, const QString& text, bool isSnapshot);
    bool active() const;

    QUuid id_ = QUuid::createUuid();
    QString text_;
    bool isSnapshot_;
};

// The tooltip of a view whose text depends on where the pointer is inside it: the plate comes,
// changes and goes as the text does, never while tooltips are switched off. It leaves with its owner.
class PointedTooltip {
public:
    PointedTooltip() = default;
    PointedTooltip(const PointedTooltip&) = delete;
    PointedTooltip& operator=(const PointedTooltip&) = delete;
    ~PointedTooltip();
    // An empty text takes the plate away.
    void show(const QString& text);
    void clear() { show(QString()); }
    const QString& text() const { return text_; }

private:
    QUuid id_ = QUuid::createUuid();
    QString text_;
};

} // namespace tessarin
