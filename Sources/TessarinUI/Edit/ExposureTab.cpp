#include "TessarinUI/Edit/ExposureTab.h"

#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/ObjectIdentity.h"
#include "TessarinCatalog/Pictures/ReferenceCards.h"
#include "TessarinCore/Chart/ReferenceCard.h"
#include "TessarinCore/Picture/ExposureValue.h"
#include "TessarinUI/Edit/ChartReadingViews.h"
#include "TessarinUI/Edit/ExposureSections.h"
#include "TessarinUI/Edit/PanelParts.h"
#include "TessarinUI/Kit/Controls.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/MenuText.h"
#include "TessarinUI/Kit/SheetButton.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Kit/Tooltip.h"
#include "TessarinUI/Kit/UiLog.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Background.h"
#include "TessarinUI/Model/CatalogChanges.h"
#include "TessarinUI/Model/Edit/EditModel.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/OncePerTurn.h"
#include "TessarinUI/Model/Subscription.h"
#include "TessarinUI/Model/Window/WindowState.h"
#include "TessarinUI/Panels/HistogramPanel.h"
#include "TessarinUI/Shared/RotationControl.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

namespace tessarin {

QString ExposureTab::facts(const ReferenceCard& card, int uses) {
    const QString found = card.found == ChartReading::Found::vision ? QStringLiteral("Found by looking")
                                                                    : QStringLiteral("Pointed at");
    const QString fit = card.target == ChartReading::Target::enhancement
                            ? QStringLiteral("enhancement side, white balance only — exposure from the board")
                            : QString::asprintf("%.1f levels from the chart", card.residualRMS());
    return QStringLiteral("%1 · %2 · used by %3 photograph%4")
        .arg(found, fit)
        .arg(uses)
        .arg(uses == 1 ? QString() : QStringLiteral("s"));
}

QString ExposureTab::exposureNote(const ReferenceCard& card, std::optional<double> photographEV) {
    if (card.target == ChartReading::Target::enhancement)
        return QStringLiteral("The card sets the white balance; Auto sets the exposure from the board.");
    if (!card.exposureEV)
        return QStringLiteral(
            "The chart's file did not say how it was exposed, so the card is laid as read.");
    if (!photographEV)
        return QStringLiteral("This file does not say how it was exposed, so the card is laid as read.");
    const double d = *card.exposureEV - *photographEV;
    if (std::abs(d) < 0.05)
        return QStringLiteral("Exposed as the chart was.");
    return QString::asprintf("Given %.1f stop%s %s light than the chart; the card is carried across.",
                             std::abs(d), std::abs(std::abs(d) - 1) <= 0.05 ? "" : "s",
                             d > 0 ? "more" : "less");
}

ExposureTab::ExposureTab(AppModel& model, qint64 objectId, const ViewEnv& env, QWidget* parent)
    : QWidget(parent), model_(model), id_(objectId), env_(env) {
    setObjectName(QStringLiteral("exposureTab"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    rotation_ = new RotationControl(model, env, this);
    column->addWidget(rotation_);
    column->addSpacing(4);
    auto* histogram = new HistogramPanel(model, env, this);
    histogram->setObject(objectId);
    column->addWidget(histogram);
    column->addSpacing(4);
    column->addWidget(PanelParts::section(QStringLiteral("Reference card"), env.colors()));
    card_ = new QVBoxLayout;
    card_->setSpacing(8);
    column->addLayout(card_);
    presentation_ = new PresentationSection(model, objectId, false, false, env, this);
    refreshCard();
    column->addWidget(presentation_);
    corrections_ = new CorrectionSections(model, objectId, env, this);
    column->addWidget(corrections_);
    column->addWidget(new ChartReadingArea(model, objectId, env, this));
    // Profiles a card still lacks are made once the tab shows; a card already tried is not tried again.
    model.part<EditModel>().buildMissingProfiles();
    // Read again in the next turn, once: the change may come from a control of the card part itself.
    connect(&model.part<EditModel>(), &EditModel::changed, this, [this](EditModel::Field field) {
        if (field == EditModel::Field::exposureCalibrated || field == EditModel::Field::profileBuilding)
            cardSoon_.request();
    });
    // Only writes to this object, or to the whole library, touch its card.
    auto* written = new OncePerTurn(this, [this] { cardSoon_.request(); });
    scheduleOnObject(
        written, model.part<CatalogChanges>(), [this] { return std::optional(id_); },
        Change::record | Change::pictures);
}

namespace {

// Takes every item out of a layout, deleting the widgets of nested layouts too.
void emptyCardLayout(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QLayout* inner = item->layout())
            emptyCardLayout(inner);
        delete item->widget();
        delete item;
    }
}

} // namespace

void ExposureTab::refreshCard() {
    emptyCardLayout(card_);
    const Theme& theme = env_.colors();
    const Catalog& catalog = model_.library().catalog();
    std::optional<ReferenceCard> card;
    std::vector<ReferenceCard> cards;
    int uses = 0;
    try {
        cards = referenceCards(catalog);
        if (const std::optional<qint64> cardId = referenceCardID(catalog, id_))
            for (const ReferenceCard& each : cards)
                if (each.id == *cardId)
                    card = each;
        if (card)
            uses = referenceCardUses(catalog, card->id);
    } catch (const std::exception& error) {
        qCWarning(uiLog) << "Reading the reference cards failed:" << error.what();
    }
    if (card) {
        auto* box = new QFrame;
        box->setObjectName(QStringLiteral("cardBox"));
        box->setStyleSheet(
            QStringLiteral("#cardBox { border: 1px solid %1; border-radius: 4px; }").arg(theme.line.name()));
        auto* inside = new QVBoxLayout(box);
        inside->setContentsMargins(10, 10, 10, 10);
        inside->setSpacing(3);
        auto* titleRow = new QHBoxLayout;
        auto* title = new QLabel(card->label(), box);
        title->setFont(Fonts::system(13, QFont::DemiBold));
        title->setWordWrap(true);
        titleRow->addWidget(title, 1);
        auto* pencil = new SymbolButton(QStringLiteral("pencil"), 11, {22, 20}, theme, box);
        pencil->setColor(theme.muted);
        pencil->setAccessibleName(QStringLiteral("Name, date and description"));
        connect(pencil, &QAbstractButton::clicked, this, [this, cardId = card->id] {
            model_.part<WindowState>().setReferenceCardForm(
                ReferenceCardForm{ReferenceCardForm::Mode::edit, cardId});
        });
        pencil->setObjectName(QStringLiteral("editCard"));
        Tooltip::attach(pencil, QStringLiteral("Name, date and description"), env_.isSnapshot);
        titleRow->addWidget(pencil);
        inside->addLayout(titleRow);
        if (card->description && !card->description->isEmpty())
            inside->addWidget(PanelParts::text(*card->description, theme.muted));
        inside->addWidget(PanelParts::text(facts(*card, uses), theme.stone));
        std::optional<double> ev;
        try {
            if (const std::optional<QString> path = originalPath(catalog, id_))
                ev = ExposureValue::of(*path);
        } catch (const std::exception& error) {
            qCWarning(uiLog) << "Reading the original's path failed:" << error.what();
        }
        inside->addWidget(PanelParts::text(exposureNote(*card, ev), theme.stone));
        inside->addWidget(profileControl(model_, *card, env_));
        card_->addWidget(box);
    } else {
        card_->addWidget(PanelParts::text(
            QStringLiteral("None. The photograph is developed as it was taken."), theme.muted));
    }
    // The kit's button, its menu listing the library's cards; a long card name widens the menu only.
    auto* choice =
        new SheetButton(card ? QStringLiteral("Change card") : QStringLiteral("Choose a card"), false, theme);
    choice->setObjectName(QStringLiteral("cardChoice"));
    auto* menu = new QMenu(choice);
    const auto choose = [this](std::optional<qint64> chosen) {
        model_.part<EditModel>().chooseReferenceCard(chosen, {id_});
    };
    for (const ReferenceCard& each : cards)
        menu->addAction(menuText(each.description && !each.description->isEmpty()
                                     ? each.label() + QStringLiteral(" — ") + *each.description
                                     : each.label()),
                        this, [choose, id = each.id] { choose(id); });
    // Without a card there is nothing for "None" to take away.
    menu->addAction(QStringLiteral("None"), this, [choose] { choose(std::nullopt); })
        ->setEnabled(card.has_value());
    choice->setMenu(menu);
    choice->setEnabled(card || !cards.empty());
    auto* choiceRow = new QHBoxLayout;
    choiceRow->addWidget(choice);
    choiceRow->addStretch(1);
    card_->addLayout(choiceRow);
    // On a row of its own: beside a long card name in the menu it would not fit the panel.
    auto* cardRow = new QHBoxLayout;
    if (card) {
        const bool calibrated = model_.part<EditModel>().edit().exposureCalibrated;
        for (const auto& [title, value] :
             {std::pair{QStringLiteral("As taken"), false}, std::pair{QStringLiteral("Calibrated"), true}}) {
            auto* button = new SheetButton(title, calibrated == value, theme, [this, value] {
                model_.part<EditModel>().setExposureCalibrated(value);
            });
            button->setObjectName(value ? QStringLiteral("calibrated") : QStringLiteral("asTaken"));
            cardRow->addWidget(button);
        }
    }
    cardRow->addStretch(1);
    card_->addLayout(cardRow);
    if (card)
        addSittingRow(*card);
    if (presentation_)
        presentation_->setHasCard(card.has_value(), card && card->calibratesTone());
}

namespace {

// A failed read, like a photograph without a capture day, gives no sitting.
ExposureTab::Sitting readSitting(const Catalog& catalog, qint64 id, qint64 record) {
    ExposureTab::Sitting sitting{id, record, std::nullopt, {}};
    try {
        if (const std::optional<QString> day = captureDay(catalog, id)) {
            sitting.ids = objectsCapturedOn(catalog, *day);
            sitting.day = day;
        }
    } catch (const std::exception& error) {
        qCWarning(uiLog) << "Reading the photograph's sitting failed:" << error.what();
        sitting.ids.clear();
    }
    return sitting;
}

} // namespace

std::optional<ExposureTab::Sitting> ExposureTab::currentSitting() {
    const qint64 record = model_.part<EditModel>().edit().recordTick;
    if (env_.isSnapshot)
        return readSitting(model_.library().catalog(), id_, record);
    if (sitting_ && sitting_->id == id_ && sitting_->record == record)
        return sitting_;
    // The day's photographs may be many: read them off the main thread, once per record tick.
    if (sittingReadFor_ != record) {
        sittingReadFor_ = record;
        std::shared_ptr<TessarinLibrary> library = model_.sharedLibrary();
        runInBackground(
            this, sittingRead_,
            [library, id = id_, record] { return readSitting(library->catalog(), id, record); },
            [this](Sitting read) {
                sitting_ = std::move(read);
                cardSoon_.request();
            });
    }
    return std::nullopt;
}

void ExposureTab::addSittingRow(const ReferenceCard& card) {
    const std::optional<Sitting> read = currentSitting();
    if (!read || !read->day || read->ids.size() < 2)
        return;
    const std::optional<QString> day = read->day;
    const std::vector<qint64>& sitting = read->ids;
    const QColor link = env_.colors().accent;
    const auto linkLabel = [&](const QString& text) {
        QLabel* label =
            PanelParts::text(QStringLiteral("<a href=\"#\" style=\"color:%1; text-decoration:none\">%2</a>")
                                 .arg(link.name(), text.toHtmlEscaped()),
                             link);
        label->setTextFormat(Qt::RichText);
        label->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
        return label;
    };
    const int count = int(sitting.size());
    QLabel* without = linkLabel(sittingOffer(*day));
    without->setObjectName(QStringLiteral("sittingWithout"));
    connect(without, &QLabel::linkActivated, this,
            [this, cardId = card.id] { model_.part<EditModel>().offerCardToSitting(cardId, id_, false); });
    card_->addWidget(without);
    QLabel* replace = linkLabel(QStringLiteral("Replace on all %1…").arg(count));
    replace->setObjectName(QStringLiteral("sittingReplace"));
    // The question is the tab's and opens without a loop of its own: the card part, this link among it,
    // may be read again while it is open.
    connect(replace, &QLabel::linkActivated, this,
            [this, cardId = card.id, label = card.label(), day = *day, count] {
                auto* question = new QMessageBox(
                    QMessageBox::Question, QStringLiteral("Reference card"),
                    QStringLiteral("Use %1 for all %2 photographs taken %3, replacing the cards they have?")
                        .arg(label, QString::number(count), day),
                    QMessageBox::NoButton, this);
                question->setObjectName(QStringLiteral("replaceOnSittingAsk"));
                question->setAttribute(Qt::WA_DeleteOnClose);
                question->setWindowModality(Qt::WindowModal);
                question->setInformativeText(
                    QStringLiteral("Ctrl+Z sets each photograph back to the card it had."));
                QAbstractButton* yes = question->addButton(QStringLiteral("Replace on all %1").arg(count),
                                                           QMessageBox::AcceptRole);
                question->addButton(QMessageBox::Cancel);
                connect(question, &QMessageBox::finished, this, [this, question, yes, cardId] {
                    if (question->clickedButton() == yes)
                        model_.part<EditModel>().offerCardToSitting(cardId, id_, true);
                });
                question->open();
            });
    card_->addWidget(replace);
}

QString ExposureTab::sittingOffer(const QString& day) {
    return QStringLiteral("Use this card for the photographs taken ") + day + QStringLiteral(" without one");
}

} // namespace tessarin
