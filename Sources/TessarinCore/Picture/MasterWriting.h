#pragma once

namespace tessarin {

class Picture;

// The picture resampled with a Lanczos filter by `scale` in both directions (edges extended, never
// enlarged past 1), to round(scale × side) pixels, laid over white; null when it cannot be made.
Picture lanczosScaled(const Picture& picture, double scale);

} // namespace tessarin
