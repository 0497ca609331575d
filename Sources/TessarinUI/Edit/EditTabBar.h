#pragma once

#include "TessarinUI/Model/Edit/EditTab.h"

#include <QWidget>
#include <functional>
#include <vector>

class QAbstractButton;

namespace tessarin {

struct Theme;

// The edit panel's row of tab buttons of equal width, the open one on the chosen colour.
class EditTabBar : public QWidget {
public:
    EditTabBar(const std::vector<EditTab>& tabs, EditTab open, const Theme& theme,
               std::function<void(EditTab)> choose, QWidget* parent = nullptr);
    QAbstractButton* button(EditTab tab) const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    const Theme& theme_;
    std::vector<std::pair<EditTab, QAbstractButton*>> buttons_;
};

} // namespace tessarin
