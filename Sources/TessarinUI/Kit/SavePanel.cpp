#include "TessarinUI/Kit/SavePanel.h"

#include <QFileDialog>

namespace tessarin {

std::unique_ptr<QFileDialog> makeSavePanel(QWidget* parent, const QString& title, const QString& proposed,
                                           const QString& filter, const QString& suffix) {
    auto panel = std::make_unique<QFileDialog>(parent, title, proposed, filter);
    // A system panel is handed the suffix only after it has asked about replacing the name as typed,
    // so "report" would silently replace "report.pdf"; Qt's own panel asks about the whole name.
    panel->setOption(QFileDialog::DontUseNativeDialog);
    panel->setAcceptMode(QFileDialog::AcceptSave);
    panel->setFileMode(QFileDialog::AnyFile);
    panel->setDefaultSuffix(suffix);
    return panel;
}

QString askSavePath(QWidget* parent, const QString& title, const QString& proposed, const QString& filter,
                    const QString& suffix) {
    const std::unique_ptr<QFileDialog> panel = makeSavePanel(parent, title, proposed, filter, suffix);
    if (panel->exec() != QDialog::Accepted || panel->selectedFiles().isEmpty())
        return {};
    return panel->selectedFiles().front();
}

} // namespace tessarin
