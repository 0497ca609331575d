#pragma once

#include "TessarinCatalog/Export/ExportParts.h"
#include "TessarinUI/Kit/ViewEnv.h"

#include <QFrame>
#include <QWidget>
#include <functional>
#include <map>

class QAbstractButton;
class QLabel;
class QVBoxLayout;

namespace tessarin {

class AppModel;
class ExportHover;

// The companions one object takes into an export (its angle views, the other pieces of its fragment
// group, its attachments), each with a tick that leaves it in or out. The ticks write the left-out
// sets of the model's export parts; a kind whose switch is off is listed dimmed.
class ExportPartsList : public QWidget {
    Q_OBJECT
public:
    static constexpr int width = 300;

    ExportPartsList(AppModel& model, ObjectExportParts parts, const QString& filename, bool pulledIn,
                    std::function<void()> close, const ViewEnv& env, QWidget* parent = nullptr);

    // The tick rows in order; each is checkable, checked while its companion goes along.
    QList<QAbstractButton*> rows() const;

protected:
    // Escape closes the list, as its close button does.
    void keyPressEvent(QKeyEvent* event) override;

private:
    enum class Kind { angle, fragment, attachment };
    struct Row {
        Kind kind;
        qint64 id;
        QAbstractButton* widget;
    };
    // The object's companions are fixed for the list: its rows are made once.
    void makeRows();
    // Sets the ticks, their dimming and the kinds' notes to the model's export parts, in place.
    void showChoices();

    AppModel& model_;
    ObjectExportParts parts_;
    QString filename_;
    bool pulledIn_;
    std::function<void()> close_;
    ViewEnv env_;
    // Set while the ticks are being set, so that they write nothing back.
    bool settingChoices_ = false;
    QVBoxLayout* column_ = nullptr;
    std::vector<Row> rows_;
    QLabel* anglesNote_ = nullptr;
    QLabel* fragmentsNote_ = nullptr;
    QLabel* attachmentsNote_ = nullptr;
};

// The floating plate that shows the parts list of the hover's listed object over the window, above
// its thumbnail: it follows the hover object and tells it when the pointer is on the list.
class ExportPartsListPlate : public QFrame {
    Q_OBJECT
public:
    // Where the plate's top-left corner goes for a thumbnail and a plate height, both in the coordinates
    // of the padded steps column `columnWidth` wide: its bottom 4 points above the thumbnail, its leading
    // edge at the thumbnail's middle less 150, no nearer the left than 8 and no further right than the
    // width less 308 (which wins in a narrow column).
    static QPoint placement(const QRect& thumb, int plateHeight, int columnWidth);

    ExportPartsListPlate(ExportPartsList* list, ExportHover& hover, const Theme& theme, QWidget* parent);
    ExportPartsList* list() const { return list_; }

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    ExportPartsList* list_;
    ExportHover& hover_;
    const Theme& theme_;
};

} // namespace tessarin
