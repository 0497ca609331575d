#pragma once

namespace tessarin {

// The traffic light of a board reading.
enum class SheetLevel {
    red,   // no usable board in view
    amber, // a board is seen but its reading is not good enough, or no plane was fitted
    green, // the board is read and passes the gate
};

} // namespace tessarin
