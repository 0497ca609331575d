#include "TessarinUI/Measure/MarginViews.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/ObjectFacts/MeasureFacts.h"
#include "TessarinCatalog/Scale/HeightMarginCatalog.h"
#include "TessarinCore/Angles/ViewSides.h"
#include "TessarinCore/Text/Format.h"
#include "TessarinUI/Kit/CheckBox.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/PanelField.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Kit/Tooltip.h"
#include "TessarinUI/Kit/UiLog.h"
#include "TessarinUI/Measure/MeasureTabParts.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/CardMenuActions.h"
#include "TessarinUI/Model/Measure/MeasureModel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace tessarin {

namespace MarginText {

QString percent(double value) {
    const int decimals = value < 1 ? 2 : value < 10 ? 1 : 0;
    return Format::fixed(value, decimals) + QStringLiteral(" %");
}

QString help(const HeightMargin& margin, bool estimatedDistance,
             const std::function<QString(double)>& length) {
    const QString scale = margin.scaleUncertainty
                              ? QStringLiteral("± ") + percent(*margin.scaleUncertainty * 200)
                              : QStringLiteral("not known");
    const QString depth = margin.depthMm ? length(*margin.depthMm) : QStringLiteral("?");
    const QString distance = margin.distanceMm ? length(*margin.distanceMm) : QStringLiteral("?");
    const QString lens =
        estimatedDistance ? QStringLiteral(" (worked out from the lens and the scale)") : QString();
    const QString spread = percent(margin.depthUncertainty * 200);
    const QString modelNote =
        QStringLiteral("Calculated from the method's model — not yet tested on TESSARIN's own "
                       "set-up. The depth is the record's Thickness; the distance is under "
                       "Lighting & setup.");
    switch (margin.state) {
    case HeightMargin::State::corrected:
        return QStringLiteral(
                   "Corrected for the object's height. The scale holds at the surface it rests on; its "
                   "outline lies somewhere between that and its depth of ") +
               depth + QStringLiteral(", nearer the camera, so it measures large — by ") +
               percent((1 / margin.factor - 1) * 100) +
               QStringLiteral(" at half the depth, seen from about ") + distance + lens +
               QStringLiteral(". The size is corrected to half the depth. The margin is two standard "
                              "uncertainties, about 95 %: the scale's own (") +
               scale + QStringLiteral(") and where the outline lies in the depth (± ") + spread +
               QStringLiteral("). ") + modelNote;
    case HeightMargin::State::outlinePlane:
        return QStringLiteral(
                   "The caliper's scale holds in the outline's own plane, so nothing is corrected. The "
                   "margin is two standard uncertainties of the scale, about 95 % (") +
               scale +
               QStringLiteral("). Parts of the object at other heights measure a little differently; a "
                              "measurement elsewhere on it carries a margin for that.");
    case HeightMargin::State::aroundOutline:
        return QStringLiteral(
                   "The caliper's scale holds in the outline's own plane, but a length elsewhere on the "
                   "object — a decoration on top, a foot below the rim — may stand up to its depth of ") +
               depth + QStringLiteral(" above or below it, seen from about ") + distance + lens +
               QStringLiteral(
                   ". Nothing is corrected: higher is as likely as lower. The margin is two standard "
                   "uncertainties, about 95 %: the scale's own (") +
               scale + QStringLiteral(") and how far the length may lie from the outline's height (± ") +
               spread + QStringLiteral("). ") + modelNote;
    case HeightMargin::State::unknownPlane:
        return QStringLiteral("The margin is the scale's own, two standard uncertainties (") + scale +
               QStringLiteral("). Where the scale holds is not known, so the object's height is not in it.");
    case HeightMargin::State::needsDepth:
    case HeightMargin::State::needsDistance:
    case HeightMargin::State::angle:
        return {};
    }
    return {};
}

} // namespace MarginText

