#pragma once

#include <QString>

class QWidget;

namespace tessarin {

// The printable sheet of loose marker tiles, offered with a save panel under the suggested name
// "TESSARIN markers A4.pdf"; an alert tells when it could not be made or written.
void saveTileSheet(QWidget* parent);
// Writes the sheet's PDF whole or not at all; answers whether it was written.
bool writeTileSheet(const QString& path);

} // namespace tessarin
