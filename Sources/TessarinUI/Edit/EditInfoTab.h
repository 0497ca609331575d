#pragma once

#include "TessarinCatalog/ObjectFacts/ObjectDetails.h"
#include "TessarinCatalog/Pictures/DisplayPictures.h"
#include "TessarinCatalog/Scale/PrintSize.h"
#include "TessarinCore/Text/Describe.h"
#include "TessarinUI/Kit/ViewEnv.h"
#include "TessarinUI/Model/BackgroundJob.h"

#include <QWidget>
#include <map>
#include <memory>

class QAbstractButton;
class QLabel;
class QVBoxLayout;

namespace tessarin {

class AppModel;
class ArchiveCloud;
class InWordsPanel;
class KeyedRows;
class Segmented;
class SheetButton;

// The Info tab of the edit panel: the object in plain words, what a master photograph should be and
// how this one stands, the capture principles, its standing in the web archive, its size on paper at
// a chosen resolution, its sharpness and its assessment. Made once; each block is set in place from
// the facts read off the window's thread.
class EditInfoTab : public QWidget {
public:
    EditInfoTab(AppModel& model, qint64 objectId, const ObjectDetails& details, bool isMetric,
                const ViewEnv& env, QWidget* parent = nullptr);
    ~EditInfoTab() override;
    // Reads the object again and sets what changed.
    void refresh();
    // The checklist and capture-principle rows as "label" texts, in order.
    QStringList checkTexts() const;
    // "210.0 × 148.5 mm".
    static QString sizePair(double first, double second);
    // The lines of the printable section for a print size: label and value.
    static std::vector<std::pair<QString, QString>> printRows(const PrintSize& size);
    // The plain-language description shown, if any: worked out in the background for this object.
    const std::optional<ObjectDescription>& description() const { return spoken_; }

    // What a description depends on: the object and the writes to its record and measurements.
    struct SpokenKey {
        qint64 id = 0;
        qint64 writes = 0;
        // A new outline changes how the object's shape is described.
        std::optional<QString> silhouette;
        bool operator==(const SpokenKey&) const = default;
    };
    // What the shown description was worked out for.
    const std::optional<SpokenKey>& spokenKey() const { return spokenKey_; }

    // What the tab reads of the object's catalogue, in one read.
    struct Facts {
        std::optional<double> scale;
        // The object as it is now; until read, as it was when opened.
        std::optional<ObjectDetails> details;
        bool standardWhite = false;
        std::optional<WhiteCheck> white;
        bool pinsPublic = false;
        // The printable size at each offered resolution.
        std::map<int, std::optional<PrintSize>> prints;
    };

private:
    SpokenKey currentKey() const;
    void describe();
    void showWords();
    void readFacts();
    void showFacts(Facts facts);
    void makeChecklist(QVBoxLayout* into);
    void showChecklist();
    void showMasterFile();
    const ObjectDetails& details() const;
    void makeArchive(QVBoxLayout* into);
    void showArchive();
    void makePrintable(QVBoxLayout* into);
    void showPrintable();
    AppModel& model_;
    qint64 id_;
    ObjectDetails details_;
    bool isMetric_;
    ViewEnv env_;
    QVBoxLayout* column_;
    InWordsPanel* words_ = nullptr;
    QWidget* checklist_ = nullptr;
    QWidget* calibration_ = nullptr;
    QWidget* cropped_ = nullptr;
    QLabel* profileNotice_ = nullptr;
    QLabel* depthNotice_ = nullptr;
    QLabel* uncalibrated_ = nullptr;
    QLabel* note_ = nullptr;
    QWidget* white_ = nullptr;
    std::unique_ptr<KeyedRows> principles_;
    ArchiveCloud* cloud_ = nullptr;
    QLabel* archiveWords_ = nullptr;
    // The theme's colour of the archive's words as they stand.
    QColor Theme::*archiveInk_ = &Theme::muted;
    QLabel* sent_ = nullptr;
    QWidget* archiveActions_ = nullptr;
    SheetButton* sync_ = nullptr;
    QAbstractButton* pinsPublic_ = nullptr;
    QWidget* printable_ = nullptr;
    Segmented* dpi_ = nullptr;
    std::unique_ptr<KeyedRows> printRows_;
    // Set while the widgets are set from the facts, so that their own signals do not write back.
    bool updating_ = false;
    // The writes to this object's record, measurements and pictures seen so far.
    qint64 writes_ = 0;
    std::optional<SpokenKey> spokenKey_;
    std::optional<ObjectDescription> spoken_;
    BackgroundJob describing_;
    std::optional<Facts> facts_;
    BackgroundJob factsRead_;
};

} // namespace tessarin
