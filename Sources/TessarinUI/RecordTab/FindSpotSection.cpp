#include "TessarinUI/RecordTab/FindSpotSection.h"

#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/Objects/RecordValues.h"
#include "TessarinCatalog/Places/FindSpotStore.h"
#include "TessarinUI/Kit/CheckBox.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/SheetButton.h"
#include "TessarinUI/Kit/Tooltip.h"
#include "TessarinUI/Kit/UiLog.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/CatalogChanges.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Record/RecordActions.h"
#include "TessarinUI/Model/Undo/UndoModel.h"
#include "TessarinUI/RecordTab/FindSpotMap.h"
#include "TessarinUI/Shared/RecordPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tessarin {

void setFindSpot(AppModel& model, qint64 id, const std::optional<FindSpot::Spot>& spot) {
    std::map<QString, QString> before;
    try {
        before = setFindSpot(model.library().catalog(), id, spot);
    } catch (const std::exception& error) {
        model.part<NoticeModel>().setFailure(QStringLiteral("The find spot was not kept: ") +
                                             QString::fromUtf8(error.what()));
        return;
    }
    UndoStep::Batch steps;
    for (const auto& [field, value] : before)
        steps.steps.push_back(UndoStep{UndoStep::Metadata{field, {{id, value}}}});
    model.part<UndoModel>().remember(UndoStep{steps});
    model.part<CatalogChanges>().announce({{id}, Change::record});
    model.part<NoticeModel>().setNotice(spot ? QStringLiteral("Find spot kept: ") + spot->asStored().words() +
                                                   QStringLiteral(".")
                                             : QStringLiteral("Find spot removed."));
}

FindSpotSection::FindSpotSection(AppModel& model, qint64 id, const ViewEnv& env, QWidget* parent)
    : QWidget(parent), model_(model), id_(id), env_(env) {
    stack_ = new QVBoxLayout(this);
    stack_->setContentsMargins(0, 0, 0, 0);
    refresh();
}

QStringList FindSpotSection::shownLines() const {
    QStringList lines;
    for (QLabel* label : content_->findChildren<QLabel*>())
        lines << label->text();
    return lines;
}

void FindSpotSection::refresh() {
    const Catalog& catalog = model_.library().catalog();
    std::optional<FindSpot::Spot> spot;
    try {
        spot = findSpot(catalog, id_);
    } catch (const std::exception& error) {
        qCWarning(uiLog) << "The find spot could not be read:" << error.what();
    }
    std::map<QString, QString> values;
    if (spot) {
        try {
            values = metadataValues(catalog, id_);
        } catch (const std::exception& error) {
            qCWarning(uiLog) << "The record could not be read:" << error.what();
        }
    }
    const bool shownPublicly = values[FindSpot::publicKey] == QLatin1String("1");
    // The section stays as it is, with its pressed buttons, until the spot or its flag changed.
    const QString shown = spot ? QStringLiteral("%1 %2 %3 %4")
                                     .arg(spot->latitude, 0, 'g', 17)
                                     .arg(spot->longitude, 0, 'g', 17)
                                     .arg(shownPublicly)
                                     .arg(spot->place.value_or(QString()))
                               : QString();
    if (content_ && shown == shown_)
        return;
    shown_ = shown;
    spot_ = std::move(spot);
    if (content_)
        discard(content_);
    content_ = column(6, this);
    stack_->addWidget(content_);
    const Theme& theme = env_.colors();
    QLayout* box = content_->layout();
    if (spot_) {
        auto* place = new QLabel(spot_->place.value_or(QStringLiteral("Placed on the map")), content_);
        place->setWordWrap(true);
        place->setFont(Fonts::system(13, QFont::Medium));
        place->setStyleSheet(QStringLiteral("color: %1").arg(theme.ink.name()));
        box->addWidget(place);
        auto* coordinates = new QLabel(spot_->coordinates(), content_);
        QFont mono = Fonts::system(11);
        mono.setFamily(QStringLiteral("DejaVu Sans Mono"));
        mono.setStyleHint(QFont::Monospace);
        coordinates->setFont(mono);
        coordinates->setTextInteractionFlags(Qt::TextSelectableByMouse);
        coordinates->setStyleSheet(QStringLiteral("color: %1").arg(theme.muted.name()));
        box->addWidget(coordinates);
    } else {
        box->addWidget(new Hint(QStringLiteral("Not placed yet."), env_, std::nullopt, content_));
    }
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    mapButton_ = new SheetButton(spot_ ? QStringLiteral("Move Pin") : QStringLiteral("Place on Map"), !spot_,
                                 theme, content_);
    Tooltip::attach(mapButton_,
                    QStringLiteral("Opens a map: search for a place, then click where the object was found."),
                    env_.isSnapshot);
    connect(mapButton_, &QAbstractButton::clicked, this,
            [this] { FindSpotMap::present(model_, id_, spot_); });
    buttons->addWidget(mapButton_);
    removeButton_ = nullptr;
    publicBox_ = nullptr;
    if (spot_) {
        removeButton_ = new SheetButton(QStringLiteral("Remove"), false, theme, content_);
        Tooltip::attach(
            removeButton_,
            QStringLiteral("Removes the pin, and its words from Context / find spot. Ctrl+Z brings it back."),
            env_.isSnapshot);
        connect(removeButton_, &QAbstractButton::clicked, this,
                [this] { setFindSpot(model_, id_, std::nullopt); });
        buttons->addWidget(removeButton_);
    }
    buttons->addStretch(1);
    static_cast<QVBoxLayout*>(box)->addLayout(buttons);
    if (spot_) {
        publicBox_ = new CheckBox(QStringLiteral("Show on the archive’s public map"), theme, content_);
        publicBox_->setCheckable(true);
        publicBox_->setChecked(shownPublicly);
        Tooltip::attach(
            publicBox_,
            QStringLiteral("Off, the archive keeps the find spot to your organisation. Exports from this "
                           "computer always carry it."),
            env_.isSnapshot);
        connect(publicBox_, &QAbstractButton::toggled, this, [this](bool on) {
            model_.part<RecordActions>().setMetadata(id_, FindSpot::publicKey,
                                                     on ? QStringLiteral("1") : QString());
        });
        box->addWidget(publicBox_);
    }
}

} // namespace tessarin
