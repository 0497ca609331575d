/*
 * Ties a key to a button through a shortcut owned by the sheet.
 */
#include "TessarinUI/Kit/SheetKey.h"

#include <QAbstractButton>
#include <QShortcut>

namespace tessarin {

void pressOnKey(QWidget* sheet, const QKeySequence& key, QAbstractButton* button) {
    auto* shortcut = new QShortcut(key, sheet);
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(shortcut, &QShortcut::activated, button, [button] {
        // click() works on hidden buttons too, so visibility is checked here.
        if (button->isEnabled() && button->isVisible())
            button->click();
    });
}

} // namespace tessarin