namespace {

QString marginLabel(HeightMargin::State state) {
    switch (state) {
    case HeightMargin::State::corrected:
        return QStringLiteral("95 % · corrected for its height · calculated");
    case HeightMargin::State::outlinePlane:
        return QStringLiteral("95 % · the caliper's scale");
    case HeightMargin::State::aroundOutline:
        return QStringLiteral("95 % · anywhere on the object · calculated");
    default:
        return QStringLiteral("95 % · the scale's own");
    }
}

} // namespace

SizeMarginView::SizeMarginView(AppModel& model, qint64 objectId, const ViewEnv& env, QWidget* parent)
    : QWidget(parent), env_(env) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    prompt_ = new MarginPromptSlot(model, objectId, QStringLiteral("No margin yet"), env);
    column->addWidget(prompt_);
    hint_ = MeasureTabText::hint({}, env);
    column->addWidget(hint_);
    figures_ = new QWidget;
    auto* lines = new QVBoxLayout(figures_);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(1);
    figure_ = MeasureTabText::text({}, 13, env.colors(), &Theme::ink);
    figure_->setFont(Fonts::system(13, QFont::Medium));
    lines->addWidget(figure_);
    state_ = MeasureTabText::text({}, 10, env.colors(), &Theme::stone);
    lines->addWidget(state_);
    Tooltip::attach(figures_, {}, env.isSnapshot);
    column->addWidget(figures_);
}

void SizeMarginView::set(const MeasureFacts& facts, double length, double width,
                         const MeasureSettings& settings) {
    const std::optional<HeightMargin>& margin = facts.ownMargin;
    setVisible(margin.has_value());
    const bool asks = margin && (margin->state == HeightMargin::State::needsDepth ||
                                 margin->state == HeightMargin::State::needsDistance);
    prompt_->ask(asks ? std::optional(margin->state) : std::nullopt, facts);
    prompt_->setVisible(asks);
    if (!margin || asks) {
        hint_->hide();
        figures_->hide();
        return;
    }
    const auto len = [settings](double mm) { return settings.format(mm, QStringLiteral("mm")); };
    const auto a = margin->margin(length);
    const auto b = margin->margin(width);
    QString why;
    if (margin->state == HeightMargin::State::angle)
        why = QStringLiteral("No margin: an angle looks down at 45°, so its measures are foreshortened.");
    else if (!a || !b)
        why = QStringLiteral("No margin: the scale carries no figure for its own uncertainty.");
    hint_->setText(why);
    hint_->setVisible(!why.isEmpty());
    figures_->setVisible(why.isEmpty());
    if (!why.isEmpty())
        return;
    figure_->setText(QStringLiteral("± ") + len(*a) + QStringLiteral(" × ") + len(*b));
    state_->setText(marginLabel(margin->state));
    Tooltip::attach(figures_, MarginText::help(*margin, facts.estimatedDistance, len), env_.isSnapshot);
}

MarginPromptSlot::MarginPromptSlot(AppModel& model, qint64 objectId, QString lead, const ViewEnv& env,
                                   QWidget* parent)
    : QWidget(parent), model_(model), id_(objectId), lead_(std::move(lead)), env_(env) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
}

// The question a prompt asks is made of what it is missing, the view it asks about and the sitting
// it offers to fill.
void MarginPromptSlot::ask(std::optional<HeightMargin::State> missing, const MeasureFacts& facts) {
    QString question;
    if (missing)
        question = QString::number(int(*missing)) + QLatin1Char('/') + facts.side.value_or(QString()) +
                   QLatin1Char('/') + QString::number(facts.sitting.size());
    if (question == question_)
        return;
    question_ = question;
    delete prompt_;
    prompt_ = nullptr;
    if (!missing)
        return;
    prompt_ = new MarginPromptView(model_, id_, *missing, lead_, env_, facts.side, facts.sitting);
    layout()->addWidget(prompt_);
}

