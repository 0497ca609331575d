#pragma once

#include "TessarinCore/Chart/ReferenceCard.h"

namespace tessarin::test {

// A card that takes out a warm cast with some cross-talk, as a fitted profile does.
ReferenceCard warmCastCard();

} // namespace tessarin::test
