#pragma once

#include <QString>

namespace tessarin::Assessment {

// The word with its English indefinite article: "an 8-bit file", "a 16-bit file", "an eciRGB profile".
QString article(const QString& word);

} // namespace tessarin::Assessment
