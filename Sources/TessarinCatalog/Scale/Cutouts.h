#pragma once

#include <QtGlobal>

namespace tessarin {

class TessarinLibrary;

// Deletes the object's cut-outs (its 'silhouette' and 'silhouette-preview' derivatives, rows and
// files, and its phone cut-out files) so that they are made again on a new plane. Never fails.
void forgetCutouts(const TessarinLibrary& library, qint64 objectId);

} // namespace tessarin
