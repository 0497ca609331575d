#pragma once

#include "TessarinUI/Kit/Lightbox.h"
#include "TessarinUI/Kit/ViewEnv.h"
#include "TessarinUI/Model/Collections/CollectionPresets.h"

#include <QWidget>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QPushButton;
class QLineEdit;

namespace tessarin {

class AppModel;

// A collection's own metadata and the preset stamped on what is imported into it, in one sheet:
// Save stores both; reading a preset file and applying the preset to the objects already there write
// at once.
class CollectionMetaView : public QWidget {
public:
    CollectionMetaView(AppModel& model, const FolderRef& folder, const ViewEnv& env, LightboxClose close,
                       QWidget* parent = nullptr);

    // The panels the sheet asks through; tests put their own answers in.
    std::function<QString(const QString& proposed)> chooseSavePath;
    std::function<QString()> chooseOpenPath;

    const FieldMap& meta() const { return meta_; }
    void setMeta(const QString& key, const QString& text);
    const std::optional<PresetDraft>& draft() const { return draft_; }
    void setDraft(std::optional<PresetDraft> draft);
    void setDraftName(const QString& name);
    void setDraftField(const QString& key, const QString& text);
    // The preset menu's caption, and its entries' titles.
    QString pickerCaption() const;
    QStringList pickerEntries() const;
    void newPreset();
    void readFromFile();
    void applyToObjects();
    void saveToFile();
    // Stores everything and closes, unless the model refused.
    void save();
    void cancel();

private:
    void buildDraft();
    // Sets the draft's boxes from the draft; none is made again.
    void showDraft();
    void refillPicker();

    AppModel& model_;
    FolderRef folder_;
    ViewEnv env_;
    LightboxClose close_;
    FieldMap meta_;
    std::vector<MetadataPreset> presets_;
    std::optional<PresetDraft> draft_;
    QPushButton* picker_;
    QWidget* draftBox_;
    QLineEdit* draftName_;
    std::vector<std::pair<QString, QLineEdit*>> draftFields_;
};

} // namespace tessarin
