#pragma once

#include <QString>
#include <memory>

class QFileDialog;
class QWidget;

namespace tessarin {

// The save panel for one kind of file. A name typed without `suffix` ("pdf") gets it while the panel
// is open, so that the question whether to replace a file is asked about the file that will be
// written.
std::unique_ptr<QFileDialog> makeSavePanel(QWidget* parent, const QString& title, const QString& proposed,
                                           const QString& filter, const QString& suffix);

// Shows the save panel; the chosen path, or an empty text when it was cancelled.
QString askSavePath(QWidget* parent, const QString& title, const QString& proposed, const QString& filter,
                    const QString& suffix);

} // namespace tessarin
