/*
 * Builds on first use a one-thread pool whose idle thread never expires; reads run one at a time.
 */
#include "TessarinUI/Model/Record/PanelReadingLane.h"

namespace tessarin {

namespace {

class PanelLane : public QThreadPool {
public:
    PanelLane() {
        setMaxThreadCount(1);
        setExpiryTimeout(-1);
    }
};

} // namespace

QThreadPool& panelReadingLane() {
    static PanelLane lane;
    return lane;
}

} // namespace tessarin
