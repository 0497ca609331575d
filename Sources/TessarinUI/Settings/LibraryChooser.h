#pragma once

#include <QString>
#include <optional>

class QWidget;

namespace tessarin::LibraryChooser {

// Asks for the folder that holds a library. A folder with a library becomes the remembered library
// and the program starts again on it (absent is returned then, and after Cancel); otherwise the
// sentence to show under the button.
std::optional<QString> chooseExisting(QWidget* parent = nullptr);

// What choosing `folder` leads to, without asking: the same sentence, or absent when the folder
// holds a library and was remembered. `relaunch` starts the program again and says whether it could.
std::optional<QString> choose(const QString& folder, bool (*relaunch)());

} // namespace tessarin::LibraryChooser
