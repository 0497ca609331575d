#pragma once

#include "TessarinCatalog/ObjectFacts/RecordFacts.h"
#include "TessarinUI/Kit/ViewEnv.h"
#include "TessarinUI/Model/BackgroundJob.h"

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
// of its pictures, its find spot, its embargo, its collection management and its record form. A
// write to the object's record or name, or to the installed themes, has the tab read what it shows
// again in one call on the tabs' own lane; each section then sets what changed in place. The first
// read runs off the window's thread too: the sections are made when it arrives.
class RecordTab : public QWidget {
    Q_OBJECT
public:
    RecordTab(AppModel& model, qint64 id, const ViewEnv& env, QWidget* parent = nullptr);

    // Reads everything again, now.
    void refresh();
    void showFacts(const RecordFacts& facts);
    static QString collectionManagementKey() { return QStringLiteral("recordCollectionManagementOpen"); }

    // The sections: null until the first read has arrived.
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
    void showCollectionManagement();
    void follow();
    // One read of the shown object's record on the tabs' own lane, a newer read dropping an older one.
    void readLater();

    AppModel& model_;
    qint64 id_;
    ViewEnv env_;
    QVBoxLayout* column_;
    QWidget* arkBlock_;
    QLabel* ark_;
    QLabel* arkHint_;
    RecordSection* licenseHeading_;
    RecordSection* findSpotHeading_;
    RecordSection* embargoHeading_;
    RecordSection* formHeading_;
    FoldingRecordSection* folding_;
    // Made from the first read; until then only the headings show.
    LicenseView* license_ = nullptr;
    FindSpotSection* findSpot_ = nullptr;
    EmbargoSection* embargo_ = nullptr;
    CollectionManagementSection* collectionManagement_ = nullptr;
    MetadataForm* form_ = nullptr;
    BackgroundJob reading_;
    // What the sections show now; the collection management unfolded later starts from it.
};

} // namespace tessarin
