#include "TessarinCatalog/Library/MirrorMemo.h"

namespace tessarin {

qint64 MirrorMemo::advanced() const {
    std::lock_guard guard(lock_);
    return advanced_;
}

} // namespace tessarin
