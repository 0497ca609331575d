/*
 * Builds the box that puts the places model's conflict question to the user, with one button for
 * each answer. Either answer goes to the model first and then closes the box through the callback
 * it was given.
 */
#include "TessarinUI/Sidebar/PlaceConflictBox.h"

#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/SheetButton.h"
#include "TessarinUI/Kit/ThemeRestyle.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Sidebar/PlacesModel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tessarin {

PlaceConflictBox::PlaceConflictBox(AppModel& model, const ViewEnv& env, LightboxClose close, QWidget* parent)
    : QWidget(parent), model_(model), close_(std::move(close)) {
    setObjectName(QStringLiteral("placeConflictBox"));
    setFixedWidth(440);
    const Theme& theme = env.colors();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(14);
    auto* title = new QLabel(QStringLiteral("Moved in two places"), this);
    title->setFont(Fonts::system(15, QFont::DemiBold));
    column->addWidget(title);
    // The question is read once, when the box is built. It wraps within 400 pixels, the fixed 440
    // less the margins of 20 on both sides.
    auto* question = new QLabel(model.part<PlacesModel>().placeConflictQuestion(), this);
    question->setObjectName(QStringLiteral("question"));
    question->setFont(Fonts::system(12));
    question->setWordWrap(true);
    column->addWidget(question);
    for (QLabel* label : {title, question})
        restylePalette(label, QPalette::WindowText, theme, &Theme::ink);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    // The stretch takes the spare width and so pushes both buttons to the right.
    buttons->addStretch(1);
    buttons->addWidget(new SheetButton(
        QStringLiteral("Keep Them Where They Are"), false, theme, [this] { keep(); }, this));
    auto* usePhones = new SheetButton(
        QStringLiteral("Use the Phone's Move"), true, theme, [this] { usePhonesMove(); }, this);
    usePhones->setDefault(true);
    buttons->addWidget(usePhones);
    column->addLayout(buttons);
}

// Moves nothing: dropping the pending conflict is the whole answer.
void PlaceConflictBox::keep() {
    model_.part<PlacesModel>().setPlaceConflict(std::nullopt);
    close_();
}

// The conflict is asked for again at the click, and if none is pending any more the box just
// closes. close_ stays the last call, so nothing touches the box after it.
void PlaceConflictBox::usePhonesMove() {
    if (const auto conflict = model_.part<PlacesModel>().placeConflict())
        model_.part<PlacesModel>().acceptPhoneMove(*conflict);
    close_();
}

} // namespace tessarin
