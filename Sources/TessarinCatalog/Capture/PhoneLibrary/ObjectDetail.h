#pragma once

#include <QtGlobal>
#include <memory>
#include <optional>

namespace tessarin {

class TessarinLibrary;
class UserDefaults;
struct LibraryObjectDetail;

// Everything the phone's object page shows of one object: title, identifiers, the record in titled
// sections, views, attachments, find spot, colours, notes, pieces and web-archive state. None for an
// object the catalogue does not have or whose record cannot be built; every other read that fails
// leaves its part empty. Reads the original's camera properties, so it is slow: never call it on the
// capture service's own thread. Without defaults the standards grades are left out.
std::optional<LibraryObjectDetail> libraryDetail(const std::shared_ptr<TessarinLibrary>& library,
                                                 const UserDefaults* defaults, qint64 objectId);

} // namespace tessarin
