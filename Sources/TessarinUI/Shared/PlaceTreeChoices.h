#pragma once

#include "TessarinCatalog/PlaceTree/PlaceTree.h"

#include <QWidget>
#include <functional>

class QComboBox;

namespace tessarin {

class CheckBox;
class UserDefaults;
struct Theme;

// The correlation-tree half of the contact-sheet dialog's choices: the paper, the captions at the
// end of each twig and the title, each stored the moment it changes.
class PlaceTreeChoices : public QWidget {
public:
    PlaceTreeChoices(UserDefaults& defaults, std::size_t idCount, const Theme& theme,
                     std::function<void()> changed, QWidget* parent = nullptr);

    // The tree's options for a collection or place of that name, from the stored choices.
    static PlaceTreeOptions treeOptions(const UserDefaults& defaults, const QString& name);
    // " objects on one page: …" for more than 120 objects; empty otherwise.
    static QString roomNote(std::size_t idCount);

    QComboBox* paperChoice() const { return paper_; }
    CheckBox* captionsBox() const { return captions_; }
    CheckBox* titleBox() const { return title_; }

private:
    QComboBox* paper_;
    CheckBox* captions_;
    CheckBox* title_;
};

} // namespace tessarin
