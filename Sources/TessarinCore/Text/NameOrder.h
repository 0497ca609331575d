#pragma once

class QCollator;

namespace tessarin::NameOrder {

// The order a file browser gives names in the user's locale: case-insensitive, digit runs by value
// ("Box 2" before "Box 10"). The C locale knows no numeric order, so it falls back to English.
QCollator collator();

} // namespace tessarin::NameOrder
