#pragma once

#include "TessarinUI/Kit/ViewEnv.h"

#include <QWidget>
#include <functional>
#include <optional>
#include <utility>

class QLabel;

namespace tessarin {

class CommitField;

// A dating as two years: a track from 10000 BCE to this year with the range shaded and two handles
// to drag, and two typed year fields with their eras spelled out below. It stores nothing: every
// change goes to `onChange` as a pair of texts, and the form sets it from what it stored.
class YearSpanView : public QWidget {
public:
    using Change = std::function<void(const QString& from, const QString& to)>;
    using Years = std::pair<std::optional<int>, std::optional<int>>;

    YearSpanView(const QString& from, const QString& to, const QString& labelFrom, const QString& labelTo,
                 Change onChange, const ViewEnv& env, QWidget* parent = nullptr);

    // A year typed as an optional minus and one to five digits, never 0; anything else is no year.
    static std::optional<int> parse(const QString& text);
    // What committing the start (or end) field with `typed` reports, given the stored pair; none
    // when the typed text is no year and not blank.
    static std::optional<std::pair<QString, QString>> commitFrom(const QString& typed, const QString& from,
                                                                 const QString& to);
    static std::optional<std::pair<QString, QString>> commitTo(const QString& typed, const QString& from,
                                                               const QString& to);
    // The fraction of the track where a year lies.
    static double position(int year, int currentYear);
    // The pair after the pointer moved to `t` (a fraction of the track) from `current`.
    static Years dragged(const Years& current, double t, int currentYear);
    static QString yearText(const std::optional<int>& year);

    CommitField* fromField() const { return fromField_; }
    CommitField* toField() const { return toField_; }
    QWidget* track() const;
    // Names the two fields so that a view built again keeps their drafts.
    void setFieldNames(const QString& prefix);
    void setLabels(const QString& labelFrom, const QString& labelTo);
    // The stored pair, shown in place; a field the user is in keeps what is typed.
    void setValues(const QString& from, const QString& to);

private:
    class Track;
    static QString eraText(const QString& stored);
    QString from_;
    QString to_;
    Change onChange_;
    Track* track_;
    CommitField* fromField_;
    CommitField* toField_;
    QLabel* fromEra_;
    QLabel* toEra_;
    QLabel* fromLabel_;
    QLabel* toLabel_;
};

} // namespace tessarin
