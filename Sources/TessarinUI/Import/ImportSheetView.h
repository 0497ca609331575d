#pragma once

#include "TessarinUI/Kit/ViewEnv.h"

#include <QAbstractButton>
#include <QWidget>
#include <optional>

class QLabel;

namespace tessarin {

class AppModel;
class SheetButton;

// One place the imported photographs can land: a collection, or none (straight into Sort). The
// main row is the large first one; with no files waiting it is the dashed drop zone. A drop on a
// row makes the dropped files wait with that row chosen.
class DestinationRow : public QAbstractButton {
public:
    struct Look {
        QString name;
        std::optional<QString> note;
        bool main = false;
        bool selected = false;
        bool dropZone = false;
    };
    DestinationRow(const Look& look, const ViewEnv& env, QWidget* parent = nullptr);
    const Look& look() const { return look_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Look look_;
    ViewEnv env_;
};

// The import sheet's card, "Where should the photos land?": the waiting files, the destinations
// (the open collection or Sort, then every other collection) and the footer for the sheet's state.
// Made anew from the model whenever the sheet or the collections change.
class ImportSheetView : public QWidget {
public:
    ImportSheetView(AppModel& model, const ViewEnv& env, QWidget* parent = nullptr);

    QLabel* fileLine() const { return fileLine_; }
    const QList<DestinationRow*>& rows() const { return rows_; }
    // The footer button with that title, if the sheet's state has one.
    SheetButton* button(const QString& title) const;
    // Presses Import when files wait; what Return does.
    bool importNow();

    // The file line for the waiting files: one file's name, or the count and the first name.
    static QString fileLineText(const QStringList& files);

private:
    void addRow(QLayout* layout, const QString& name, const std::optional<QString>& note,
                std::optional<qint64> folder, bool main);

    AppModel& model_;
    ViewEnv env_;
    QLabel* fileLine_ = nullptr;
    QList<DestinationRow*> rows_;
    QList<SheetButton*> buttons_;
};

} // namespace tessarin
