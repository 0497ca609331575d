#pragma once

#include <QString>

class QWidget;

namespace tessarin::MarkerSheetPrinting {

// The A4 marker sheet at 1:1 on the chosen printer: no margins, no scaling, centred.
void print(QWidget* parent);
// The sheet as a PDF file at a place the user chooses, written whole or not at all.
void save(QWidget* parent);
// Writes the sheet's PDF whole or not at all; answers whether it was written, and why not in `error`.
bool write(const QString& path, QString* error = nullptr);

} // namespace tessarin::MarkerSheetPrinting
