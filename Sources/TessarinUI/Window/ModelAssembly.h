#pragma once

#include <QObject>
#include <memory>

namespace tessarin {

class AppModel;
class TessarinLibrary;
class UserDefaults;

// Puts the program's model together: every part, and the panels that parts open by name. The
// model's core knows none of the steps; this is the one place that names them all.
std::unique_ptr<AppModel> makeAppModel(std::shared_ptr<TessarinLibrary> library, UserDefaults& defaults,
                                       QObject* parent = nullptr);

} // namespace tessarin
