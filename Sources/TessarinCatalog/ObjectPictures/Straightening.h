#pragma once

#include <QtGlobal>

namespace tessarin {

class TessarinLibrary;

// Turns the object's photograph to the angle (held to −45 … 45 and rounded to tenths): a new preview
// and thumb from the original, and in one catalogue transaction every coordinate stored about the
// photograph carried to the new preview, the pictures the turn makes wrong dropped, and the angle
// kept in the recipe under "rotate". One turn at a time in the whole program. Returns the angle
// applied. Throws StraightenError, PictureFileError and catalogue errors; nothing is changed in the
// catalogue then.
double setRotation(const TessarinLibrary& library, qint64 objectId, double degrees);

} // namespace tessarin
