/*
 * Edits one number through a slider, presets and a text field, which all end in send(). That
 * stores the live value, restarts a single-shot timer and refreshes the heading, and the timer
 * hands the last value to edit_.apply. Reset, Cancel and Set stop the timer first and call apply
 * directly, so no delayed value can follow theirs. edit_.value stays the opening value throughout
 * and is what Reset, Cancel and an unfinished close go back to.
 */
#include "TessarinUI/Capture/FactEditorSheet.h"

#include "TessarinUI/Kit/ColoredLabel.h"

#include "TessarinCore/Text/Format.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/PanelField.h"
#include "TessarinUI/Kit/SheetButton.h"
#include "TessarinUI/Kit/Tooltip.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace tessarin {

// With steps 100, 200 and 400, a value of 300 gives index 1: 400 is just as near, but the strict
// comparison keeps the earlier step. Fewer than two steps give 0, which is no valid index for an
// empty list, so callers check for that before indexing.
int FactEditorSheet::nearest(const std::vector<double>& steps, double value) {
    if (steps.size() < 2)
        return 0;
    int best = 0;
    for (int i = 1; i < int(steps.size()); ++i)
        if (std::abs(steps[std::size_t(i)] - value) < std::abs(steps[std::size_t(best)] - value))
            best = i;
    return best;
}

FactEditorSheet::FactEditorSheet(CaptureFactEdit edit, const ViewEnv& env, LightboxClose close,
                                 QWidget* parent)
    : QWidget(parent), edit_(std::move(edit)), env_(env), close_(std::move(close)),
      pending_(new QTimer(this)) {
    setObjectName(QStringLiteral("factEditor"));
    const Theme& theme = env.colors();
    setFixedWidth(420);
    pending_->setSingleShot(true);
    pending_->setInterval(pauseMs);
    connect(pending_, &QTimer::timeout, this, [this] {
        if (edit_.apply)
            edit_.apply(pendingValue_);
    });

    const int start = nearest(edit_.steps, edit_.value);
    // The live value starts on a step, so it can differ from the opening value when that lies
    // between two steps.
    live_ = edit_.steps.empty() ? edit_.value : edit_.steps[std::size_t(start)];

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(20, 20, 20, 20);
    stack->setSpacing(12);

    auto* headingRow = new QHBoxLayout;
    headingRow->addWidget(coloredLabel(edit_.label, Fonts::system(13), theme, &Theme::ink, this));
    headingRow->addStretch(1);
    heading_ = coloredLabel(QString(), Fonts::system(15, QFont::DemiBold), theme, &Theme::ink, this);
    heading_->setObjectName(QStringLiteral("factValue"));
    headingRow->addWidget(heading_);
    stack->addLayout(headingRow);

    slider_ = new QSlider(Qt::Horizontal, this);
    const int count = int(edit_.steps.size());
    // The range spans at least 0 to 1 even with no step or a single one; the slider's handler
    // clamps the index back into the list.
    slider_->setRange(0, count < 3 ? 1 : count - 1);
    slider_->setSingleStep(1);
    slider_->setPageStep(1);
    // Set before the signal is connected: the handler uses field_, which is created further down,
    // and it would mark the sheet as touched.
    slider_->setValue(start);
    connect(slider_, &QSlider::valueChanged, this, [this](int index) {
        // Dropping the typed text uncovers the placeholder, which refreshLook() sets to the live
        // value.
        field_->blockSignals(true);
        field_->clear();
        field_->blockSignals(false);
        if (edit_.steps.empty())
            return;
        const int i = std::clamp(index, 0, int(edit_.steps.size()) - 1);
        send(edit_.steps[std::size_t(i)]);
    });
    stack->addWidget(slider_);

    if (!edit_.presets.empty()) {
        auto* presetRow = new QHBoxLayout;
        presetRow->setSpacing(6);
        for (const CaptureFactEdit::Preset& preset : edit_.presets) {
            auto* button = new SheetButton(preset.label, false, theme, {}, this);
            Tooltip::attach(button, preset.title, env.isSnapshot);
            connect(button, &QAbstractButton::clicked, this, [this, value = preset.value] {
                field_->blockSignals(true);
                field_->clear();
                field_->blockSignals(false);
                // The slider can only show the nearest step, while the preset's exact value is
                // sent. With steps 200 and 400, a preset of 250 moves the slider to 200; without
                // the block its handler would send 200 as well.
                slider_->blockSignals(true);
                slider_->setValue(nearest(edit_.steps, value));
                slider_->blockSignals(false);
                send(value);
            });
            presets_.push_back(button);
            presetRow->addWidget(button);
        }
        presetRow->addStretch(1);
        stack->addLayout(presetRow);
    }

    auto* valueRow = new QHBoxLayout;
    valueRow->setSpacing(6);
    field_ = new QLineEdit(this);
    field_->setFixedWidth(110);
    panelField(field_, theme);
    connect(field_, &QLineEdit::textChanged, this, [this](const QString& text) { typed(text); });
    valueRow->addWidget(field_);
    // The field's focus ring reaches past its frame.
    valueRow->addSpacing(4);
    valueRow->addWidget(coloredLabel(edit_.unit, Fonts::system(12), theme, &Theme::muted, this));
    valueRow->addStretch(1);
    reset_ = new SheetButton(
        QStringLiteral("Reset"), false, theme, [this] { reset(); }, this);
    valueRow->addWidget(reset_);
    valueRow->addWidget(new SheetButton(
        QStringLiteral("Cancel"), false, theme, [this] { cancel(); }, this));
    auto* set = new SheetButton(
        QStringLiteral("Set"), true, theme, [this] { commit(); }, this);
    set->setDefault(true);
    valueRow->addWidget(set);
    stack->addLayout(valueRow);

    setFocusProxy(field_);
    // Comes last because it writes to the heading, field, Reset button and presets.
    refreshLook();
}

