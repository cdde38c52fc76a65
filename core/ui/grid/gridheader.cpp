/*
 * Draws the grid's column titles in one or two lines, depending on the columns of the model.
 * Nothing is cached: each size or paint request reads the columns again, so a changed column set
 * shows at the next one. In the two-line form a grouped section is split, with the group heading
 * in the upper half and its title below. bandOf() finds the group, bandRect() its place, and
 * paintSection() draws both parts.
 */
#include "core/ui/grid/gridheader.h"
#include "core/grid/gridmodel.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionHeader>

GridHeaderView::GridHeaderView(QWidget *parent) : QHeaderView(Qt::Horizontal, parent) {}

GridModel *GridHeaderView::gridModel() const
{
    // Null for no model or one of another class; columns() is then empty.
    return qobject_cast<GridModel *>(model());
}

QList<GridColumn> GridHeaderView::columns() const
{
    const GridModel *m = gridModel();
    return m ? m->columns() : QList<GridColumn>();
}

bool GridHeaderView::isTwoLines() const
{
    return GridTitlesTwoLines(columns());
}

QString GridHeaderView::sectionTitle(int logicalIndex) const
{
    const QList<GridColumn> cols = columns();
    if (logicalIndex < 0 || logicalIndex >= cols.size())
        return QString();
    const GridColumn &c = cols.at(logicalIndex);
    // under a heading the title has the lower line only
    if (!c.group.trimmed().isEmpty())
        return GridTitleOneLine(c.title);
    return GridTitleLines(c.title).join(u'\n');
}

// Both ends of a band belong to it. The -1 returned for no band is what bandRect() tests.
GridColumnBand GridHeaderView::bandOf(int logicalIndex) const
{
    for (const GridColumnBand &b : GridColumnBands(columns()))
        if (logicalIndex >= b.first && logicalIndex <= b.last)
            return b;
    return {-1, -1, QString()};
}

QString GridHeaderView::bandTitle(int logicalIndex) const
{
    return bandOf(logicalIndex).group;
}

QRect GridHeaderView::bandRect(int logicalIndex) const
{
    const GridColumnBand band = bandOf(logicalIndex);
    if (band.first < 0)
        return QRect();
    // the band's sections stay in column order (the grid undoes moves);
    // hidden ones (the frozen view's) take no room
    int left = -1, right = -1;
    for (int c = band.first; c <= band.last; ++c) {
        if (isSectionHidden(c))
            continue;
        const int x = sectionViewportPosition(c);
        if (left < 0 || x < left)
            left = x;
        right = qMax(right, x + sectionSize(c));
    }
    if (left < 0)
        return QRect();
    // right lies just past the last section, so the difference is the width. Sections at 100 and
    // 160, 60 and 40 wide, give a band from 100 that is 100 wide; in a header 48 high it takes the
    // upper 24.
    return QRect(left, 0, right - left, height() / 2);
}

int GridHeaderView::lineHeight() const
{
    // one line of a section as the style draws it, margins included
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    opt.text = QStringLiteral("X");
    const QSize text(fontMetrics().horizontalAdvance(opt.text), fontMetrics().height());
    return style()->sizeFromContents(QStyle::CT_HeaderSection, &opt, text, this).height();
}

// All sections get the same height in the two-line form, whether or not they have a group: with
// lines of 24 that is 48.
QSize GridHeaderView::sectionSizeFromContents(int logicalIndex) const
{
    QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
    if (isTwoLines())
        size.setHeight(2 * lineHeight());
    return size;
}

QSize GridHeaderView::sizeHint() const
{
    QSize size = QHeaderView::sizeHint();
    // the model's own header texts may run to more lines: the height is ours
    if (isTwoLines()) {
        size.setHeight(2 * lineHeight());
        return size;
    }
    // the base keeps the height it found last, maybe of two lines
    int height = 0;
    // Takes the tallest section on display. If all are hidden, the height of the base class stays.
    for (int i = 0; i < count(); ++i)
        if (!isSectionHidden(i))
            height = qMax(height, sectionSizeFromContents(i).height());
    if (height > 0)
        size.setHeight(height);
    return size;
}

void GridHeaderView::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    if (!rect.isValid())
        return;
    if (!isTwoLines()) {
        QHeaderView::paintSection(painter, rect, logicalIndex);
        return;
    }
    const QRect band = bandRect(logicalIndex);
    QRect titleRect = rect;
    // The title moves below the heading; a section without a group keeps its full height.
    if (!band.isEmpty())
        titleRect.setTop(rect.top() + band.height());

    QStyleOptionHeader opt;
    // This fills in the section's state and sort arrow but also its own text and alignment, so the
    // changes must come after it.
    initStyleOptionForIndex(&opt, logicalIndex);
    opt.rect = titleRect;
    opt.text = sectionTitle(logicalIndex);
    opt.textAlignment = Qt::AlignCenter;
    painter->save();
    style()->drawControl(QStyle::CE_Header, &opt, painter, this);
    painter->restore();

    if (band.isEmpty())
        return;
    // the heading is drawn whole across the band; each section shows its part
    QStyleOptionHeader head;
    initStyleOption(&head);
    head.rect = band;
    head.text = bandTitle(logicalIndex);
    head.textAlignment = Qt::AlignCenter;
    head.section = bandOf(logicalIndex).first;
    head.position = QStyleOptionHeader::Middle;
    head.sortIndicator = QStyleOptionHeader::None;
    head.state = QStyle::State_Enabled | QStyle::State_Horizontal | QStyle::State_Raised;
    painter->save();
    // Every section of the band draws the same full heading, clipped to its own width, so the
    // pieces join into one centred text even when only one section is repainted. IntersectClip
    // keeps the clip already set on the painter, and restore() removes this one.
    painter->setClipRect(QRect(rect.left(), rect.top(), rect.width(), band.height()), Qt::IntersectClip);
    style()->drawControl(QStyle::CE_Header, &head, painter, this);
    painter->restore();
}
