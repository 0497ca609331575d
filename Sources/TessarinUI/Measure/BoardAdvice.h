#pragma once

#include <QString>
#include <QStringList>

namespace tessarin {

// What a photographer can do about a board reading that did not pass, in their own words: how to
// take the photograph again, and that the scale can be set by hand below meanwhile.
QString boardAdvice(const QStringList& reasons);

} // namespace tessarin
