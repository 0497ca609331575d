#pragma once

#include <QString>

namespace tessarin {

// Opens the file with one given program: a program file, or a desktop entry whose Exec line is run
// with the file in place of its file or address field code (after the other arguments when it has
// none). False when the program could not be started; what the program then does is not awaited.
bool openWith(const QString& application, const QString& file);

} // namespace tessarin
