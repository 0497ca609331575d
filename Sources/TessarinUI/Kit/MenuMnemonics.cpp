#include "TessarinUI/Kit/MenuMnemonics.h"

#include "TessarinUI/Kit/MenuHeading.h"
#include "TessarinUI/Kit/MenuText.h"

#include <QMenu>

namespace tessarin {

namespace {

// The letter marked in a menu item's text, or none.
QChar mnemonicOf(const QString& text) {
    for (qsizetype at = 0; at + 1 < text.size(); ++at) {
        if (text[at] != QLatin1Char('&'))
            continue;
        if (text[at + 1] != QLatin1Char('&'))
            return text[at + 1].toLower();
        ++at;
    }
    return {};
}

} // namespace

void giveMnemonics(QMenu* menu) {
    QString taken;
    for (QAction* action : menu->actions())
        if (const QChar letter = mnemonicOf(action->text()); !letter.isNull())
            taken += letter;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator() || isMenuHeading(action) || action->text().isEmpty())
            continue;
        if (mnemonicOf(action->text()).isNull())
            action->setText(withMnemonic(shownText(action->text()), taken));
        if (action->menu())
            giveMnemonics(action->menu());
    }
}

} // namespace tessarin
