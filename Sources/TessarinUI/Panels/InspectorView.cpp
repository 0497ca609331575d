#include "TessarinUI/Panels/InspectorView.h"

#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCore/Settings/UserDefaults.h"
#include "TessarinUI/Kit/Animation.h"
#include "TessarinUI/Kit/Controls.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/Hairline.h"
#include "TessarinUI/Kit/MiddleElidedLabel.h"
#include "TessarinUI/Kit/ScrollBars.h"
#include "TessarinUI/Kit/Tooltip.h"
#include "TessarinUI/Kit/UiLog.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/ModelTypes.h"
#include "TessarinUI/Model/Settings/MeasureDisplay.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Window/WindowState.h"
#include "TessarinUI/Panels/InspectorReadings.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace tessarin {

namespace {

const QString inspectorDash = QStringLiteral("—");

QLabel* inspectorText(const QString& text, int size, QFont::Weight weight, const QColor& color) {
    auto* label = new QLabel(text);
    label->setFont(Fonts::system(size, weight));
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(color.name()));
    return label;
}

// One reading: the label, then the value pushed to the right, on at most two lines.
QWidget* inspectorRow(const QString& label, const std::optional<QString>& value, const ViewEnv& env,
                      bool oneLine = false, const QString& tooltip = {}) {
    const Theme& theme = env.colors();
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    QLabel* name = inspectorText(label, 11, QFont::Normal, theme.stone);
    name->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    line->addWidget(name, 0, Qt::AlignTop);
    QLabel* shown = inspectorText(value.value_or(inspectorDash), 11, QFont::Medium, theme.ink);
    shown->setAlignment(Qt::AlignRight | Qt::AlignTop);
    shown->setWordWrap(!oneLine);
    shown->setMaximumHeight(shown->fontMetrics().lineSpacing() * (oneLine ? 1 : 2) + 1);
    shown->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    shown->setMinimumWidth(40);
    if (value)
        Tooltip::attach(shown, tooltip.isEmpty() ? *value : tooltip, env.isSnapshot);
    line->addWidget(shown, 1, Qt::AlignTop);
    return row;
}

QWidget* inspectorDateRow(const QString& label, const std::optional<QDateTime>& when, const ViewEnv& env) {
    if (!when)
        return inspectorRow(label, std::nullopt, env, true);
    const QLocale locale;
    const QDateTime local = when->toLocalTime();
    return inspectorRow(label, locale.toString(local.date(), QStringLiteral("d MMM yyyy")), env, true,
                        locale.toString(local.date(), QLocale::LongFormat) + QLatin1Char(' ') +
                            locale.toString(local.time(), QStringLiteral("HH:mm:ss")));
}

QWidget* inspectorSection(const QString& title, const std::vector<QWidget*>& rows, const Theme& theme) {
    auto* section = new QWidget;
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);
    QLabel* heading = inspectorText(title.toUpper(), 10, QFont::DemiBold, theme.stone);
    QFont font = heading->font();
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    heading->setFont(font);
    column->addWidget(heading);
    column->addSpacing(-1); // two points under the title, three between the rows
    for (QWidget* row : rows)
        column->addWidget(row);
    return section;
}

} // namespace

InspectorView::InspectorView(AppModel& model, const ViewEnv& env, QWidget* parent)
    : QWidget(parent), model_(model), env_(env), folded_(model.defaults().value(foldedKey).toBool()) {
    setObjectName(QStringLiteral("inspector"));
    const Theme& theme = env.colors();
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 14); // the rule runs the sidebar's full width
    column_->setSpacing(0);

    column_->addWidget(new Hairline(false, theme));
    column_->addSpacing(12);

    auto* header = new QWidget;
    auto* headerLine = new QHBoxLayout(header);
    headerLine->setContentsMargins(10, 0, 10, 0);
    headerLine->setSpacing(6);
    title_ = new MiddleElidedLabel({});
    title_->setFont(Fonts::system(12, QFont::DemiBold));
    title_->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(theme.ink.name()));
    title_->setObjectName(QStringLiteral("inspectorTitle"));
    headerLine->addWidget(title_, 1);
    headerLine->addSpacing(4);
    foldButton_ = new SymbolButton(QStringLiteral("chevron.down"), 10, {20, 18}, theme);
    foldButton_->setColor(theme.stone);
    connect(foldButton_, &QAbstractButton::clicked, this, [this] { setFolded(!folded_); });
    headerLine->addWidget(foldButton_);
    column_->addWidget(header);
    readingsBox_ = new QWidget;
    readingsLayout_ = new QVBoxLayout(readingsBox_);
    readingsLayout_->setContentsMargins(10, 12, 10, 0);
    readingsFade_ = new QGraphicsOpacityEffect(readingsBox_);
    readingsFade_->setEnabled(false);
    readingsBox_->setGraphicsEffect(readingsFade_);
    column_->addWidget(readingsBox_);

    connect(&model, &AppModel::published, this, [this] { refresh(); });
    setFolded(folded_);
    refresh();
}

std::optional<qint64> InspectorView::shown() const {
    const auto& window = model_.part<WindowState>();
    const std::set<qint64>& selection = model_.part<SortModel>().grid().selection;
    if (window.step() != Step::sort || window.galleryOpen() || selection.size() != 1)
        return std::nullopt;
    return *selection.begin();
}

