#pragma once

#include "TessarinCatalog/Archive/ArchiveObjects.h"

#include <QPixmap>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QProgressBar;

namespace tessarin {

class SheetButton;
struct Theme;

// The archive browser's sign of something on its way: a small bar that runs without end.
QProgressBar* cloudSpinner(QWidget* parent);

// One object of the archive browser: its picture, name, size and the button that brings it down or
// opens the copy held here. A card stays while its object is in view: a newer listing of the object
// or another column width is set on it in place.
class CloudCard : public QWidget {
public:
    // `click` gets the object the card shows when its button is clicked.
    CloudCard(const Theme& theme, std::function<void(const CloudPage::Item&)> click, QWidget* parent);

    const CloudPage::Item& item() const { return item_; }
    // Sets the texts for the object at a column width; whether its picture is another one.
    bool set(const CloudPage::Item& item, int width);
    // What the picture frame shows: the photo symbol for an object without a picture, a progress
    // indicator while the picture is on its way (and in its place when it never arrives), the picture.
    void showNoPicture();
    void showWaiting();
    void showPicture(const QPixmap& picture);
    SheetButton* button() const { return button_; }

private:
    void fitPicture();
    void stopWaiting();

    const Theme& theme_;
    CloudPage::Item item_;
    std::optional<int> width_;
    QLabel* picture_;
    QProgressBar* waiting_ = nullptr;
    QLabel* name_;
    QLabel* size_;
    SheetButton* button_;
    enum class Shows { nothing, waiting, picture } shows_ = Shows::nothing;
    QPixmap arrived_;
};

} // namespace tessarin
