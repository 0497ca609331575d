#pragma once

#include "TessarinUI/Kit/ViewEnv.h"

#include <QAbstractButton>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QLabel;

namespace tessarin {

class AppModel;
class KeyedRows;
class SheetButton;

// One place the imported photographs can land: a collection, or none (straight into Sort). The
// main row is the large first one; with no files waiting it is the dashed drop zone. A drop on a
// row makes the dropped files wait with that row chosen. The row with the keys shows the focus ring.
class DestinationRow : public QAbstractButton {
public:
    struct Look {
        QString name;
        std::optional<QString> note;
        bool main = false;
        bool selected = false;
        bool dropZone = false;
        bool operator==(const Look&) const = default;
    };
    // A row's look and the collection it stands for (none: straight into Sort).
    struct Place {
        Look look;
        std::optional<qint64> folder;
        bool operator==(const Place&) const = default;
    };
    DestinationRow(const Place& place, AppModel& model, const ViewEnv& env, QWidget* parent = nullptr);
    const Look& look() const { return place_.look; }
    const Place& shown() const { return place_; }
    // Shows another look or place in place.
    void set(const Place& place);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Place place_;
    ViewEnv env_;
};

// The import sheet's card, "Where should the photos land?": the waiting files, the destinations
// (the open collection or Sort, then every other collection) and the footer for the sheet's state.
// Made once; `refresh` sets it from the model, keeping each place's row and the keys on it.
class ImportSheetView : public QWidget {
public:
    ImportSheetView(AppModel& model, const ViewEnv& env, QWidget* parent = nullptr);
    ~ImportSheetView() override;
    // Shows the sheet and the collections the model holds now.
    void refresh();

    // The line naming the waiting files; none while no files wait.
    QLabel* fileLine() const;
    const QList<DestinationRow*>& rows() const { return rows_; }
    // Where Tab goes, in order: the places, then the footer's buttons that show.
    QList<QAbstractButton*> keyStops() const;
    // The footer button with that title, if the sheet's state shows one.
    SheetButton* button(const QString& title) const;
    // Presses Import when files wait; what Return does.
    bool importNow();

    // The file line for the waiting files: one file's name, or the count and the first name.
    static QString fileLineText(const QStringList& files);

private:
    SheetButton* addButton(const QString& title, bool prominent, std::function<void()> press);
    DestinationRow::Place place(const QString& name, const std::optional<QString>& note,
                                std::optional<qint64> folder, bool main) const;

    AppModel& model_;
    ViewEnv env_;
    QLabel* fileLine_;
    DestinationRow* mainRow_;
    QLabel* othersHeading_;
    QWidget* others_;
    std::unique_ptr<KeyedRows> otherRows_;
    QLabel* hint_;
    QList<DestinationRow*> rows_;
    QList<SheetButton*> buttons_;
    SheetButton* cancel_;
    SheetButton* import_;
    SheetButton* watch_;
    SheetButton* close_;
};

} // namespace tessarin
