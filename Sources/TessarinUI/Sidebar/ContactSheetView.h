#pragma once

#include "TessarinCatalog/ContactSheet/ContactSheetLayout.h"
#include "TessarinCatalog/PlaceTree/PlaceTree.h"
#include "TessarinUI/Kit/Lightbox.h"
#include "TessarinUI/Kit/ViewEnv.h"
#include "TessarinUI/Model/BackgroundJob.h"

#include <QTimer>
#include <QWidget>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class QComboBox;
class QGraphicsDropShadowEffect;
class QPushButton;
class QLabel;
class QSlider;

namespace tessarin {

class AppModel;
class CapsuleBar;
class CheckBox;
class PlaceTreeChoices;
class SheetButton;
class StopFlag;
class SymbolButton;

// Opens the contact-sheet dialog for a collection (with its sub-collections) or for a place (with
// every place under it), or tells that there is nothing to put on a sheet.
void presentContactSheetForFolder(AppModel& model, qint64 folderId, const QString& name);
void presentContactSheetForPlace(AppModel& model, qint64 placeId, const QString& name);
// The record fields offered as caption lines: those of the first object's record theme (the
// library's theme without objects), in the schema's order, retired ones left out.
std::vector<ContactSheetField> contactSheetFields(AppModel& model, const std::vector<qint64>& ids);
// "12 objects on the sheet → Box 3-4.pdf", or how many had no picture.
QString contactSheetNotice(int drawn, int count, const QString& fileName);

// How the writing of a sheet ended: the pictures drawn, or the failure's sentence, or the user's stop.
struct ContactSheetOutcome {
    int drawn = 0;
    std::optional<QString> error;
    bool stopped = false;
};
// Tells the user how a writing that was not stopped ended: the notice of contactSheetNotice for the
// `count` objects of the sheet, or the failure.
void contactSheetSaved(AppModel& model, const ContactSheetOutcome& outcome, int count, const QString& path);

// The contact-sheet dialog: paper, columns and rows, the caption lines and the page furniture, a
// live preview page by page, and the PDF written in the background with its progress. Switched to
// the correlation tree, it previews and saves the one-page tree of the places the objects are in.
class ContactSheetView : public QWidget {
public:
    ContactSheetView(AppModel& model, QString name, std::vector<qint64> ids, const ViewEnv& env,
                     LightboxClose close, QWidget* parent = nullptr);
    ~ContactSheetView() override;

    ContactSheetOptions options() const;
    QString summary() const;
    int page() const { return page_; }
    bool isSaving() const { return saving_ != nullptr; }
    QComboBox* paperChoice() const { return paper_; }
    QSlider* acrossSlider() const { return across_; }
    QSlider* downSlider() const { return down_; }
    // The rows chosen for the sheet: fitted to the paper when the dialog opens and when the paper
    // changes, then the user's.
    int rows() const { return rows_; }
    // "Page 2 of 10" while a PDF is written, else empty.
    QString progressText() const;
    // Writes the sheet to `path` in the background and reports to the model when done.
    void saveTo(const QString& path);
    // "sheet" or "tree", stored for the next opening.
    bool isTree() const;
    void setKind(bool tree);
    PlaceTreeOptions treeOptions() const;
    PlaceTreeChoices* treeChoices() const { return treeChoices_; }
    // Writes the correlation tree to `path` in the background, reports to the model and closes.
    void saveTreeTo(const QString& path);
    const std::vector<ContactSheetField>& offeredFields() const { return offered_; }
    // Puts a record field under the pictures or takes it away; the sheet keeps the offered order.
    void setFieldChosen(const QString& fieldKey, bool on);
    void cancel();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool stored(const QString& key, bool fallback) const;
    CheckBox* storedBox(const QString& title, const QString& key, bool fallback);
    void turnPage(int by);
    void refresh();
    void drawPreview();
    void showPreview(QImage image);
    void showSaving(int done, int total);
    void save();

    AppModel& model_;
    QString name_;
    std::vector<qint64> ids_;
    ViewEnv env_;
    LightboxClose close_;
    int rows_ = 0;
    std::vector<ContactSheetField> offered_;
    std::set<QString> chosenFields_;
    int page_ = 0;
    std::shared_ptr<StopFlag> saving_;
    bool treeSaving_ = false;
    std::optional<std::pair<int, int>> savingPages_;
    // What the preview shows: the sheet's options, the tree's while the kind is the tree, the page.
    struct PreviewKey {
        ContactSheetOptions options;
        std::optional<PlaceTreeOptions> tree;
        int page = 0;
        bool operator==(const PreviewKey&) const = default;
    };
    std::optional<PreviewKey> previewKey_;
    BackgroundJob previewJob_;
    BackgroundJob saveJob_;
    QTimer previewDelay_;
    QLabel* title_;
    QLabel* subtitle_;
    QPushButton* sheetKind_;
    QPushButton* treeKind_;
    QWidget* sheetChoices_;
    PlaceTreeChoices* treeChoices_;
    QWidget* paging_;
    QComboBox* paper_;
    QSlider* across_;
    QSlider* down_;
    QLabel* acrossValue_;
    QLabel* downValue_;
    CheckBox* heading_;
    QLabel* tightNote_;
    QWidget* frame_;
    QGraphicsDropShadowEffect* pageShadow_;
    QLabel* preview_;
    QWidget* drawing_;
    SymbolButton* previous_;
    SymbolButton* next_;
    QLabel* pageLine_;
    QLabel* summary_;
    QLabel* onePage_;
    QLabel* progress_;
    CapsuleBar* progressBar_;
    SheetButton* saveButton_;
};

} // namespace tessarin
