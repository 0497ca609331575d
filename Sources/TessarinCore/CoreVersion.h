#pragma once

// The core library's own version, shared by the desktop application and the relay.
namespace tessarin::TessarinCore {

inline constexpr char version[] = "0.1.0";

} // namespace tessarin::TessarinCore
