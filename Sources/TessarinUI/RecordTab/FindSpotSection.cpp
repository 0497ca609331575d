/*
 * Writes an object's find spot to the catalog and shows it as a place name, coordinates and
 * buttons. setFindSpot() stores or clears the spot, then records the undo step, announces the
 * change and puts up a notice. FindSpotSection builds its widgets once in the constructor;
 * showFacts() fills them from a RecordFacts and is the one place here that sets spot_. Remove and
 * the tick box write to the model without touching the labels themselves, so new values appear
 * once refresh() or showFacts() is called.
 */
#include "TessarinUI/RecordTab/FindSpotSection.h"

#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/ObjectFacts/RecordFacts.h"
#include "TessarinCatalog/Places/FindSpotStore.h"
#include "TessarinUI/Kit/CheckBox.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/SheetButton.h"
#include "TessarinUI/Kit/ThemeRestyle.h"
#include "TessarinUI/Kit/Tooltip.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/CatalogChanges.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Record/RecordActions.h"
#include "TessarinUI/Model/Undo/UndoModel.h"
#include "TessarinUI/RecordTab/FindSpotMap.h"
#include "TessarinUI/Shared/RecordPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace tessarin {

void setFindSpot(AppModel& model, qint64 id, const std::optional<FindSpot::Spot>& spot) {
    std::map<QString, QString> before;
    try {
        // The catalog overload of the same name does the writing and hands back the earlier value
        // of each field, from which the undo step below is built.
        before = setFindSpot(model.library().catalog(), id, spot);
    } catch (const std::exception& error) {
        model.part<NoticeModel>().setFailure(QStringLiteral("The find spot was not kept: ") +
                                             QString::fromUtf8(error.what()));
        // Leaving here keeps a failed write out of the undo list, and nobody is told of a change
        // that was not made.
        return;
    }
    // A spot can touch several metadata fields; the batch lets a single undo put them all back
    // together.
    UndoStep::Batch steps;
    for (const auto& [field, value] : before)
        steps.steps.push_back(UndoStep{UndoStep::Metadata{field, {{id, value}}}});
    model.part<UndoModel>().remember(UndoStep{steps});
    model.part<CatalogChanges>().announce({{id}, Change::record});
    // The words come from asStored(), so the notice gives the spot in its stored form and not as
    // it was passed in.
    model.part<NoticeModel>().setNotice(spot ? QStringLiteral("Find spot kept: ") + spot->asStored().words() +
                                                   QStringLiteral(".")
                                             : QStringLiteral("Find spot removed."));
}

FindSpotSection::FindSpotSection(AppModel& model, qint64 id, const ViewEnv& env, QWidget* parent)
    : FindSpotSection(model, id, recordFacts(model.library().catalog(), id), env, parent) {}

FindSpotSection::FindSpotSection(AppModel& model, qint64 id, const RecordFacts& facts, const ViewEnv& env,
                                 QWidget* parent)
    : QWidget(parent), model_(model), id_(id), env_(env) {
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(6);
    const Theme& theme = env_.colors();
    place_ = new QLabel(this);
    place_->setWordWrap(true);
    place_->setFont(Fonts::system(13, QFont::Medium));
    // The callback holds a reference to the theme that env_.colors() returned, not a copy, so that
    // theme must outlive the label.
    restyle(place_,
            [this, &theme] { place_->setStyleSheet(QStringLiteral("color: %1").arg(theme.ink.name())); });
    box->addWidget(place_);
    coordinates_ = new QLabel(this);
    QFont mono = Fonts::system(11);
    mono.setFamily(QStringLiteral("DejaVu Sans Mono"));
    mono.setStyleHint(QFont::Monospace);
    coordinates_->setFont(mono);
    coordinates_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    restyle(coordinates_, [this, &theme] {
        coordinates_->setStyleSheet(QStringLiteral("color: %1").arg(theme.muted.name()));
    });
    box->addWidget(coordinates_);
    notPlaced_ = new Hint(QStringLiteral("Not placed yet."), env_, std::nullopt, this);
    box->addWidget(notPlaced_);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    mapButton_ = new SheetButton(QString(), false, theme, this);
    Tooltip::attach(mapButton_,
                    QStringLiteral("Opens a map: search for a place, then click where the object was found."),
                    env_.isSnapshot);
    // spot_ is read at the click, not when the button is made, so the map starts from the pin last
    // shown, or from none.
    connect(mapButton_, &QAbstractButton::clicked, this,
            [this] { FindSpotMap::present(model_, id_, spot_); });
    buttons->addWidget(mapButton_);
    removeButton_ = new SheetButton(QStringLiteral("Remove"), false, theme, this);
    Tooltip::attach(
        removeButton_,
        QStringLiteral("Removes the pin, and its words from Context / find spot. Ctrl+Z brings it back."),
        env_.isSnapshot);
    connect(removeButton_, &QAbstractButton::clicked, this,
            [this] { setFindSpot(model_, id_, std::nullopt); });
    buttons->addWidget(removeButton_);
    buttons->addStretch(1);
    box->addLayout(buttons);
    publicBox_ = new CheckBox(QStringLiteral("Show on the archive’s public map"), theme, this);
    publicBox_->setCheckable(true);
    Tooltip::attach(publicBox_,
                    QStringLiteral("Off, the archive keeps the find spot to your organisation. Exports from "
                                   "this computer always carry it."),
                    env_.isSnapshot);
    // Off is stored as an empty value, not as "0"; showFacts() reads an empty value and a missing
    // one alike as off.
    connect(publicBox_, &QAbstractButton::toggled, this, [this](bool on) {
        model_.part<RecordActions>().setMetadata(id_, FindSpot::publicKey,
                                                 on ? QStringLiteral("1") : QString());
    });
    box->addWidget(publicBox_);
    showFacts(facts);
}

QStringList FindSpotSection::shownLines() const {
    QStringList lines;
    // isHidden() tells whether a label was hidden on purpose, not whether it is on screen, so the
    // answer also holds before the window is shown. A placed object gives two lines, an unplaced
    // one just the hint.
    for (const QLabel* label : {place_, coordinates_, notPlaced_})
        if (!label->isHidden())
            lines << label->text();
    return lines;
}

void FindSpotSection::refresh() {
    showFacts(recordFacts(model_.library().catalog(), id_));
}

void FindSpotSection::showFacts(const RecordFacts& facts) {
    spot_ = facts.findSpot;
    const bool placed = spot_.has_value();
    const auto flag = facts.values.find(FindSpot::publicKey);
    place_->setVisible(placed);
    coordinates_->setVisible(placed);
    notPlaced_->setVisible(!placed);
    removeButton_->setVisible(placed);
    publicBox_->setVisible(placed);
    mapButton_->setText(placed ? QStringLiteral("Move Pin") : QStringLiteral("Place on Map"));
    mapButton_->setProminent(!placed);
    // The hidden labels and the box keep their old contents here; they are set again before the
    // next placed spot is seen.
    if (!placed)
        return;
    place_->setText(spot_->place.value_or(QStringLiteral("Placed on the map")));
    coordinates_->setText(spot_->coordinates());
    // Without the blocker, setChecked() would emit toggled and write the flag to the record merely
    // because it was displayed.
    const QSignalBlocker quiet(publicBox_);
    publicBox_->setChecked(flag != facts.values.end() && flag->second == QLatin1String("1"));
}

} // namespace tessarin
