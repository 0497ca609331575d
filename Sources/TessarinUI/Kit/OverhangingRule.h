#pragma once

#include <QPointer>
#include <QWidget>

namespace tessarin {

struct Theme;

// A 1-point rule in the theme's line colour that runs `overhang` points past its own width on both
// sides, across the margins of the panel it sits in. The rule itself is a clear strip in its layout;
// the line is drawn by a companion in the nearest enclosing widget wide enough to hold it, kept over
// the strip whenever the strip or a widget between them moves, resizes, shows or hides.
class OverhangingRule : public QWidget {
public:
    OverhangingRule(const Theme& theme, int overhang, QWidget* parent = nullptr);
    ~OverhangingRule() override;

    // The line as it stands in its host, for tests and screenshots; null before it is first shown.
    QWidget* line() const { return line_; }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* host() const;
    void place();
    void watch(QWidget* host);

    const Theme& theme_;
    const int overhang_;
    QPointer<QWidget> line_;
    std::vector<QPointer<QWidget>> watched_;
};

} // namespace tessarin
