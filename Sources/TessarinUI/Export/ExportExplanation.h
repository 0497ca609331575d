#pragma once

#include <QColor>
#include <QFrame>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;

namespace tessarin {

struct Theme;

// What one line of the export selection summary means: a heading (in the part's colour, else ink)
// over a paragraph that wraps at 312 points, 340 points wide in all.
class ExportExplanation : public QWidget {
public:
    static constexpr int width = 340;

    ExportExplanation(const QString& title, const QString& text, const std::optional<QColor>& color,
                      const Theme& theme, QWidget* parent = nullptr);
    QLabel* titleLabel() const { return title_; }
    QLabel* textLabel() const { return text_; }

private:
    QLabel* title_;
    QLabel* text_;
};

// A popover under `anchor` holding one explanation, owned by `owner`; `dismissed` runs when it closes,
// by a click elsewhere or Escape.
class ExportExplanationPopover : public QFrame {
public:
    static ExportExplanationPopover* open(QWidget* owner, QWidget* anchor, ExportExplanation* explanation,
                                          const Theme& theme, std::function<void()> dismissed);
    ExportExplanation* explanation() const { return explanation_; }

protected:
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent*) override;

private:
    ExportExplanationPopover(ExportExplanation* explanation, const Theme& theme, QWidget* parent);

    const Theme& theme_;
    ExportExplanation* explanation_;
    std::function<void()> dismissed_;
};

} // namespace tessarin
