#pragma once

#include "TessarinUI/Export/ExportExplanation.h"
#include "TessarinUI/Export/ExportWindowState.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace tessarin {

class AppModel;
class KeyedRows;
class OncePerTurn;
struct ExportFitness;
struct Theme;

// The whole-selection checks of an export: a row per reading (what the pictures are fit for,
// sharpness, formats, resolution, bit depth, metadata, and with the flat-originals setting the three
// standards), each row a few coloured phrases that count the pictures sharing one reading. Hovering
// a phrase lights its pictures in the gallery; a click pins the lighting and explains the phrase; a
// click on a row title explains the row. Under the rows, a button measures the pictures whose level
// still waits for exposure and sharpness.
class ExportSelectionSummary : public QWidget {
    Q_OBJECT
public:
    // One phrase of a row; `id` names its explanation.
    struct Part {
        QString id;
        QString words;
        std::set<qint64> ids;
        QColor color;
        bool operator==(const Part&) const = default;
    };
    struct Row {
        QString title;
        std::vector<Part> parts;
        bool operator==(const Row&) const = default;
    };
    // The window's two lightings, read and written through these.
    struct Lighting {
        std::function<std::optional<ExportLit>()> lit;
        std::function<void(std::optional<ExportLit>)> setLit;
        std::function<std::optional<ExportLit>()> pinned;
        std::function<void(std::optional<ExportLit>)> setPinned;
    };

    static const std::vector<QColor>& formatColors();
    // The rows for the fitness list, in order; the standards rows only with `flatOriginals`.
    static std::vector<Row> rows(const std::vector<ExportFitness>& fitness, bool flatOriginals);
    // The pictures whose level waits for a measurement, in fitness order.
    static std::vector<qint64> measureCandidates(const std::vector<ExportFitness>& fitness);

    // With `showsTitle` the card carries its own step heading.
    ExportSelectionSummary(AppModel& model, qint64 total, std::vector<ExportFitness> fitness, bool reading,
                           Lighting lighting, const Theme& theme, QWidget* parent = nullptr,
                           bool showsTitle = false);
    ~ExportSelectionSummary() override;
    void setInputs(qint64 total, std::vector<ExportFitness> fitness, bool reading);
    // The lightings changed outside: the phrases show them again, easing unless turned off.
    void showLighting();
    // Off for snapshots, so that a picture of the card never catches a phrase half lit.
    void setEased(bool on) { eased_ = on; }
    // How lit a phrase is drawn now: 0 unlit … 1 lit; 0 for an unknown phrase.
    double partLitShare(const QString& id) const;

    // "row:" and a row title, or a phrase's id, while its explanation is open.
    const QString& explaining() const { return explaining_; }
    ExportExplanationPopover* popover() const { return popover_; }
    // For tests and the window: the phrase and title widgets by id and title.
    QWidget* partLabel(const QString& id) const;
    QWidget* rowTitle(const QString& title) const;
    // None while no picture waits for a measurement.
    QWidget* measureButton() const;

    // What a part label does when the pointer enters or leaves it, or it is clicked.
    void hoverPart(const Part& part, bool inside);
    void clickPart(const Part& part);
    void clickTitle(const QString& title);

private:
    void makeBody();
    // Sets the rows, their phrases and the measure button to the fitness, in place.
    void showReadings();
    void openExplanation(QWidget* anchor, const QString& key, const QString& title, const QString& text,
                         const std::optional<QColor>& color);
    void closeExplanation();
    bool flatOriginals() const;

    AppModel& model_;
    const Theme& theme_;
    qint64 total_;
    std::vector<ExportFitness> fitness_;
    bool reading_;
    Lighting lighting_;
    bool eased_ = true;
    QString explaining_;
    QPointer<ExportExplanationPopover> popover_;
    QVBoxLayout* column_ = nullptr;
    QLabel* readingNote_ = nullptr;
    std::unique_ptr<KeyedRows> rows_;
    QWidget* measureRow_ = nullptr;
    QPushButton* measure_ = nullptr;
    QLabel* measuring_ = nullptr;
    OncePerTurn* showSoon_ = nullptr;
};

} // namespace tessarin
