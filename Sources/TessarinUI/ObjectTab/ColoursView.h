#pragma once

#include "TessarinCatalog/ObjectParts/PinnedNotes.h"
#include "TessarinUI/Kit/ViewEnv.h"

#include <QWidget>
#include <optional>
#include <vector>

namespace tessarin {

class AppModel;
class SheetButton;
struct ObjectPartsFacts;
class Tooltip;

// The colours an object is made of and the tints it carries, as swatches sized by their share; a
// click copies a colour's text, and the button reads the colours again.
class ColoursView : public QWidget {
public:
    ColoursView(AppModel& model, qint64 id, const ViewEnv& env, QWidget* parent = nullptr);
    ColoursView(AppModel& model, qint64 id, const ObjectPartsFacts& facts, const ViewEnv& env,
                QWidget* parent = nullptr);

    // The swatch's diameter for a share `share` in a row whose first share is `top`, at most `largest`
    // for the first colour.
    static double diameter(double share, double top, double largest);
    // A share as a whole percentage, halves rounded up.
    static int percent(double share);
    static QColor fill(const QString& hex);
    static QString swatchTooltip(const ObjectColor& color);
    // "orange 7%"; none for a grey.
    static std::optional<QString> caption(const ObjectColor& color);

    // Reads the colours again and lays the rows out.
    void refresh();
    // Lays the rows out again only when the colours or the button's words changed.
    void showFacts(const ObjectPartsFacts& facts);
    const ObjectColorShares& colours() const { return colours_; }
    std::optional<QString> focus() const;
    // The focus colour's text and its share line; empty without a focus colour.
    QString focusLine() const;
    QString buttonTitle() const;
    SheetButton* button() const { return button_; }
    // Clicks the swatch of that colour, as the pointer would.
    void pick(const QString& hex);
    void hover(const std::optional<QString>& hex);
    const std::optional<QString>& picked() const { return picked_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    struct Swatch {
        ObjectColor color;
        QRectF circle;
        bool captioned = false;
    };
    void place();
    const Swatch* swatchAt(QPointF point) const;

    AppModel& model_;
    qint64 id_;
    ViewEnv env_;
    ObjectColorShares colours_;
    std::vector<Swatch> swatches_;
    std::optional<QString> picked_;
    std::optional<QString> hovered_;
    double contentHeight_ = 0;
    SheetButton* button_;
    Tooltip* tooltip_;
};

} // namespace tessarin
