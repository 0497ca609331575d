#pragma once

#include <QString>
#include <memory>

class QFileDialog;

namespace tessarin {

// An open panel of the program's own (not the system's, which shows no message), with `message`
// written under its file list, where the user reads it before choosing.
std::unique_ptr<QFileDialog> makeOpenPanel(const QString& title, const QString& message);

} // namespace tessarin