void InspectorView::setFolded(bool folded) {
    const bool changed = folded != folded_;
    if (changed)
        model_.defaults().setValue(foldedKey, folded);
    folded_ = folded;
    Animation::tween(this, "chevron", chevronTurn_, folded ? -90.0 : 0.0, changed ? 280 : 0,
                     Animation::Curve::easeInOut, [this](const QVariant& turn) {
                         chevronTurn_ = turn.toReal();
                         foldButton_->setRotation(chevronTurn_);
                     });
    Tooltip::attach(foldButton_,
                    folded ? QStringLiteral("Show the readings") : QStringLiteral("Fold the readings away"),
                    env_.isSnapshot);
    // The readings grow from or shrink to the panel's foot while they fade; the first showing is instant.
    const int duration = changed ? 280 : 0;
    readingsFade_->setEnabled(changed && Animation::enabled());
    Animation::ease(readingsFade_, "opacity", folded ? 0.0 : 1.0, duration);
    Animation::reveal(readingsBox_, !folded, duration, Animation::Curve::easeInOut,
                      [this] { readingsFade_->setEnabled(false); });
}

void InspectorView::setMaxReadingsHeight(int height) {
    if (height == maxReadingsHeight_)
        return;
    maxReadingsHeight_ = height;
    if (readings_)
        rebuild();
}

void InspectorView::refresh() {
    std::optional<ObjectDetails> details;
    if (const std::optional<qint64> id = shown()) {
        try {
            details = objectDetails(model_.library().catalog(), *id);
        } catch (const std::exception& error) {
            qCWarning(uiLog) << "The inspector could not read object" << *id << ":" << error.what();
        }
    }
    setVisible(details.has_value());
    const QString box = details ? InspectorReadings::box(details->boxWidthMm, details->boxHeightMm,
                                                         model_.part<MeasureDisplay>().measureSettings())
                                      .value_or(QString())
                                : QString();
    if (details == details_ && box == boxShown_)
        return;
    details_ = std::move(details);
    boxShown_ = box;
    if (details_)
        rebuild();
}

QWidget* InspectorView::readingsColumn() {
    const ObjectDetails& d = *details_;
    const Theme& theme = env_.colors();
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    namespace R = InspectorReadings;
    column->addWidget(
        inspectorSection(QStringLiteral("EXIF"),
                         {inspectorRow(QStringLiteral("Camera"), d.camera, env_),
                          inspectorRow(QStringLiteral("Lens"), d.lens, env_),
                          inspectorRow(QStringLiteral("Profile"), d.profile, env_),
                          inspectorRow(QStringLiteral("Depth"), R::depth(d.depth), env_),
                          inspectorRow(QStringLiteral("Pixels"), R::pixels(d.width, d.height), env_),
                          inspectorRow(QStringLiteral("File size"), R::fileSize(d.fileSize), env_)},
                         theme));
    const std::optional<QString> box = boxShown_.isEmpty() ? std::nullopt : std::optional(boxShown_);
    column->addWidget(inspectorSection(
        QStringLiteral("Measurements"),
        {inspectorRow(QStringLiteral("Full size"), R::pixels(d.width, d.height, QStringLiteral(" px")), env_),
         inspectorRow(QStringLiteral("Cropped size"), R::croppedSize(d.croppedSide), env_),
         inspectorRow(QStringLiteral("Object size"), box, env_)},
        theme));
    column->addWidget(inspectorSection(QStringLiteral("Dates"),
                                       {inspectorDateRow(QStringLiteral("Uploaded"), d.uploaded, env_),
                                        inspectorDateRow(QStringLiteral("Modified"), d.modified, env_)},
                                       theme));
    if (d.note) {
        QLabel* note = inspectorText(*d.note, 11, QFont::Normal, theme.muted);
        note->setObjectName(QStringLiteral("inspectorNote"));
        note->setWordWrap(true);
        note->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        column->addWidget(inspectorSection(QStringLiteral("Private note"), {note}, theme));
    }
    // Height to spare goes below the last section, never between the sections.
    column->addStretch(1);
    return content;
}

void InspectorView::rebuild() {
    delete readings_;
    title_->setFullText(details_->filename);
    Tooltip::attach(title_, details_->filename, env_.isSnapshot);
    QWidget* content = readingsColumn();
    content->setObjectName(QStringLiteral("inspectorReadings"));
    if (env_.isSnapshot) {
        readings_ = content;
    } else {
        auto* scroll = new QScrollArea;
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        styleScrollBar(scroll->verticalScrollBar(), env_.colors());
        scroll->setWidget(content);
        scroll->viewport()->setAutoFillBackground(false);
        content->setAutoFillBackground(false);
        readings_ = scroll;
        fitReadings();
    }
    readingsLayout_->addWidget(readings_);
    readings_->show();
}

void InspectorView::fitReadings() {
    auto* scroll = qobject_cast<QScrollArea*>(readings_);
    if (!scroll || !scroll->widget())
        return;
    const QWidget* content = scroll->widget();
    // A wrapped note needs the height of the width it gets, not of its own preferred width.
    const QMargins margins = readingsLayout_->contentsMargins();
    const int width = this->width() - margins.left() - margins.right();
    const int wanted = content->hasHeightForWidth() && width > 0 ? content->heightForWidth(width)
                                                                 : content->sizeHint().height();
    scroll->setFixedHeight(std::min(wanted, maxReadingsHeight_));
}

void InspectorView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (event->size().width() != event->oldSize().width())
        fitReadings();
}

} // namespace tessarin
