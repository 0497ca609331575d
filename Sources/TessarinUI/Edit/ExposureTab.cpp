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
#include "TessarinUI/Kit/ThemeRestyle.h"
#include "TessarinUI/Kit/Tooltip.h"
#include "TessarinUI/Kit/UiLog.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Background.h"
#include "TessarinUI/Model/CatalogChanges.h"
#include "TessarinUI/Model/Edit/EditModel.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/OncePerTurn.h"
#include "TessarinUI/Model/Record/ObjectFactsReading.h"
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
    auto* card = new QVBoxLayout;
    card->setSpacing(8);
    column->addLayout(card);
    makeCard(card);
    presentation_ = new PresentationSection(model, objectId, false, false, env, this);
    column->addWidget(presentation_);
    corrections_ = new CorrectionSections(model, objectId, env, this);
    column->addWidget(corrections_);
    column->addWidget(new ChartReadingArea(model, objectId, env, this));
    readCard();
    // Profiles a card still lacks are made once the tab shows; a card already tried is not tried again.
    model.part<EditModel>().buildMissingProfiles();
    // Set in the next turn, once: the change may come from a control of the card part itself. A
    // profile that was fitted is read with its card.
    auto* shown = new OncePerTurn(this, [this] {
        showCard();
        readCard();
    });
    scheduleOnFields(shown, model.part<EditModel>(),
                     {EditModel::Field::exposureCalibrated, EditModel::Field::profileBuilding});
    // Only writes to this object, or to the whole library, touch its card.
    auto* written = new OncePerTurn(this, [this] { readCard(); });
    scheduleOnObject(
        written, model.part<CatalogChanges>(), [this] { return std::optional(id_); },
        Change::record | Change::pictures);
    // The sitting is read again only after a write that may change which photographs share its day:
    // any photograph's record may give it this day's date or move it off the day, so which photograph
    // a record or presence write names does not decide it; the read finds out.
    connect(&model.part<CatalogChanges>(), &CatalogChanges::written, this, [this](const ChangeSet& changes) {
        if (!(changes.what & (Change::record | Change::presence)))
            return;
        ++sittingWrites_;
        sittingSoon_.request();
    });
}

namespace {

// The card of the photograph, the library's cards and what the card part says of them, in one read;
// safe off the main thread. A failed read shows no card.
ExposureTab::CardFacts readCardFacts(const Catalog& catalog, qint64 id) {
    ExposureTab::CardFacts facts;
    try {
        facts.cards = referenceCards(catalog);
        if (const std::optional<qint64> cardId = referenceCardID(catalog, id))
            for (const ReferenceCard& each : facts.cards)
                if (each.id == *cardId)
                    facts.card = each;
        if (facts.card)
            facts.uses = referenceCardUses(catalog, facts.card->id);
    } catch (const std::exception& error) {
        qCWarning(uiLog) << "Reading the reference cards failed:" << error.what();
        facts.card.reset();
    }
    if (!facts.card)
        return facts;
    try {
        if (const std::optional<QString> path = originalPath(catalog, id))
            facts.photographEV = ExposureValue::of(*path);
    } catch (const std::exception& error) {
        qCWarning(uiLog) << "Reading the original's path failed:" << error.what();
    }
    return facts;
}

// The card's name, and its description after it when it has one, as the cards' menu lists it.
QString cardEntry(const ReferenceCard& card) {
    return card.description && !card.description->isEmpty()
               ? card.label() + QStringLiteral(" — ") + *card.description
               : card.label();
}

} // namespace

void ExposureTab::readCard() {
    if (env_.isSnapshot) {
        // A still picture cannot wait for the background.
        cardFacts_ = readCardFacts(model_.library().catalog(), id_);
        showCard();
        return;
    }
    readFactsLater<CardFacts>(this, cardRead_, model_, id_, &readCardFacts, [this](CardFacts facts) {
        cardFacts_ = std::move(facts);
        showCard();
    });
}

