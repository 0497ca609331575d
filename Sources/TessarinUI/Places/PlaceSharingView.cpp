/*
 * Builds a fixed-width panel that tells what sharing the store map means, shows its present state
 * and offers buttons to close, fetch and send. The constructor lays out the fixed texts and keeps
 * pointers to the widgets whose text, visibility or enabling depends on the models. refresh()
 * fills those from PlaceSharingModel and PlacesModel, once at the end of construction and again
 * after a change of the watched fields. The buttons only call the sharing model; what they set off
 * comes back to the panel through the subscriptions, not as a return value.
 */
#include "TessarinUI/Places/PlaceSharingView.h"

#include "TessarinCore/Archive/ArchiveAddress.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/SheetButton.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Kit/ThemeRestyle.h"
#include "TessarinUI/Kit/ViewEnv.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Places/PlaceSharingModel.h"
#include "TessarinUI/Model/Sidebar/PlacesModel.h"
#include "TessarinUI/Model/Subscription.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace tessarin {

namespace {

// The colour comes as a pointer to a member of Theme, not as a finished QColor, so the helper
// knows which colour of the theme is wanted and is not tied to its present value.
QLabel* sharingText(const QString& text, int size, QFont::Weight weight, const Theme& theme,
                    QColor Theme::*color, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(Fonts::system(size, weight));
    label->setWordWrap(true);
    restyleTextColor(label, theme, color);
    return label;
}

} // namespace

PlaceSharingView::PlaceSharingView(AppModel& model, const ViewEnv& env, LightboxClose close, QWidget* parent)
    : QWidget(parent), model_(model) {
    const Theme& theme = env.colors();
    setObjectName(QStringLiteral("placeSharing"));
    setFixedWidth(480);
    setAutoFillBackground(true);
    restylePalette(this, QPalette::Window, theme, &Theme::plate);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(14);

    auto* heading = new QVBoxLayout();
    heading->setSpacing(3);
    heading->addWidget(sharingText(QStringLiteral("The organisation's store map"), 15, QFont::DemiBold, theme,
                                   &Theme::ink, this));
    words_ = sharingText(QString(), 11, QFont::Normal, theme, &Theme::muted, this);
    words_->setObjectName(QStringLiteral("sharingWords"));
    heading->addWidget(words_);
    column->addLayout(heading);

    auto* truth = new QVBoxLayout();
    truth->setSpacing(7);
    truth->addWidget(sharingText(QStringLiteral("What leaves this building"), 11, QFont::DemiBold, theme,
                                 &Theme::ink, this));
    // One row per sentence, so the number of rows follows the model's list. Both labels are
    // aligned to the top, which keeps the dash beside the first line of a sentence that wraps.
    for (const QString& sentence : PlaceSharingModel::placeSharingTruth()) {
        auto* row = new QHBoxLayout();
        row->setSpacing(7);
        auto* dash = sharingText(QStringLiteral("—"), 11, QFont::Normal, theme, &Theme::stone, this);
        // sharingText turns wrapping on; the dash needs only its own width, and the sentence takes
        // the rest through its stretch of 1.
        dash->setWordWrap(false);
        row->addWidget(dash, 0, Qt::AlignTop);
        row->addWidget(sharingText(sentence, 11, QFont::Normal, theme, &Theme::ink, this), 1, Qt::AlignTop);
        truth->addLayout(row);
    }
    column->addLayout(truth);

    column->addWidget(sharingText(
        QStringLiteral(
            "Where an object physically stands is a security matter. It does not stop being one because "
            "it can be shared: the organisation turns this on itself, on ") +
            QString::fromLatin1(Archive::serviceDomain) +
            QStringLiteral(
                ", and can take the map back — it is handed over first and deleted afterwards, never "
                "one without the other."),
        11, QFont::Normal, theme, &Theme::muted, this));

    // Created empty and filled by refresh(), because its text holds the number of places and it is
    // shown only while sharing is on.
    explanation_ = sharingText(QString(), 11, QFont::Normal, theme, &Theme::muted, this);
    explanation_->setObjectName(QStringLiteral("sharingExplanation"));
    column->addWidget(explanation_);

    auto* buttons = new QHBoxLayout();
    sending_ = new QProgressBar(this);
    sending_->setObjectName(QStringLiteral("sharingProgress"));
    // A range from 0 to 0 makes QProgressBar show a busy indicator instead of a percentage; the
    // panel knows only whether a send is running, not how far it is.
    sending_->setRange(0, 0);
    sending_->setTextVisible(false);
    sending_->setFixedSize(60, 6);
    buttons->addWidget(sending_, 0, Qt::AlignVCenter);
    buttons->addStretch(1);
    // Sending replaces the phone's map: Return only closes.
    auto* closeButton = new SheetButton(QStringLiteral("Close"), false, theme, close, this);
    closeButton->setDefault(true);
    buttons->addWidget(closeButton);
    // Both button callbacks hold this reference, so the model part must live at least as long as
    // the panel.
    PlaceSharingModel& sharing = model.part<PlaceSharingModel>();
    fetch_ = new SheetButton(
        QStringLiteral("Fetch the map"), false, theme, [&sharing] { sharing.refreshPlaceMap(false, false); },
        this);
    send_ = new SheetButton(
        QStringLiteral("Send this computer's map"), true, theme, [&sharing] { sharing.sendPlaceMap(); },
        this);
    buttons->addWidget(fetch_);
    buttons->addWidget(send_);
    column->addLayout(buttons);

    // The sharing fields and the list of places feed the same OncePerTurn, so a change in either
    // model ends in the one refresh().
    OncePerTurn* once =
        refreshOnFields(this, [this] { refresh(); }, sharing,
                        {PlaceSharingModel::Field::placeSharing, PlaceSharingModel::Field::placeMapSending});
    scheduleOnFields(once, model.part<PlacesModel>(), {PlacesModel::Field::places});
    // Without this first call the two texts would stay empty, and the progress bar and both map
    // buttons would show whatever the state, until a watched field changed.
    refresh();
}

// Only the count 1 takes the singular: 1 gives "1 place on this computer", while 0 and 2 give "0
// places" and "2 places".
QString PlaceSharingView::explanation(std::size_t placeCount) {
    return QString::number(placeCount) + QLatin1Char(' ') +
           (placeCount == 1 ? QStringLiteral("place") : QStringLiteral("places")) +
           QStringLiteral(
               " on this computer. A place the map no longer has is taken away here too, unless it "
               "still holds objects, and then it is named and stays.");
}

// Reads the whole state again and sets every changeable widget, so it does not matter which field
// changed or how many did.
void PlaceSharingView::refresh() {
    const PlaceSharingModel& sharing = model_.part<PlaceSharingModel>();
    const std::size_t placeCount = model_.part<PlacesModel>().places().size();
    const bool on = sharing.placeSharing().isOn();
    words_->setText(sharing.placeSharingWords());
    explanation_->setText(explanation(placeCount));
    explanation_->setVisible(on);
    sending_->setVisible(sharing.placeMapSending());
    fetch_->setVisible(on);
    send_->setVisible(on);
    // With 3 places and no send running the button is enabled; during a send it is not, so a
    // second one cannot be started from here. With 0 places it stays disabled too, which keeps an
    // empty map from being sent.
    send_->setEnabled(!sharing.placeMapSending() && placeCount > 0);
    // Showing or hiding the explanation changes the height needed; the width stays at the fixed
    // 480.
    adjustSize();
}

} // namespace tessarin
