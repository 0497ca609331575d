/*
 * Turns button presses and slider drags into a drafted rotation, and draws a grid of lines as a
 * separate overlay. None of the inputs writes the angle label itself: they call draftRotation on
 * the EditModel, whose changed signal leads back to refresh, and refresh copies the draft and the
 * working flag into the widgets. The model therefore holds the angle, and the control keeps no
 * copy beyond what it shows. The grid shares no state with the control and works out its lines
 * from its own size at each paint.
 */
#include "TessarinUI/Shared/RotationControl.h"

#include "TessarinUI/Kit/Controls.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/InkSlider.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Kit/ThemeRestyle.h"
#include "TessarinUI/Kit/Tooltip.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Edit/EditModel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <cmath>

namespace tessarin {

RotationControl::RotationControl(AppModel& model, const ViewEnv& env, QWidget* parent)
    : QWidget(parent), model_(model) {
    setObjectName(QStringLiteral("rotationControl"));
    const Theme& theme = env.colors();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* row = new QHBoxLayout;
    auto* title = new QLabel(QStringLiteral("Rotation"), this);
    title->setFont(Fonts::system(11));
    row->addWidget(title);
    working_ = new QLabel(QStringLiteral("Turning…"), this);
    working_->setFont(Fonts::system(10));
    row->addWidget(working_);
    row->addStretch(1);
    auto* anticlockwise = new SymbolButton(QStringLiteral("rotate.left"), 12, {22, 20}, theme, this);
    anticlockwise->setColor(&Theme::ink);
    Tooltip::attach(anticlockwise, QStringLiteral("A tenth of a degree anticlockwise"), env.isSnapshot);
    connect(anticlockwise, &QAbstractButton::clicked, this, [this] { turnBy(-1); });
    row->addWidget(anticlockwise);
    angle_ = new QLabel(this);
    QFont digits = Fonts::system(11);
    digits.setStyleHint(QFont::Monospace);
    angle_->setFont(digits);
    // The fixed width keeps the rest of the row from shifting as the text grows from "+0.0°" to
    // "-45.0°".
    angle_->setFixedWidth(44);
    angle_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    restylePalette(angle_, QPalette::WindowText, theme, &Theme::muted);
    restylePalette(working_, QPalette::WindowText, theme, &Theme::muted);
    row->addWidget(angle_);
    auto* clockwise = new SymbolButton(QStringLiteral("rotate.right"), 12, {22, 20}, theme, this);
    clockwise->setColor(&Theme::ink);
    Tooltip::attach(clockwise, QStringLiteral("A tenth of a degree clockwise"), env.isSnapshot);
    connect(clockwise, &QAbstractButton::clicked, this, [this] { turnBy(1); });
    row->addWidget(clockwise);
    column->addLayout(row);
    slider_ = new InkSlider({-45, 45, 0.0, 0.5, std::nullopt, 300, std::nullopt, 15, true}, this);
    slider_->changed = [this](double degrees) { model_.part<EditModel>().draftRotation(degrees); };
    Tooltip::attach(slider_,
                    QStringLiteral("Turns the photograph so the object stands straight. Measurements, "
                                   "scale, crop and notes turn with it. Double-click for none."),
                    env.isSnapshot);
    column->addWidget(slider_);
    // With this as the context the connection ends with the control, so a model that lives longer
    // does not call into a deleted widget. Changes to other fields are skipped, since refresh
    // reads just these two.
    connect(&model.part<EditModel>(), &EditModel::changed, this, [this](EditModel::Field field) {
        if (field == EditModel::Field::rotationDraft || field == EditModel::Field::rotationWorking)
            refresh();
    });
    // The signal reports later changes, so the starting state is read here, once the labels and
    // the slider that refresh writes to exist.
    refresh();
}

QString RotationControl::angleText(double degrees) {
    const double tenth = std::round(degrees * 10) / 10;
    // A small negative angle rounds to minus zero, which would print as "-0.0°": -0.04 becomes
    // -0.0, compares equal to 0 and is replaced, giving "+0.0°".
    return QString::asprintf("%+.1f°", tenth == 0 ? 0.0 : tenth);
}

QString RotationControl::shownAngle() const {
    return angle_->text();
}

void RotationControl::turnBy(double tenths) {
    EditModel& edit = model_.part<EditModel>();
    // Starts from the model's draft and not from the rounded label text. Since tenths is a double,
    // 1 adds 0.1 and is not cut to 0; no limit is applied here.
    edit.draftRotation(edit.edit().rotationDraft + tenths / 10);
}

void RotationControl::refresh() {
    const EditStepState& state = model_.part<EditModel>().edit();
    angle_->setText(angleText(state.rotationDraft));
    slider_->setValue(state.rotationDraft);
    working_->setVisible(state.rotationWorking);
}

TurningGrid::TurningGrid(QWidget* parent) : QWidget(parent) {
    // Mouse events pass through to the widget beneath, so the grid can lie over the picture
    // without catching drags.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setObjectName(QStringLiteral("turningGrid"));
}

std::vector<double> TurningGrid::lines(double extent) {
    std::vector<double> at;
    // Half of what is left over after whole steps of 40 goes before the first line: an extent of
    // 100 leaves 20, so the lines fall at 10, 50 and 90 with 10 free at either end. An extent of 0
    // gives no lines.
    for (double x = std::fmod(extent, 40.0) * 0.5; x < extent; x += 40)
        at.push_back(x);
    return at;
}

void TurningGrid::paintEvent(QPaintEvent*) {
    QPainterPath path;
    for (double x : lines(width())) {
        path.moveTo(x, 0);
        path.lineTo(x, height());
    }
    for (double y : lines(height())) {
        path.moveTo(0, y);
        path.lineTo(width(), y);
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 0, 0, 46), 0.5));
    painter.drawPath(path);
}

} // namespace tessarin
