#pragma once

#include <QLayout>
#include <QRect>
#include <QSize>
#include <optional>
#include <vector>

namespace tessarin {

// Lays its items out left to right in rows, `spacing` apart, starting a new row when the width is
// used up; every item keeps its own size and stands on the bottom line of its row.
class BottomFlow : public QLayout {
public:
    // The width asked for when nobody proposes one.
    static constexpr int unproposedWidth = 1000;

    explicit BottomFlow(int spacing, QWidget* parent = nullptr);
    ~BottomFlow() override;

    // The size the items want within `width` (or `unproposedWidth`): that width, and the rows'
    // heights with `spacing` between them; 0 high without items.
    static QSize fitting(const std::vector<QSize>& sizes, std::optional<int> width, int spacing);
    // Where each item goes within `bounds`.
    static std::vector<QRect> placing(const std::vector<QSize>& sizes, const QRect& bounds, int spacing);

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    // The shown items and their ideal sizes.
    std::vector<QLayoutItem*> shown() const;
    static std::vector<QSize> sizesOf(const std::vector<QLayoutItem*>& items);

    std::vector<QLayoutItem*> items_;
    int gap_;
};

} // namespace tessarin
