/*
 * Turns any number of touch() calls within one turn into a single published() signal.
 */
#include "TessarinUI/Model/Publisher.h"

#include "TessarinUI/Model/OncePerTurn.h"

namespace tessarin {

Publisher::Publisher(QObject* parent)
    : QObject(parent), once_(new OncePerTurn(this, [this] { emit published(); })) {}

void Publisher::touch() {
    once_->schedule();
}

} // namespace tessarin
