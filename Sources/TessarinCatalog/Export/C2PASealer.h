#pragma once

namespace tessarin {

// Seals written TIFF and JPEG exports with Content Credentials. A library holds an optional shared
// reference to one in its `sealer` setting; the export run sets it and does the sealing.
class C2PASealer {
public:
    virtual ~C2PASealer() = default;
};

} // namespace tessarin
