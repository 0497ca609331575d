#pragma once

#include "TessarinCatalog/ObjectFacts/ObjectDetails.h"
#include "TessarinCore/Text/Describe.h"
#include "TessarinUI/Kit/NextTurn.h"
#include "TessarinUI/Kit/ViewEnv.h"
#include "TessarinUI/Model/BackgroundJob.h"

#include <QWidget>
#include <functional>

class QVBoxLayout;

namespace tessarin {

class AppModel;
class InWordsPanel;
struct PrintSize;

// The Info tab of the edit panel: the object in plain words, what a master photograph should be and
// how this one stands, the capture principles, its standing in the web archive, its size on paper at
// a chosen resolution, its sharpness and its assessment.
class EditInfoTab : public QWidget {
public:
    EditInfoTab(AppModel& model, qint64 objectId, const ObjectDetails& details, bool isMetric,
                const ViewEnv& env, QWidget* parent = nullptr);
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

private:
    SpokenKey currentKey() const;
    void describe();
    void showWords();
    void refreshArchive();
    void rebuild(QWidget* block, const std::function<void(QVBoxLayout*)>& fill);
    void addChecklist(QVBoxLayout* into);
    void addArchive(QVBoxLayout* into);
    void addPrintable(QVBoxLayout* into);
    AppModel& model_;
    qint64 id_;
    ObjectDetails details_;
    bool isMetric_;
    ViewEnv env_;
    QVBoxLayout* column_;
    InWordsPanel* words_ = nullptr;
    QWidget* checklist_;
    QWidget* archive_;
    QWidget* printable_;
    // The writes to this object's record, measurements and pictures seen so far.
    qint64 writes_ = 0;
    std::optional<SpokenKey> spokenKey_;
    std::optional<ObjectDescription> spoken_;
    BackgroundJob describing_;
    NextTurn refreshSoon_{this, [this] { refresh(); }};
    NextTurn archiveSoon_{this, [this] { refreshArchive(); }};
};

} // namespace tessarin
