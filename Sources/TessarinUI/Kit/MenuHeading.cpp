#include "TessarinUI/Kit/MenuHeading.h"

#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/MenuText.h"

#include <QLabel>
#include <QMenu>
#include <QWidgetAction>

namespace tessarin {

namespace {

const char* const headingProperty = "tessarinMenuHeading";

} // namespace

QAction* addMenuHeading(QMenu* menu, const QString& title) {
    auto* action = new QWidgetAction(menu);
    auto* label = new QLabel(title, menu);
    label->setTextFormat(Qt::PlainText);
    label->setFont(Fonts::system(11, QFont::DemiBold));
    label->setForegroundRole(QPalette::PlaceholderText);
    // Level with the items' titles, a little apart from the group above.
    label->setContentsMargins(12, 6, 12, 2);
    action->setDefaultWidget(label);
    action->setText(menuText(title));
    action->setEnabled(false);
    action->setProperty(headingProperty, true);
    menu->addAction(action);
    return action;
}

bool isMenuHeading(const QAction* action) {
    return action->property(headingProperty).toBool();
}

} // namespace tessarin
