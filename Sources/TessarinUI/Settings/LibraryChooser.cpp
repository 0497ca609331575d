/*
 * Turns a picked folder into the library the program opens next. chooseExisting shows the folder
 * dialog and hands the pick to choose, which checks it, remembers it and restarts; a sentence
 * comes back only when the folder holds no library or the restart did not happen.
 */
#include "TessarinUI/Settings/LibraryChooser.h"

#include "TessarinCatalog/Library/LibraryLocation.h"
#include "TessarinCore/Settings/UserDefaults.h"
#include "TessarinUI/Settings/Relaunch.h"

#include <QDir>
#include <QFileDialog>

namespace tessarin::LibraryChooser {

std::optional<QString> choose(const QString& folder, bool (*relaunch)()) {
    const QString path = QDir(folder).absolutePath();
    if (!LibraryLocation::holdsLibrary(path))
        return "There is no library in " + path + ".";
    LibraryLocation::setChosen(path, UserDefaults::standard());
    // Runs after setChosen, so the restarted program finds the new path; a null relaunch counts as
    // a failed one.
    if (relaunch && relaunch())
        return std::nullopt;
    return "Quit TESSARIN and start it again to open " + path + ".";
}

std::optional<QString> chooseExisting(QWidget* parent) {
    QFileDialog dialog(parent);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Open"));
    dialog.setWindowTitle(QStringLiteral("Choose the folder that holds your library."));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return choose(dialog.selectedFiles().constFirst(), &Relaunch::now);
}

} // namespace tessarin::LibraryChooser
