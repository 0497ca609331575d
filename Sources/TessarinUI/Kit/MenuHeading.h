#pragma once

class QAction;
class QMenu;
class QString;

namespace tessarin {

// Adds a heading over the items that follow: the title in small semibold letters that cannot be
// chosen. The desktop's style draws a menu section as a bare rule and drops its title, so a heading
// is an item of its own. The action's text is the title as a menu item holds it.
QAction* addMenuHeading(QMenu* menu, const QString& title);

// Whether the item is such a heading rather than something to choose.
bool isMenuHeading(const QAction* action);

} // namespace tessarin
