#pragma once

#include "TessarinCatalog/Objects/CardQuery.h"

#include <QFrame>
#include <functional>
#include <optional>

class QAbstractButton;

namespace tessarin {

struct Theme;

// The small popover of a card's colour-label dot: the four label colours and "No colour" in one
// row. A choice closes it and is then reported, also when it is the label the card already has;
// dismissing it reports nothing.
class LabelPicker : public QFrame {
public:
    using Pick = std::function<void(std::optional<ColorLabel>)>;

    LabelPicker(const Theme& theme, Pick onPick, QWidget* parent = nullptr);
    // Opens a picker under the point, in screen coordinates.
    static LabelPicker* open(QWidget* owner, QPoint at, const Theme& theme, Pick onPick);

    // The entries in order: red, yellow, green, blue, then no colour.
    QList<QAbstractButton*> entries() const;

private:
    Pick onPick_;
};

} // namespace tessarin
