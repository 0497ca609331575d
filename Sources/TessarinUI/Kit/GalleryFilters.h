#pragma once

#include "TessarinCatalog/Objects/CardQuery.h"

#include <QWidget>
#include <functional>

namespace tessarin {

struct Theme;

// The colour-label filter of a gallery: a dot per label and one for cards without a label; a click
// sets that filter, a click on the lit dot shows all again.
class LabelFilterDots : public QWidget {
public:
    LabelFilterDots(const Theme& theme, bool isSnapshot, QWidget* parent = nullptr);
    void setFilter(CardQuery::LabelFilter filter);
    std::function<void(CardQuery::LabelFilter)> chosen;
    QRect dotRect(int index) const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    static CardQuery::LabelFilter filterAt(int index);
    const Theme& theme_;
    CardQuery::LabelFilter filter_;
};

// The flag filter of a gallery: a tick for the picked only, a cross stepping through rejected
// only, hiding the rejected, and all.
class GalleryFlagButtons : public QWidget {
public:
    GalleryFlagButtons(const Theme& theme, bool isSnapshot, QWidget* parent = nullptr);
    void setFilter(CardQuery::FlagFilter filter);
    std::function<void(CardQuery::FlagFilter)> chosen;
    static CardQuery::FlagFilter afterTick(CardQuery::FlagFilter now);
    static CardQuery::FlagFilter afterCross(CardQuery::FlagFilter now);
    QRect buttonRect(int index) const { return {index * 26, 0, 24, 22}; }
    QSize sizeHint() const override { return {50, 22}; }

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    const Theme& theme_;
    CardQuery::FlagFilter filter_ = CardQuery::FlagFilter::all;
};

} // namespace tessarin