FactEditorSheet::~FactEditorSheet() {
    // Closed without Set or Cancel (the backdrop): the phone goes back to the opening value.
    if (!finished_) {
        pending_->stop();
        if (touched_ && edit_.apply)
            edit_.apply(edit_.value);
    }
}

QWidget* FactEditorSheet::resetButton() const {
    return reset_;
}

void FactEditorSheet::send(double value) {
    // Set at once and not when the timer fires, so Cancel within the pause also applies the
    // opening value.
    touched_ = true;
    live_ = value;
    pendingValue_ = value;
    pending_->start(); // a newer value restarts the pause, so only the last of a quick series goes out
    refreshLook();
}

// Takes only text that is already a whole positive number; anything else leaves the live value
// alone. Typing "0,5" passes "0" and "0," without effect, then sends 0.5, while "-3" and "1.2.3"
// never match. The slider is not moved.
void FactEditorSheet::typed(const QString& text) {
    static const QRegularExpression decimal(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9]*\\.?[0-9]+|[0-9]+\\.")));
    QString normalized = text;
    normalized.replace(',', '.');
    if (!decimal.match(normalized).hasMatch())
        return;
    const double value = normalized.toDouble();
    if (value > 0 && std::isfinite(value))
        send(value);
}

// Applies the opening value without the pause and leaves the sheet open. touched_ is left as it
// was, so a later Cancel may apply the same value again.
void FactEditorSheet::reset() {
    pending_->stop();
    field_->blockSignals(true);
    field_->clear();
    field_->blockSignals(false);
    slider_->blockSignals(true);
    slider_->setValue(nearest(edit_.steps, edit_.value));
    slider_->blockSignals(false);
    live_ = edit_.value;
    if (edit_.apply)
        edit_.apply(edit_.value);
    refreshLook();
}

void FactEditorSheet::cancel() {
    pending_->stop();
    // Must be set before close_(), or a destructor run by closing would apply the opening value a
    // second time, and in commit() over the value just set.
    finished_ = true;
    if (touched_ && edit_.apply)
        edit_.apply(edit_.value);
    close_();
}

void FactEditorSheet::commit() {
    pending_->stop();
    finished_ = true;
    if (edit_.apply)
        edit_.apply(live_);
    close_();
}

void FactEditorSheet::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        cancel();
        return;
    }
    // Return in the field reaches here too: the field passes it on, so it is handled once, here.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        commit();
        return;
    }
    QWidget::keyPressEvent(event);
}

void FactEditorSheet::refreshLook() {
    heading_->setText(edit_.format ? edit_.format(live_) : Format::trim(live_));
    field_->setPlaceholderText(Format::trim(live_));
    // Values are compared with a small tolerance because they are doubles. Button i belongs to
    // edit_.presets[i], as the constructor adds them in that order.
    reset_->setEnabled(std::abs(live_ - edit_.value) >= 0.0001);
    for (std::size_t i = 0; i < presets_.size(); ++i)
        presets_[i]->setProminent(std::abs(edit_.presets[i].value - live_) < 0.001);
}

} // namespace tessarin
