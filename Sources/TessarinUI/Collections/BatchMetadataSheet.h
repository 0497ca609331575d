#pragma once

#include "TessarinCore/Metadata/Metadata.h"
#include "TessarinUI/Kit/Lightbox.h"
#include "TessarinUI/Kit/ViewEnv.h"

#include <QUuid>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

namespace tessarin {

class AppModel;
class KeyedRows;
class SheetButton;

// Writes record fields on many objects at once: each row picks a field and a value, and "Apply"
// checks every row, then writes each field on every object as one undo step of its own.
class BatchMetadataSheet : public QWidget {
public:
    struct Row {
        QUuid id = QUuid::createUuid();
        QString key;
        QString value;
        std::optional<QString> error;
    };
    struct Group {
        QString title;
        std::vector<MetadataField> fields;
    };

    BatchMetadataSheet(AppModel& model, std::vector<qint64> ids, const ViewEnv& env, LightboxClose close,
                       QWidget* parent = nullptr);
    ~BatchMetadataSheet() override;

    // The fields on offer: the first object's theme, then the other themes' fields not seen yet,
    // then the library's custom fields.
    std::vector<Group> groups() const;
    std::vector<MetadataField> allFields() const;
    std::optional<MetadataField> fieldOf(const Row& row) const;

    QString title() const;
    const std::vector<Row>& rows() const { return rows_; }
    void chooseField(int row, const QString& key);
    void setValue(int row, const QString& value);
    void addRow();
    void removeRow(int row);
    // Checks every row; writes and closes only when none complains.
    void apply();

protected:
    // Return applies and Escape cancels wherever the focus is in the sheet: the lightbox is no
    // dialog, so no default or cancel button answers them by itself.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void cancel();
    // Sets each row's widgets from the rows, in place; a new row or another field makes its row.
    void showRows();
    QWidget* rowView(const QUuid& id);
    int indexOf(const QUuid& id) const;

    AppModel& model_;
    std::vector<qint64> ids_;
    ViewEnv env_;
    LightboxClose close_;
    std::vector<Row> rows_;
    QWidget* list_;
    std::unique_ptr<KeyedRows> listRows_;
};

} // namespace tessarin