MarginPromptView::MarginPromptView(AppModel& model, qint64 objectId, HeightMargin::State missing,
                                   const QString& lead, const ViewEnv& env,
                                   const std::optional<QString>& side, std::vector<qint64> sitting,
                                   QWidget* parent)
    : QWidget(parent), model_(model), id_(objectId), missing_(missing), sitting_(std::move(sitting)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    if (missing == HeightMargin::State::needsDepth) {
        const std::optional<ViewSide> view = ViewSides::side(side);
        if (view && *view != ViewSides::front() && *view != ViewSides::back()) {
            const bool lengthWise = *view == ViewSides::top() || *view == ViewSides::down();
            column->addWidget(MeasureTabText::hint(
                lead + QStringLiteral(": measure the object's plumb view (F) first — its ") +
                    (lengthWise ? QStringLiteral("length") : QStringLiteral("width")) +
                    QStringLiteral(" is how high it stands in this picture."),
                env));
            return;
        }
        column->addWidget(MeasureTabText::hint(
            lead + QStringLiteral(
                       ": how thick is the object? Measure it with the caliper — how high it stands as "
                       "it lies."),
            env));
    } else if (missing == HeightMargin::State::needsDistance) {
        if (sitting_.empty())
            sitting_ = {objectId};
        column->addWidget(MeasureTabText::hint(
            lead + QStringLiteral(
                       ": how far was the camera from the surface the object lies on? Roughly is enough."),
            env));
    } else {
        return;
    }
    entry_ = new QLineEdit;
    entry_->setPlaceholderText(missing == HeightMargin::State::needsDepth ? QStringLiteral("Thickness, mm")
                                                                          : QStringLiteral("Distance, mm"));
    panelField(entry_, env.colors());
    // Wide enough for the whole placeholder, so that the question is never cut to "Thickness,…".
    entry_->setFixedWidth(
        std::max(110, entry_->fontMetrics().horizontalAdvance(entry_->placeholderText()) + 32));
    auto* set = new CardButton(QStringLiteral("Set"), false, env);
    set->setEnabled(false);
    set_ = set;
    connect(entry_, &QLineEdit::textChanged, set_,
            [this](const QString& text) { set_->setEnabled(isUsable(text)); });
    connect(set_, &QAbstractButton::clicked, this, [this] { store(); });
    column->addLayout(MeasureTabText::row({entry_, set_}));
    if (missing == HeightMargin::State::needsDistance && sitting_.size() >= 2) {
        wholeSitting_ = new CheckBox(QStringLiteral("For the whole sitting (") +
                                         QString::number(sitting_.size()) + QStringLiteral(" pictures)"),
                                     env.colors());
        wholeSitting_->setCheckable(true);
        wholeSitting_->setChecked(true);
        wholeSitting_->setFont(Fonts::system(11));
        column->addWidget(wholeSitting_);
    }
}

bool MarginPromptView::isUsable(const QString& text) {
    QString number = text;
    number.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = QLocale::c().toDouble(number, &ok);
    return ok && !number.contains(QLatin1Char(' ')) && std::isfinite(value) && value > 0;
}

void MarginPromptView::store() {
    if (!entry_ || !isUsable(entry_->text()))
        return;
    const QString typed = entry_->text();
    const Catalog& catalog = model_.library().catalog();
    std::vector<qint64> targets{id_};
    QString field = QStringLiteral("thickness_mm");
    if (missing_ == HeightMargin::State::needsDepth) {
        try {
            targets = {heroID(catalog, id_)};
        } catch (const std::exception& error) {
            qCWarning(uiLog) << "The main object could not be read:" << error.what();
        }
    } else {
        field = QString::fromLatin1(cameraDistanceField);
        if (wholeSitting_ && wholeSitting_->isChecked() && sitting_.size() > 1)
            targets = sitting_;
    }
    CardMenu::setMetadata(model_, field, typed, targets);
    entry_->clear();
    model_.part<MeasureModel>().measureChanged(id_);
}

} // namespace tessarin
