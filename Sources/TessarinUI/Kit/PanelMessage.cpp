/*
 * Builds a Qt file dialog and adds a word-wrapped label as a new last row across its grid.
 */
#include "TessarinUI/Kit/PanelMessage.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>

namespace tessarin {

std::unique_ptr<QFileDialog> makeOpenPanel(const QString& title, const QString& message) {
    auto panel = std::make_unique<QFileDialog>(nullptr, title);
    // The label needs the grid of Qt's own dialog, so this comes before the layout is asked for.
    panel->setOption(QFileDialog::DontUseNativeDialog);
    auto* text = new QLabel(message, panel.get());
    text->setObjectName(QStringLiteral("panelMessage"));
    text->setWordWrap(true);
    if (auto* grid = qobject_cast<QGridLayout*>(panel->layout()))
        grid->addWidget(text, grid->rowCount(), 0, 1, grid->columnCount());
    return panel;
}

} // namespace tessarin
