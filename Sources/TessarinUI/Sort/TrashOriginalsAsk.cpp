/*
 * Asks whether the original files should follow their removed objects into the Trash, with one
 * button to keep them and one to move them. The constructor composes the wording from the two
 * counts, which are not stored, so a question serves one removal. Both answers end in TrashModel,
 * and nothing here closes the question itself.
 */
#include "TessarinUI/Sort/TrashOriginalsAsk.h"

#include "TessarinUI/Kit/ColoredLabel.h"
#include "TessarinUI/Kit/FocusRing.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/SheetButton.h"
#include "TessarinUI/Kit/ThemeRestyle.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Trash/TrashModel.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessarin {

namespace {

// The question's red button: its style sheet draws no focus, so the ring of the sheet's other button
// goes over it when Tab gives it the keys.
class TrashButton : public QPushButton {
public:
    TrashButton(const QString& text, const Theme& theme, QWidget* parent)
        : QPushButton(text, parent), theme_(theme) {}

protected:
    // The ring is painted after the button, as the style sheet's background would otherwise cover
    // it.
    void paintEvent(QPaintEvent* event) override {
        QPushButton::paintEvent(event);
        if (!hasFocus())
            return;
        QPainter painter(this);
        paintFocusRing(painter, QRectF(rect()), 3, theme_);
    }

private:
    // Only a reference is held, so the theme must outlive the button.
    const Theme& theme_;
};

} // namespace

TrashOriginalsAsk::TrashOriginalsAsk(AppModel& model, int objects, int files, const ViewEnv& env,
                                     QWidget* parent)
    : QWidget(parent), model_(model) {
    const Theme& theme = env.colors();
    setFixedWidth(420);
    // The question can hold the focus itself, so it receives Escape before either button has been
    // reached with Tab.
    setFocusPolicy(Qt::StrongFocus);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(12);
    // Adds one wrapped line below the previous ones, so the order of the calls is the order on the
    // card. The label gets its parent when it is added to the column.
    auto line = [&](const QString& text, int size, QFont::Weight weight, QColor Theme::*color) {
        QLabel* label = styledLabel(text, Fonts::system(size, weight), theme, color);
        label->setWordWrap(true);
        column->addWidget(label);
    };
    line(title(files), 15, QFont::DemiBold, &Theme::ink);
    line(removed(objects), 12, QFont::Normal, &Theme::ink);
    line(untouched(files), 12, QFont::Normal, &Theme::muted);
    auto* buttons = new QHBoxLayout();
    buttons->setContentsMargins(0, 4, 0, 0);
    buttons->setSpacing(8);
    buttons->addStretch(1);
    auto* keepButton = new SheetButton(QStringLiteral("Keep the files"), false, theme, this);
    keepButton->setObjectName(QStringLiteral("keepFiles"));
    // Without auto-default, neither button becomes a dialog's default button that Enter would
    // press.
    keepButton->setAutoDefault(false);
    move_ = new TrashButton(QStringLiteral("Move to Trash"), theme, this);
    move_->setAutoDefault(false);
    move_->setFixedHeight(28);
    move_->setFont(Fonts::system(12, QFont::DemiBold));
    // The danger colour is a static member of Theme, so this needs no theme object, unlike the
    // other colours.
    restyle(move_, [this] {
        move_->setStyleSheet(
            QStringLiteral("QPushButton { color: white; background: %1; border: none; border-radius: 3px; "
                           "padding: 0 12px; }")
                .arg(Theme::danger.name()));
    });
    buttons->addWidget(keepButton);
    buttons->addWidget(move_);
    column->addLayout(buttons);
    connect(keepButton, &QPushButton::clicked, this, [this] { keep(); });
    connect(move_, &QPushButton::clicked, this, [this] { move(); });
}

// One file gets a sentence without a number; 3 files give "Move the 3 original photographs". Any
// count other than 1 takes the plural.
QString TrashOriginalsAsk::title(int files) {
    return files == 1 ? QStringLiteral("Move the original photograph to the Trash as well?")
                      : QStringLiteral("Move the %1 original photographs to the Trash as well?").arg(files);
}

// The count chooses between singular and plural and does not appear in the text. It counts
// objects, while the title and the last line count files, so one object with 2 files mixes both
// forms.
QString TrashOriginalsAsk::removed(int objects) {
    return objects == 1
               ? QStringLiteral("The object has been removed from the catalog, and that alone can be undone.")
               : QStringLiteral(
                     "The objects have been removed from the catalog, and that alone can be undone.");
}

QString TrashOriginalsAsk::untouched(int files) {
    return files == 1
               ? QStringLiteral("The original file is untouched so far. Moving it to the Trash takes it "
                                "out of the catalog’s reach — you can put it back from the Trash, but "
                                "not with Ctrl+Z.")
               : QStringLiteral("The original files are untouched so far. Moving them to the Trash takes "
                                "them out of the catalog’s reach — you can put them back from the Trash, "
                                "but not with Ctrl+Z.");
}

// Leaves the files where they are by passing the answer to the model. The Keep button, Escape and
// a click beside the card all end here.
void TrashOriginalsAsk::keep() {
    model_.part<TrashModel>().keepOriginals();
}

void TrashOriginalsAsk::move() {
    model_.part<TrashModel>().confirmTrashOriginals();
}

// A focused button ignores Escape, so the key climbs to this widget and means the same wherever
// the focus is in the question. Handled here, it counts as accepted and does not reach the
// overlay, which would call keep() a second time.
void TrashOriginalsAsk::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape)
        keep();
    else
        QWidget::keyPressEvent(event);
}

} // namespace tessarin
