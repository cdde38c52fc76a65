#pragma once

#include "core/grid/gridcolumn.h"

#include <QHeaderView>

class GridModel;

// The column titles of a DataGrid. While no title holds "~" and no column
// has a group it is a plain one-line header. Otherwise it is two lines
// high: a "~" title shows in two lines, and adjacent columns of one group
// share a heading across the upper line with their titles under it. Clicks
// and the sort arrow work as in any header.
class GridHeaderView : public QHeaderView {
    Q_OBJECT
public:
    explicit GridHeaderView(QWidget *parent = nullptr);

    // Follows the columns of the GridModel the view shows.
    bool isTwoLines() const;
    // The title as the section shows it, lines joined by "\n".
    QString sectionTitle(int logicalIndex) const;
    // The group heading over a section ("" for none) and the columns it spans.
    QString bandTitle(int logicalIndex) const;
    GridColumnBand bandOf(int logicalIndex) const;  // {-1, -1} for none
    // The heading's rectangle in the viewport (spanning the shown sections
    // of its band), empty for a section without a group.
    QRect bandRect(int logicalIndex) const;

    QSize sizeHint() const override;

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    QSize sectionSizeFromContents(int logicalIndex) const override;

private:
    GridModel *gridModel() const;
    QList<GridColumn> columns() const;
    int lineHeight() const;
};
