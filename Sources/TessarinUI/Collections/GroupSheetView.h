#pragma once

#include "TessarinCatalog/Objects/FragmentGroups.h"
#include "TessarinUI/Kit/Lightbox.h"
#include "TessarinUI/Kit/ViewEnv.h"

#include <QAbstractButton>
#include <QWidget>
#include <map>
#include <memory>

class QLabel;
class QLineEdit;
class QGridLayout;

namespace tessarin {

class AppModel;
class LightboxThumb;
class KeyedRows;
class LightboxChip;
class OncePerTurn;
class SheetButton;

// One of the three ways the sort grid shows a fragment group, as a segment of the sheet's choice.
class GroupModeButton : public QAbstractButton {
public:
    GroupModeButton(const QString& title, const Theme& theme, QWidget* parent = nullptr);
    void setOn(bool on);
    bool isOn() const { return on_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    const Theme& theme_;
    bool on_ = false;
};

// The sheet of the open fragment group: its title and name, every piece with the leading one in
// green (a click hands the lead over, the chip takes a piece out), how the grid shows the group,
// and the group on a canvas or as a collection. It follows the group as the grid is read again.
class GroupSheetView : public QWidget {
public:
    GroupSheetView(AppModel& model, const ViewEnv& env, LightboxClose close, QWidget* parent = nullptr);
    ~GroupSheetView() override;

    QLineEdit* nameField() const { return name_; }
    LightboxThumb* piece(qint64 objectId) const;
    LightboxChip* takeOutChip(qint64 objectId) const;
    GroupModeButton* modeButton(GroupDisplay display) const { return modes_.at(display); }
    SheetButton* canvasButton() const { return canvas_; }
    SheetButton* collectionButton() const { return collection_; }
    SheetButton* closeButton() const { return close_; }
    // The text shown when the group is gone; hidden while it is there.
    QLabel* goneText() const { return gone_; }
    // Shows the group as the model holds it now.
    void refresh();

private:
    void showName(const FragmentGroup& group);
    void fillPieces(const FragmentGroup& group);

    AppModel& model_;
    ViewEnv env_;
    QWidget* body_;
    QLabel* gone_;
    QLabel* title_;
    QLabel* count_;
    QLineEdit* name_;
    qint64 namedGroup_ = 0;
    QWidget* pieces_;
    QGridLayout* piecesGrid_;
    std::unique_ptr<KeyedRows> pieceCells_;
    std::map<GroupDisplay, GroupModeButton*> modes_;
    SheetButton* canvas_;
    SheetButton* collection_;
    SheetButton* close_;
    OncePerTurn* refreshing_;
};

} // namespace tessarin
