#pragma once

namespace tessarin {

class TessarinLibrary;

// Lets go, once per library, of the cut-outs made before silhouettes were cut round the object
// itself: those were sought within the board alone and could be a colour chart or a tile beside the
// object. They are made anew on the next request. Never fails: what cannot be done now is done at a
// later start.
void renewEarlierSilhouettes(const TessarinLibrary& library);

} // namespace tessarin