void ExposureTab::makeCard(QVBoxLayout* into) {
    const Theme& theme = env_.colors();
    cardBox_ = new QFrame;
    cardBox_->setObjectName(QStringLiteral("cardBox"));
    restyle(cardBox_, [this, &theme] {
        cardBox_->setStyleSheet(
            QStringLiteral("#cardBox { border: 1px solid %1; border-radius: 4px; }").arg(theme.line.name()));
    });
    auto* inside = new QVBoxLayout(cardBox_);
    inside->setContentsMargins(10, 10, 10, 10);
    inside->setSpacing(3);
    auto* titleRow = new QHBoxLayout;
    cardTitle_ = new QLabel(cardBox_);
    cardTitle_->setFont(Fonts::system(13, QFont::DemiBold));
    cardTitle_->setWordWrap(true);
    titleRow->addWidget(cardTitle_, 1);
    auto* pencil = new SymbolButton(QStringLiteral("pencil"), 11, {22, 20}, theme, cardBox_);
    pencil->setColor(&Theme::muted);
    pencil->setAccessibleName(QStringLiteral("Name, date and description"));
    connect(pencil, &QAbstractButton::clicked, this, [this] {
        if (cardFacts_ && cardFacts_->card)
            model_.part<WindowState>().setReferenceCardForm(
                ReferenceCardForm{ReferenceCardForm::Mode::edit, cardFacts_->card->id});
    });
    pencil->setObjectName(QStringLiteral("editCard"));
    Tooltip::attach(pencil, QStringLiteral("Name, date and description"), env_.isSnapshot);
    titleRow->addWidget(pencil);
    inside->addLayout(titleRow);
    cardDescription_ = PanelParts::text(QString(), theme, &Theme::muted);
    inside->addWidget(cardDescription_);
    cardFactsLine_ = PanelParts::text(QString(), theme, &Theme::stone);
    inside->addWidget(cardFactsLine_);
    exposureLine_ = PanelParts::text(QString(), theme, &Theme::stone);
    inside->addWidget(exposureLine_);
    profile_ = new ProfileControl(model_, env_, cardBox_);
    inside->addWidget(profile_);
    into->addWidget(cardBox_);
    noCard_ = PanelParts::text(QStringLiteral("None. The photograph is developed as it was taken."), theme,
                               &Theme::muted);
    into->addWidget(noCard_);

    // The kit's button, its menu listing the library's cards; a long card name widens the menu only.
    choice_ = new SheetButton(QStringLiteral("Choose a card"), false, theme);
    choice_->setObjectName(QStringLiteral("cardChoice"));
    choiceMenu_ = new QMenu(choice_);
    none_ = choiceMenu_->addAction(QStringLiteral("None"), this, [this] {
        model_.part<EditModel>().chooseReferenceCard(std::nullopt, {id_});
    });
    // Without a card there is nothing for "None" to take away.
    none_->setEnabled(false);
    choice_->setMenu(choiceMenu_);
    choice_->setEnabled(false);
    auto* choiceRow = new QHBoxLayout;
    choiceRow->addWidget(choice_);
    choiceRow->addStretch(1);
    into->addLayout(choiceRow);
    // On a row of its own: beside a long card name in the menu it would not fit the panel.
    auto* cardRow = new QHBoxLayout;
    for (const auto& [title, value] :
         {std::pair{QStringLiteral("As taken"), false}, std::pair{QStringLiteral("Calibrated"), true}}) {
        auto* button = new SheetButton(
            title, false, theme, [this, value] { model_.part<EditModel>().setExposureCalibrated(value); });
        button->setObjectName(value ? QStringLiteral("calibrated") : QStringLiteral("asTaken"));
        button->hide();
        cardRow->addWidget(button);
        (value ? calibrated_ : asTaken_) = button;
    }
    cardRow->addStretch(1);
    into->addLayout(cardRow);
    makeSittingRow(into);
    // Until the card is read the part stands as for a photograph without one, as most are.
    cardBox_->hide();
}

void ExposureTab::showCard() {
    if (!cardFacts_)
        return;
    const std::optional<ReferenceCard>& card = cardFacts_->card;
    cardBox_->setVisible(card.has_value());
    noCard_->setVisible(!card);
    if (card) {
        cardTitle_->setText(card->label());
        cardDescription_->setVisible(card->description && !card->description->isEmpty());
        cardDescription_->setText(card->description.value_or(QString()));
        cardFactsLine_->setText(facts(*card, cardFacts_->uses));
        exposureLine_->setText(exposureNote(*card, cardFacts_->photographEV));
        profile_->set(*card);
    }
    choice_->setText(card ? QStringLiteral("Change card") : QStringLiteral("Choose a card"));
    QStringList entries;
    for (const ReferenceCard& each : cardFacts_->cards)
        entries << QString::number(each.id) + QLatin1Char(':') + cardEntry(each);
    // The menu is filled again only when the library's cards changed, so an open menu stays as it is.
    if (entries != menuEntries_) {
        menuEntries_ = entries;
        for (QAction* action : choiceMenu_->actions())
            if (action != none_)
                choiceMenu_->removeAction(action), action->deleteLater();
        for (const ReferenceCard& each : cardFacts_->cards) {
            auto* action = new QAction(menuText(cardEntry(each)), choiceMenu_);
            connect(action, &QAction::triggered, this,
                    [this, id = each.id] { model_.part<EditModel>().chooseReferenceCard(id, {id_}); });
            choiceMenu_->insertAction(none_, action);
        }
    }
    none_->setEnabled(card.has_value());
    choice_->setEnabled(card || !cardFacts_->cards.empty());
    const bool calibrated = model_.part<EditModel>().edit().exposureCalibrated;
    for (SheetButton* button : {asTaken_, calibrated_}) {
        button->setVisible(card.has_value());
        button->setProminent(calibrated == (button == calibrated_));
    }
    showSittingRow();
    presentation_->setHasCard(card.has_value(), card && card->calibratesTone());
}

