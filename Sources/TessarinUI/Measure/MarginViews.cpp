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
#include <QSignalBlocker>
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
    prompt_->ask(asks ? std::optional(margin->state) : std::nullopt, facts.side, facts.sitting);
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
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    prompt_ = new MarginPromptView(model, objectId, std::move(lead), env, this);
    prompt_->hide();
    column->addWidget(prompt_);
}

void MarginPromptSlot::ask(std::optional<HeightMargin::State> missing, const std::optional<QString>& side,
                           const std::vector<qint64>& sitting) {
    if (missing)
        prompt_->ask(*missing, side, sitting);
    prompt_->setVisible(missing.has_value());
}

MarginPromptView::MarginPromptView(AppModel& model, qint64 objectId, QString lead, const ViewEnv& env,
                                   QWidget* parent)
    : QWidget(parent), model_(model), id_(objectId), lead_(std::move(lead)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    question_ = MeasureTabText::hint({}, env);
    column->addWidget(question_);
    answer_ = new QWidget;
    auto* answer = new QVBoxLayout(answer_);
    answer->setContentsMargins(0, 0, 0, 0);
    answer->setSpacing(4);
    entry_ = new QLineEdit;
    panelField(entry_, env.colors());
    auto* set = new CardButton(QStringLiteral("Set"), false, env);
    set->setEnabled(false);
    set_ = set;
    connect(entry_, &QLineEdit::textChanged, set_,
            [this](const QString& text) { set_->setEnabled(isUsable(text)); });
    connect(set_, &QAbstractButton::clicked, this, [this] { store(); });
    answer->addLayout(MeasureTabText::row({entry_, set_}));
    wholeSitting_ = new CheckBox(QString(), env.colors());
    wholeSitting_->setCheckable(true);
    wholeSitting_->setChecked(true);
    wholeSitting_->setFont(Fonts::system(11));
    wholeSitting_->hide();
    answer->addWidget(wholeSitting_);
    column->addWidget(answer_);
}

void MarginPromptView::ask(HeightMargin::State missing, const std::optional<QString>& side,
                           std::vector<qint64> sitting) {
    const bool depth = missing == HeightMargin::State::needsDepth;
    const bool distance = missing == HeightMargin::State::needsDistance;
    if (missing != missing_) {
        // A figure typed for one question is no answer to another.
        if (missing_) {
            const QSignalBlocker blocker(entry_);
            entry_->clear();
            set_->setEnabled(false);
        }
        wholeSitting_->setChecked(true);
        entry_->setPlaceholderText(depth ? QStringLiteral("Thickness, mm") : QStringLiteral("Distance, mm"));
        // Wide enough for the whole placeholder, so that the question is never cut to "Thickness,…".
        entry_->setFixedWidth(
            std::max(110, entry_->fontMetrics().horizontalAdvance(entry_->placeholderText()) + 32));
    }
    missing_ = missing;
    sitting_ = distance && sitting.empty() ? std::vector<qint64>{id_} : std::move(sitting);
    const std::optional<ViewSide> view = depth ? ViewSides::side(side) : std::nullopt;
    const bool plumbFirst = view && *view != ViewSides::front() && *view != ViewSides::back();
    QString question;
    if (plumbFirst) {
        const bool lengthWise = *view == ViewSides::top() || *view == ViewSides::down();
        question = lead_ + QStringLiteral(": measure the object's plumb view (F) first — its ") +
                   (lengthWise ? QStringLiteral("length") : QStringLiteral("width")) +
                   QStringLiteral(" is how high it stands in this picture.");
    } else if (depth) {
        question =
            lead_ + QStringLiteral(": how thick is the object? Measure it with the caliper — how high it "
                                   "stands as it lies.");
    } else if (distance) {
        question =
            lead_ + QStringLiteral(
                        ": how far was the camera from the surface the object lies on? Roughly is enough.");
    }
    question_->setText(question);
    question_->setVisible(!question.isEmpty());
    answer_->setVisible((depth && !plumbFirst) || distance);
    const bool offersSitting = distance && sitting_.size() >= 2;
    if (offersSitting)
        wholeSitting_->setText(QStringLiteral("For the whole sitting (") + QString::number(sitting_.size()) +
                               QStringLiteral(" pictures)"));
    wholeSitting_->setVisible(offersSitting);
}

bool MarginPromptView::isUsable(const QString& text) {
    QString number = text;
    number.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = QLocale::c().toDouble(number, &ok);
    return ok && !number.contains(QLatin1Char(' ')) && std::isfinite(value) && value > 0;
}

void MarginPromptView::store() {
    if (!missing_ || !isUsable(entry_->text()))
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
        if (wholeSitting_->isChecked() && sitting_.size() > 1)
            targets = sitting_;
    }
    CardMenu::setMetadata(model_, field, typed, targets);
    entry_->clear();
    model_.part<MeasureModel>().measureChanged(id_);
}

} // namespace tessarin
