#pragma once

#include <QStringList>
#include <optional>

namespace tessarin {

// What the program prints for --version (its name and version, as About shows them) and --help (how
// it is started, its options and the environment it reads). Empty when the arguments ask for neither:
// the program then starts its window.
std::optional<QString> commandLineAnswer(const QStringList& arguments);

} // namespace tessarin
