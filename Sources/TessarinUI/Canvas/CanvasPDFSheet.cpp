/*
 * Shows the choices for saving a canvas as PDF and passes them to CanvasModel. The constructor
 * fills the boxes from stored defaults or from the canvas's present state, and addBox writes later
 * changes of the stored ones back. Saving gathers the boxes into CanvasPDFOptions, closes the
 * sheet and then starts the export, in that order.
 */
#include "TessarinUI/Canvas/CanvasPDFSheet.h"

#include "TessarinCatalog/Canvas/CanvasPDF.h"
#include "TessarinCore/Settings/UserDefaults.h"
#include "TessarinUI/Kit/CheckBox.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/SheetButton.h"
#include "TessarinUI/Kit/ThemeRestyle.h"
#include "TessarinUI/Kit/Tooltip.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Canvas/CanvasModel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <cmath>

namespace tessarin {

namespace {

// An invalid value means that nothing was stored, which toBool alone would report as false. So a
// stored false wins over a fallback of true, and the fallback counts only for a missing key.
bool storedChoice(const UserDefaults& defaults, const QString& key, bool fallback) {
    const QVariant value = defaults.value(key);
    return value.isValid() ? value.toBool() : fallback;
}

} // namespace

CanvasPDFSheet::CanvasPDFSheet(AppModel& model, const ViewEnv& env, LightboxClose close, QWidget* parent)
    : QWidget(parent), model_(model), close_(std::move(close)), env_(env) {
    setObjectName(QStringLiteral("canvasPDFSheet"));
    setFixedWidth(420);
    const Theme& theme = env.colors();
    const CanvasState& canvas = model.part<CanvasModel>().state();
    const UserDefaults& defaults = model.defaults();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(12);
    auto* heading = new QLabel(QStringLiteral("Save canvas as PDF"), this);
    heading->setFont(Fonts::system(15, QFont::DemiBold));
    column->addWidget(heading);
    auto* explanation =
        new QLabel(QStringLiteral("The objects at true scale; with these on the page too."), this);
    explanation->setFont(Fonts::system(11));
    restyle(explanation, [explanation, &theme] {
        explanation->setStyleSheet(QStringLiteral("color: %1").arg(theme.muted.name()));
    });
    column->addWidget(explanation);

    auto* boxes = new QVBoxLayout();
    boxes->setSpacing(9);
    column->addLayout(boxes);
    scaleBar_ = addBox(QStringLiteral("Scale bar"), storedChoice(defaults, "canvasPDF.scaleBar", true),
                       "canvasPDF.scaleBar");
    title_ = addBox(QStringLiteral("The canvas's name"), storedChoice(defaults, "canvasPDF.title", true),
                    "canvasPDF.title");
    objectNames_ = addBox(QStringLiteral("Each object's filename"),
                          storedChoice(defaults, "canvasPDF.objectNames", false), "canvasPDF.objectNames");
    numbered_ =
        addBox(QStringLiteral("Numbers on the objects, and an index below with their filenames and sizes"),
               storedChoice(defaults, "canvasPDF.numbered", false), "canvasPDF.numbered");
    background_ = addBox(QStringLiteral("The background picture"),
                         storedChoice(defaults, "canvasPDF.background", false), "canvasPDF.background");
    // Only hidden, not unchecked: the stored choice may still be on. options then copies the
    // canvas's empty background, so no picture is asked for.
    background_->setVisible(canvas.background.has_value());
    Tooltip::attach(background_,
                    QStringLiteral("The picture is sized by eye; only the objects are at true scale."),
                    env.isSnapshot);
    // The grid and the grey ground start from how the canvas looks now, not from a stored choice.
    grid_ = addBox(QStringLiteral("Millimetre grid"), canvas.grid);
    // Worked out once for the label, so 0.463 reads "46 %"; options takes the exact level from the
    // state when saving.
    const long percent = std::lround(canvas.greyLevel * 100);
    grey_ = addBox(QStringLiteral("Grey ground, at the canvas's level (%1 %)").arg(percent), canvas.grey);
    for (CheckBox* box : boxes_)
        boxes->addWidget(box);

    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(8);
    buttons->addStretch(1);
    auto* cancel = new SheetButton(QStringLiteral("Cancel"), false, theme, this);
    auto* save = new SheetButton(QStringLiteral("Save PDF…"), true, theme, this);
    save->setDefault(true);
    connect(cancel, &QAbstractButton::clicked, this, [this] { close_(); });
    // The this-> is needed: plain save would name the local button, not the method.
    connect(save, &QAbstractButton::clicked, this, [this] { this->save(); });
    buttons->addWidget(cancel);
    buttons->addWidget(save);
    column->addLayout(buttons);
}

CheckBox* CanvasPDFSheet::addBox(const QString& title, bool on, const QString& storedKey) {
    auto* box = new CheckBox(title, env_.colors(), this);
    box->setCheckable(true);
    // Set before the connection is made, so the starting state, which may be just a fallback, is
    // not written to the defaults; only a later toggle is.
    box->setChecked(on);
    if (!storedKey.isEmpty())
        connect(box, &QAbstractButton::toggled, this,
                [this, storedKey](bool checked) { model_.defaults().setValue(storedKey, checked); });
    boxes_.push_back(box);
    return box;
}

// Matches the full title exactly, which for the grey box includes its percentage. Gives null when
// no box has that title.
CheckBox* CanvasPDFSheet::box(const QString& title) const {
    for (CheckBox* each : boxes_)
        if (each->text() == title)
            return each;
    return nullptr;
}

// The title, picture and grey level are filled in only if their boxes are checked, and otherwise
// keep the defaults of CanvasPDFOptions. Their values come from the canvas as it is at the time of
// the call.
CanvasPDFOptions CanvasPDFSheet::options() const {
    const CanvasState& canvas = model_.part<CanvasModel>().state();
    CanvasPDFOptions options;
    options.scaleBar = scaleBar_->isChecked();
    if (title_->isChecked())
        options.title = CanvasModel::displayName(canvas.name);
    options.objectNames = objectNames_->isChecked();
    options.numbered = numbered_->isChecked();
    if (background_->isChecked())
        options.background = canvas.background;
    options.grid = grid_->isChecked();
    if (grey_->isChecked())
        options.greyLevel = canvas.greyLevel;
    return options;
}

void CanvasPDFSheet::save() {
    // The choices and the model reference are taken into locals first, because close_ may destroy
    // this sheet and its boxes. After that call no member may be touched, and the export runs on
    // the locals alone.
    const CanvasPDFOptions chosen = options();
    AppModel& model = model_;
    close_();
    model.part<CanvasModel>().saveCanvasPDF(chosen);
}

} // namespace tessarin
