#pragma once

#include <QString>

namespace tessarin {

// Characters XML 1.0 forbids dropped, then "&", "<", ">" and the double quote replaced by entities.
// Apostrophes stay.
QString xmlEscape(const QString& text);

} // namespace tessarin
