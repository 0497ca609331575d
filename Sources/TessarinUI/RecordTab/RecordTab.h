#pragma once

#include "TessarinUI/Kit/ViewEnv.h"

#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace tessarin {

class AppModel;
class CollectionManagementSection;
class EmbargoSection;
class FindSpotSection;
class FoldingRecordSection;
class LicenseView;
class MetadataForm;
class RecordSection;

// The record of one object in the edit step's side panel: its persistent identifier, the licence
// of its pictures, its find spot, its embargo, its collection management and its record form. It
// reads the catalogue again after every change to a record.
class RecordTab : public QWidget {
    Q_OBJECT
public:
    RecordTab(AppModel& model, qint64 id, const ViewEnv& env, QWidget* parent = nullptr);

    // Reads everything again.
    void refresh();
    static QString collectionManagementKey() { return QStringLiteral("recordCollectionManagementOpen"); }

    LicenseView* license() const { return license_; }
    MetadataForm* form() const { return form_; }
    EmbargoSection* embargo() const { return embargo_; }
    FindSpotSection* findSpot() const { return findSpot_; }
    // Present only while its heading is unfolded.
    CollectionManagementSection* collectionManagement() const { return collectionManagement_; }
    FoldingRecordSection* collectionManagementHeading() const { return folding_; }
    // The headings in their order, as shown.
    QStringList headings() const;
    // The identifier shown; empty without one.
    QString arkText() const;

private:
    void setCollectionManagementOpen(bool open);
    void readArk();

    AppModel& model_;
    qint64 id_;
    ViewEnv env_;
    QVBoxLayout* column_;
    QWidget* arkBlock_;
    QLabel* ark_;
    QLabel* arkHint_;
    LicenseView* license_;
    FindSpotSection* findSpot_;
    EmbargoSection* embargo_;
    FoldingRecordSection* folding_;
    CollectionManagementSection* collectionManagement_ = nullptr;
    MetadataForm* form_;
};

} // namespace tessarin