namespace {

// A failed read, like a photograph without a capture day, gives no sitting.
ExposureTab::Sitting readSitting(const Catalog& catalog, qint64 id, qint64 writes) {
    ExposureTab::Sitting sitting{id, writes, std::nullopt, {}};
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
    const qint64 writes = sittingWrites_;
    if (env_.isSnapshot)
        return readSitting(model_.library().catalog(), id_, writes);
    if (sitting_ && sitting_->id == id_ && sitting_->writes == writes)
        return sitting_;
    // The day's photographs may be many: read them off the main thread, once after each write to them.
    if (sittingReadFor_ != writes) {
        sittingReadFor_ = writes;
        std::shared_ptr<TessarinLibrary> library = model_.sharedLibrary();
        runInBackground(
            this, sittingRead_,
            [library, id = id_, writes] { return readSitting(library->catalog(), id, writes); },
            [this](Sitting read) {
                sitting_ = std::move(read);
                sittingSoon_.request();
            });
    }
    return std::nullopt;
}

void ExposureTab::makeSittingRow(QVBoxLayout* into) {
    const Theme& theme = env_.colors();
    const auto linkLabel = [&](const char* name) {
        QLabel* label = PanelParts::text(QString(), theme, &Theme::accent);
        label->setObjectName(QString::fromLatin1(name));
        label->setTextFormat(Qt::RichText);
        label->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
        label->hide();
        into->addWidget(label);
        return label;
    };
    sittingWithout_ = linkLabel("sittingWithout");
    connect(sittingWithout_, &QLabel::linkActivated, this, [this] {
        if (cardFacts_ && cardFacts_->card)
            model_.part<EditModel>().offerCardToSitting(cardFacts_->card->id, id_, false);
    });
    sittingReplace_ = linkLabel("sittingReplace");
    // The question is the tab's and opens without a loop of its own: the card part, this link among it,
    // may be set again while it is open.
    connect(sittingReplace_, &QLabel::linkActivated, this, [this] {
        if (!cardFacts_ || !cardFacts_->card || !sitting_ || !sitting_->day)
            return;
        const qint64 cardId = cardFacts_->card->id;
        const int count = int(sitting_->ids.size());
        auto* question = new QMessageBox(
            QMessageBox::Question, QStringLiteral("Reference card"),
            QStringLiteral("Use %1 for all %2 photographs taken %3, replacing the cards they have?")
                .arg(cardFacts_->card->label(), QString::number(count), *sitting_->day),
            QMessageBox::NoButton, this);
        question->setObjectName(QStringLiteral("replaceOnSittingAsk"));
        question->setAttribute(Qt::WA_DeleteOnClose);
        question->setWindowModality(Qt::WindowModal);
        question->setInformativeText(QStringLiteral("Ctrl+Z sets each photograph back to the card it had."));
        QAbstractButton* yes =
            question->addButton(QStringLiteral("Replace on all %1").arg(count), QMessageBox::AcceptRole);
        question->addButton(QMessageBox::Cancel);
        connect(question, &QMessageBox::finished, this, [this, question, yes, cardId] {
            if (question->clickedButton() == yes)
                model_.part<EditModel>().offerCardToSitting(cardId, id_, true);
        });
        question->open();
    });
    // The links carry their colour in their text, set again on a theme switch.
    restyle(sittingWithout_, [this] { showSittingRow(); });
}

void ExposureTab::showSittingRow() {
    const std::optional<Sitting> read =
        cardFacts_ && cardFacts_->card ? currentSitting() : std::optional<Sitting>();
    const bool offered = read && read->day && read->ids.size() >= 2;
    sittingWithout_->setVisible(offered);
    sittingReplace_->setVisible(offered);
    if (!offered)
        return;
    const QColor link = env_.colors().accent;
    const auto linkText = [&](const QString& text) {
        return QStringLiteral("<a href=\"#\" style=\"color:%1; text-decoration:none\">%2</a>")
            .arg(link.name(), text.toHtmlEscaped());
    };
    sittingWithout_->setText(linkText(sittingOffer(*read->day)));
    sittingReplace_->setText(linkText(QStringLiteral("Replace on all %1…").arg(read->ids.size())));
}

QString ExposureTab::sittingOffer(const QString& day) {
    return QStringLiteral("Use this card for the photographs taken ") + day + QStringLiteral(" without one");
}

} // namespace tessarin
