#pragma once

#include "TessarinCatalog/PlaceLabels/PlaceLabels.h"
#include "TessarinUI/Kit/Lightbox.h"
#include "TessarinUI/Kit/ViewEnv.h"
#include "TessarinUI/Model/BackgroundJob.h"

#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QSpinBox;

class QPrinter;

namespace tessarin {

class AppModel;
class CheckBox;
class Segmented;
class SheetButton;
class StopFlag;

// The label dialog: the first label as it will come out, the stock, what goes on each label, the
// first free label of a sheet already begun and crop marks; it prints the sheets or saves them as
// one PDF. The lasting choices live in the user defaults, one key per choice and kind of label.
class PlaceLabelSheet : public QWidget {
public:
    enum class Kind { place, object };

    PlaceLabelSheet(AppModel& model, std::vector<PlaceLabels::Label> labels, QString title, Kind kind,
                    const ViewEnv& env, LightboxClose close, QWidget* parent = nullptr);
    ~PlaceLabelSheet() override;

    // "labels.place." or "labels.object." followed by the choice's name.
    static QString key(Kind kind, const QString& choice);
    // The options of the current choices.
    PlaceLabels::Options options() const;
    // "3 labels · 38 × 21 mm · Avery L7651 or equivalent, 65 to an A4 sheet · print at 100 %"
    QString facts() const;
    bool isMaking() const { return making_ != nullptr; }
    // Draws the sheets on a printer whose print panel was accepted; a printer that refuses them is
    // said on the failure line.
    static void printAccepted(AppModel& model, QPrinter& printer,
                              const std::vector<PlaceLabels::Label>& labels,
                              const PlaceLabels::Options& options);
    // The first label alone, drawn from the first position without marks; waits for the drawing lock.
    QImage preview(double pixelsPerMm) const;

    Segmented* sizeChoice() const { return size_; }
    QSpinBox* startAt() const { return startAt_; }
    CheckBox* cropMarksBox() const { return cropMarks_; }
    const std::vector<CheckBox*>& contentBoxes() const { return contents_; }

    // Makes the sheets off the main thread; `then` gets the PDF, or nothing when stopped or failed.
    void makeSheets(std::function<void(std::optional<QByteArray>)> then);
    void saveTo(const QString& path);
    void cancel();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool stored(const QString& choice) const;
    void store(const QString& choice, const QVariant& value);
    PlaceLabels::Size size() const;
    void refresh();
    void save();
    void print();
    void printSheets(const std::vector<PlaceLabels::Label>& labels, const PlaceLabels::Options& chosen);
    // The preview drawn while the drawing lock is free, else tried again shortly.
    void showPreview();
    // The preview, with the drawing lock held by the caller.
    QImage drawnPreview(double pixelsPerMm) const;

    AppModel& model_;
    std::vector<PlaceLabels::Label> labels_;
    Kind kind_;
    ViewEnv env_;
    LightboxClose close_;
    std::shared_ptr<StopFlag> making_;
    BackgroundJob job_;
    QTimer previewRetry_;
    Segmented* size_;
    QLabel* preview_;
    std::vector<CheckBox*> contents_;
    QSpinBox* startAt_;
    CheckBox* cropMarks_;
    QLabel* facts_;
    QLabel* makingLine_;
    SheetButton* saveButton_;
    SheetButton* printButton_;
};

} // namespace tessarin
