#pragma once

#include <QString>

namespace tessarin {

// A subquery giving the ids of the photographs that show a colour chart alone: the sources of
// reference cards not kept among the finds. They stand apart from the objects, in Reference cards;
// a chart photographed beside an object leaves that object a find.
const QString& chartOnlyPhotographs();

} // namespace tessarin
