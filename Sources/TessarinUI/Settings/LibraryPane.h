#pragma once

#include "TessarinCatalog/Library/LibraryLocation.h"

#include <QString>
#include <optional>

class QVBoxLayout;
class QWidget;

namespace tessarin {

class AppModel;
class UserDefaults;
struct PaneContext;

// Putting the library in another folder. Nothing moves while the library is open: the choice is
// stored and the program starts again, and the start carries it out before the library opens.
namespace LibraryMove {

// What the user is asked before the library is moved to or switched to `target`.
struct Question {
    LibraryLocation::Choice choice;
    QString message;
    QString informative;
    QString button;
};

// None when `target` is the open library's own folder.
std::optional<Question> question(const QString& target, const QString& current);
// Stores the confirmed choice for the next start.
void store(const Question& question, const QString& target, const QString& current, UserDefaults& defaults);
// Asks, stores and starts the program again; a notice says to restart when it cannot.
void use(const QString& target, AppModel& model, UserDefaults& defaults, QWidget* parent);
// Asks for a folder first.
void choose(AppModel& model, UserDefaults& defaults, QWidget* parent);

} // namespace LibraryMove

namespace LibraryPane {

// "1 object", "3 objects", then the size on disk when it is known.
QString holds(int objects, std::optional<qint64> bytes);
void library(const PaneContext& context, QVBoxLayout& column);

} // namespace LibraryPane
} // namespace tessarin
