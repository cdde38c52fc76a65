/*
 * Shows a GridModel as a table with sortable, movable titles, an overlay view for frozen columns
 * and a painted footer line. The model owns the column order and the widths in characters; drags
 * in the header are written back to it, and applyColumnWidths turns the widths into pixels.
 * Signals of the model lead to onColumnsChanged and onRowsReopened, which restore widths, sort
 * mark and fitted values. The overlay shares the model and the selection, and syncFrozenColumns
 * must follow a change of widths or of the frozen count. Set the model first: setColumns and
 * setCurrentRow do nothing without one.
 */
#include "core/ui/grid/datagrid.h"
#include "core/grid/gridmodel.h"
#include "core/messages.h"
#include "core/ui/grid/gridheader.h"
#include "core/ui/grid/gridtools.h"
#include "database/dberror.h"
#include "kernel/clocktime.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>

namespace {

// pixels a column keeps beside its text, over its width in characters
constexpr int kCellPadding = 8;

}  // namespace

// The footer line under the columns, drawn in step with the title sections.
class GridFooter : public QWidget {
public:
    // between a footer's text and its cell's border
    static constexpr int kTextMargin = 3;

    explicit GridFooter(DataGrid *grid) : QWidget(grid), m_grid(grid) {}

protected:
    // Takes positions and widths from the grid's header, so the cells follow scrolling and
    // resizing without a layout of their own. Columns without a footer text still get their
    // border.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().window());
        GridModel *model = m_grid->gridModel();
        if (!model)
            return;
        QHeaderView *h = m_grid->horizontalHeader();
        for (int c = 0; c < model->columnCount(); ++c) {
            if (h->isSectionHidden(c))
                continue;
            const int x = h->sectionViewportPosition(c);
            // drawRect paints its border one pixel beyond the given size, so the height is cut by
            // one to keep the bottom line inside the widget.
            const QRect cell(x, 0, h->sectionSize(c), height() - 1);
            p.setPen(palette().mid().color());
            p.drawRect(cell);
            const QString text = m_grid->footerText(model->column(c).field);
            if (text.isEmpty())
                continue;
            p.setPen(palette().windowText().color());
            const int align = model->isNumericColumn(c) ? Qt::AlignRight : Qt::AlignLeft;
            p.drawText(cell.adjusted(kTextMargin, 0, -kTextMargin, 0), align | Qt::AlignVCenter,
                       m_grid->shownFooterText(model->column(c).field));
        }
    }

private:
    DataGrid *m_grid;
};

DataGrid::DataGrid(QWidget *parent) : QTableView(parent)
{
    // Comes first, because the settings below belong to the header object and would be lost with a
    // replaced one. titleHeader() also relies on this type.
    setHorizontalHeader(new GridHeaderView(this));
    horizontalHeader()->setSectionsClickable(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(true);
    setWordWrap(false);
    // a cut value shows its "…", numbers included
    setTextElideMode(Qt::ElideRight);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setSortIndicatorShown(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &DataGrid::onTitleClicked);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, &DataGrid::onSectionResized);
    connect(horizontalHeader(), &QHeaderView::sectionMoved, this, &DataGrid::onSectionMoved);

    // A second view of the same model, laid over the left edge of this one. It takes no focus and
    // shows no scroll bars, so the keyboard stays with the main view.
    m_frozen = new QTableView(this);
    // the frozen columns carry the same titles and headings
    m_frozen->setHorizontalHeader(new GridHeaderView(m_frozen));
    m_frozen->horizontalHeader()->setSectionsClickable(true);
    m_frozen->horizontalHeader()->setHighlightSections(false);
    m_frozen->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    m_frozen->setFocusPolicy(Qt::NoFocus);
    m_frozen->verticalHeader()->hide();
    m_frozen->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_frozen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_frozen->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_frozen->setAlternatingRowColors(true);
    m_frozen->setWordWrap(false);
    m_frozen->setTextElideMode(Qt::ElideRight);
    m_frozen->setStyleSheet(QStringLiteral("QTableView { border: none; }"));
    m_frozen->hide();
    // The two vertical scroll bars drive each other. This does not run in circles, because a
    // slider emits valueChanged only when its value really changes.
    connect(m_frozen->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(), &QAbstractSlider::setValue);
    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, m_frozen->verticalScrollBar(), &QAbstractSlider::setValue);
    // Both views number the columns alike, so the same slot serves clicks on frozen titles.
    connect(m_frozen->horizontalHeader(), &QHeaderView::sectionClicked, this, &DataGrid::onTitleClicked);

    m_footer = new GridFooter(this);
    m_footer->hide();
    // The footer is not part of the scrolled viewport and has to be repainted when the columns
    // move sideways.
    connect(horizontalScrollBar(), &QAbstractSlider::valueChanged, m_footer, qOverload<>(&QWidget::update));
}

DataGrid::~DataGrid() = default;

// Swaps the model in both views and then runs the two handlers by hand, since a model that is
// already open will not announce its columns and rows again.
void DataGrid::setGridModel(GridModel *model)
{
    // Without this, a replaced model would go on calling this grid's slots.
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    setModel(model);
    m_frozen->setModel(model);
    // Must follow both setModel calls, as setModel gives a view a new selection model. Sharing one
    // makes selected rows and the current cell agree in both views.
    m_frozen->setSelectionModel(selectionModel());
    m_frozen->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
    if (model) {
        connect(model, &GridModel::rowsReopened, this, &DataGrid::onRowsReopened);
        connect(model, &GridModel::columnsChanged, this, &DataGrid::onColumnsChanged);
        // shown after the painting that read the page, not inside it
        connect(model, &GridModel::pageReadFailed, this, [](const QString &reason) {
            Msg::error(kPageReadFailedMessage + reason);
        }, Qt::QueuedConnection);
        // Connected anew for the new model, because the selection model was replaced with it.
        // Listeners get -1 when no row is current.
        connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this](const QModelIndex &current) { Q_EMIT currentRowChanged(current.isValid() ? current.row() : -1); });
    }
    onColumnsChanged();
    onRowsReopened();
}

QList<GridColumn> DataGrid::columns() const
{
    return m_model ? m_model->columns() : QList<GridColumn>();
}

void DataGrid::keyPressEvent(QKeyEvent *event)
{
    // the view copies the current cell's text: a row the database failed
    // to give would copy as empty
    if (event->matches(QKeySequence::Copy) && m_model && currentIndex().isValid()) {
        try {
            // Throws DbError when the row could not be read; the key is then used up here and the
            // clipboard keeps its content.
            m_model->checkedRow(currentIndex().row());
        } catch (const DbError &e) {
            Msg::error(kCopyFailedMessage + e.reason());
            event->accept();
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

// The columns are stored in the model alone, so a call made before setGridModel has no effect.
void DataGrid::setColumns(const QList<GridColumn> &columns)
{
    if (m_model)
        m_model->setColumns(columns);
}

int DataGrid::columnCountShown() const
{
    return m_model ? m_model->columnCount() : 0;
}

// With a zero 7 pixels wide, 10 characters give 10 * 7 + 8 = 78 pixels.
int DataGrid::charsToPixels(int chars) const
{
    return chars * fontMetrics().horizontalAdvance(QLatin1Char('0')) + kCellPadding;
}

// Rounds to the nearest character and gives at least 1. With a zero 7 pixels wide, 75 pixels give
// (67 + 3) / 7 = 10 and 74 give 9.
int DataGrid::pixelsToChars(int pixels) const
{
    const int cw = qMax(1, fontMetrics().horizontalAdvance(QLatin1Char('0')));
    return qMax(1, (pixels - kCellPadding + cw / 2) / cw);
}

void DataGrid::applyColumnWidths()
{
    if (!m_model)
        return;
    // resizeSection reports back to onSectionResized. The flag keeps these widths from being taken
    // for widths set by the clerk.
    m_applyingWidths = true;
    for (int c = 0; c < m_model->columnCount(); ++c)
        horizontalHeader()->resizeSection(c, charsToPixels(m_model->column(c).width));
    m_applyingWidths = false;
    syncFrozenColumns();
    m_footer->update();
}

void DataGrid::onColumnsChanged()
{
    if (!m_model)
        return;
    // The view keeps the model's column order: undo any visual moves.
    QHeaderView *h = horizontalHeader();
    // Blocked because moveSection would otherwise call onSectionMoved and move the model's columns
    // as well.
    QSignalBlocker block(h);
    for (int c = 0; c < m_model->columnCount(); ++c)
        if (h->visualIndex(c) != c)
            h->moveSection(h->visualIndex(c), c);
    // the titles may have changed between one line and two
    updateGeometries();
    applyColumnWidths();
    // Too large a frozen part is dropped altogether rather than cut down to the columns left.
    if (m_frozenCount > m_model->columnCount())
        setFrozenColumnCount(0);
    updateSortIndicator();
    fitValueWidths();
}

void DataGrid::onRowsReopened()
{
    if (!m_countField.isEmpty() && m_model)
        m_footers.insert(m_countField, recordCountText(m_model->rowCount()));
    // a reset of the model resets the sections: widths and frozen part again
    applyColumnWidths();
    fitValueWidths();
    updateSortIndicator();
    m_footer->update();
}

// Only changes the sorting of the model. Clicks outside the model's columns, or with title sorting
// off, are ignored.
void DataGrid::onTitleClicked(int section)
{
    if (!m_titleSort || !m_model || section < 0 || section >= m_model->columnCount())
        return;
    const QString field = m_model->column(section).field;
    runGuarded([&] { ToggleTitleSort(*m_model, field); });
}

void DataGrid::onSectionResized(int section, int, int newSize)
{
    if (m_applyingWidths || !m_model || section >= m_model->columnCount())
        return;
    // the clerk's width stays, even where a value no longer fits
    m_sizedByClerk.insert(m_model->column(section).field.toLower());
    // The model keeps whole characters. With a zero 7 pixels wide, a drag to 80 pixels is stored
    // as 10 characters, and the next applyColumnWidths sets the section to 78.
    m_model->setColumnWidthChars(section, pixelsToChars(newSize));
    syncFrozenColumns();
    m_footer->update();
}

void DataGrid::onSectionMoved(int, int oldVisual, int newVisual)
{
    if (!m_model)
        return;
    // A dragged title moves the column line itself, so layouts and exports
    // follow the order on screen.
    QHeaderView *h = horizontalHeader();
    {
        // The header's own move is undone silently and then made in the model. Visual and logical
        // positions thus stay equal, which is why the visual numbers can be passed to moveColumn
        // as column numbers.
        QSignalBlocker block(h);
        h->moveSection(newVisual, oldVisual);
    }
    m_model->moveColumn(oldVisual, newVisual);
    applyColumnWidths();
}

void DataGrid::updateSortIndicator()
{
    if (!m_model)
        return;
    QHeaderView *h = horizontalHeader();
    int shown = -1;
    Qt::SortOrder order = Qt::AscendingOrder;
    for (int c = 0; c < m_model->columnCount(); ++c) {
        int image = -1;
        TitleSortGlyph(*m_model, m_model->column(c).field, image);
        // A negative image means the column is not sorted; 1 means ascending and other values
        // descending. If several columns carry an image, the last one gets the mark, as a header
        // can show only one.
        if (image >= 0) {
            shown = c;
            order = image == 1 ? Qt::AscendingOrder : Qt::DescendingOrder;
        }
    }
    h->setSortIndicatorShown(shown >= 0);
    if (shown >= 0)
        h->setSortIndicator(shown, order);
    // The overlay shows the mark only when the sorted column is among the frozen ones.
    m_frozen->horizontalHeader()->setSortIndicatorShown(shown >= 0 && shown < m_frozenCount);
    if (shown >= 0)
        m_frozen->horizontalHeader()->setSortIndicator(shown, order);
}

bool DataGrid::setFrozenColumnCount(int count)
{
    // A refused count leaves the present frozen part as it is. Without a model only 0 is accepted.
    if (count < 0 || (m_model && count > m_model->columnCount()) || (!m_model && count > 0))
        return false;
    m_frozenCount = count;
    syncFrozenColumns();
    return true;
}

void DataGrid::syncFrozenColumns()
{
    if (!m_model || m_frozenCount == 0) {
        m_frozen->hide();
        return;
    }
    for (int c = 0; c < m_model->columnCount(); ++c) {
        // The overlay holds the same columns as the grid, so those behind the frozen part are
        // hidden there. The others copy the grid's widths to cover their counterparts exactly.
        m_frozen->setColumnHidden(c, c >= m_frozenCount);
        if (c < m_frozenCount)
            m_frozen->setColumnWidth(c, columnWidth(c));
    }
    m_frozen->horizontalHeader()->setFixedHeight(horizontalHeader()->height());
    m_frozen->show();
    // Keeps the overlay in front of the viewport, which would otherwise paint over it.
    viewport()->stackUnder(m_frozen);
    updateFrozenGeometry();
}

void DataGrid::updateFrozenGeometry()
{
    if (!m_model || m_frozenCount == 0)
        return;
    int width = 0;
    for (int c = 0; c < m_frozenCount; ++c)
        width += columnWidth(c);
    m_frozen->horizontalHeader()->setFixedHeight(horizontalHeader()->height());
    // Starts to the right of the row header and inside the frame, and reaches over title line and
    // viewport, so titles and rows line up with those beneath.
    m_frozen->setGeometry(verticalHeader()->width() + frameWidth(), frameWidth(), width,
                          viewport()->height() + horizontalHeader()->height());
}

void DataGrid::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    updateFrozenGeometry();
}

void DataGrid::updateGeometries()
{
    QTableView::updateGeometries();
    if (m_footersVisible) {
        const int h = fontMetrics().height() + 6;
        const QMargins m = viewportMargins();
        // The base call above sets the margins for its headers, so the room for the footer is
        // added after it. Setting them only on a difference avoids needless new layouts.
        if (m.bottom() != h)
            setViewportMargins(m.left(), m.top(), m.right(), h);
        const QRect vg = viewport()->geometry();
        // QRect::bottom() is the last row inside the viewport, so the footer starts one pixel
        // below it.
        m_footer->setGeometry(vg.left(), vg.bottom() + 1, vg.width(), h);
        m_footer->show();
    } else {
        m_footer->hide();
    }
    updateFrozenGeometry();
}

QModelIndex DataGrid::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex current = QTableView::moveCursor(cursorAction, modifiers);
    // A target inside the frozen part needs no scrolling, since the overlay shows it at any
    // horizontal position.
    if (m_frozenCount > 0 && cursorAction == MoveLeft && current.column() >= m_frozenCount) {
        // keep the cell that got the cursor out from under the frozen part
        int frozenWidth = 0;
        for (int c = 0; c < m_frozenCount; ++c)
            frozenWidth += columnWidth(c);
        if (visualRect(current).topLeft().x() < frozenWidth) {
            const int newValue = horizontalScrollBar()->value() + visualRect(current).topLeft().x() - frozenWidth;
            horizontalScrollBar()->setValue(newValue);
        }
    }
    return current;
}

void DataGrid::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    if (index.column() >= m_frozenCount || m_frozenCount == 0)
        QTableView::scrollTo(index, hint);
}

int DataGrid::currentRow() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() : -1;
}

void DataGrid::setCurrentRow(int row)
{
    if (!m_model || row < 0 || row >= m_model->rowCount())
        return;
    // Keeps the cursor's column where it can. Without a current cell, -1 becomes 0; column 7 in a
    // grid of five columns becomes 4.
    const int column = qMax(0, currentIndex().column());
    const QModelIndex index = m_model->index(row, qMin(column, qMax(0, m_model->columnCount() - 1)));
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
}

QList<int> DataGrid::selectedRowNumbers() const
{
    QList<int> rows;
    if (!selectionModel())
        return rows;
    for (const QModelIndex &i : selectionModel()->selectedRows())
        rows << i.row();
    // selectedRows promises no order, so the numbers are sorted to give callers the rows from top
    // to bottom.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void DataGrid::setFooterText(const QString &field, const QString &text)
{
    m_footers.insert(field, text);
    // A new footer text may widen a numeric column, but not one the clerk has sized. Field names
    // are lowered for that test because onSectionResized stores them that way.
    if (m_fitValues && m_model && !text.isEmpty() && !m_sizedByClerk.contains(field.toLower())) {
        for (int c = 0; c < m_model->columnCount(); ++c) {
            if (m_model->column(c).field == field && m_model->isNumericColumn(c)
                && widenToFit(c, footerTextWidth(c)))
                applyColumnWidths();
        }
    }
    m_footer->update();
}

QString DataGrid::shownFooterText(const QString &field) const
{
    const QString text = footerText(field);
    if (text.isEmpty() || !m_model)
        return text;
    for (int c = 0; c < m_model->columnCount(); ++c) {
        if (m_model->column(c).field != field)
            continue;
        // A section of 60 pixels leaves 60 - 2 * 3 = 54 for the text, the same margins the painter
        // takes off.
        const int room = horizontalHeader()->sectionSize(c) - 2 * GridFooter::kTextMargin;
        return m_footer->fontMetrics().elidedText(text, textElideMode(), qMax(0, room));
    }
    return text;
}

// Needs a model. An empty text gives 0, which never widens a column; a text of 50 pixels needs 50
// + 6 + 1 = 57.
int DataGrid::footerTextWidth(int column) const
{
    const QString text = footerText(m_model->column(column).field);
    // one pixel spare: the painter places text at fractional widths
    return text.isEmpty() ? 0 : m_footer->fontMetrics().horizontalAdvance(text) + 2 * GridFooter::kTextMargin + 1;
}

int DataGrid::cellPixelsForText(const QString &text) const
{
    // the style's margin on either side of an item's text, the grid line,
    // and one pixel spare
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    // With a focus margin of 2 and the grid lines shown, a text of 40 pixels needs 40 + 6 + 1 + 1
    // = 48.
    return fontMetrics().horizontalAdvance(text) + 2 * margin + (showGrid() ? 1 : 0) + 1;
}

// Forgets the widths set by the clerk either way, so switching it on again fits those columns too.
// Switching it off leaves the present widths alone.
void DataGrid::setFitValueWidths(bool on)
{
    m_fitValues = on;
    m_sizedByClerk.clear();
    fitValueWidths();
}

// Dates count as figures here, though isNumericColumn may say otherwise; fitValueWidths uses both
// tests. Needs a model.
bool DataGrid::holdsFigures(int column) const
{
    const FieldKind kind = m_model->fieldKind(m_model->fieldOfColumn(column));
    return isNumericKind(kind) || kind == FieldKind::Date || kind == FieldKind::DateTime;
}

// Widens columns whose figures, dates or clock texts would be cut, and never narrows one. Only one
// page of rows is measured, so a long table is not read in full.
void DataGrid::fitValueWidths()
{
    if (!m_fitValues || !m_model || !m_model->isOpen())
        return;
    // the rows read for the view: a page from the top row shown
    const int first = qMax(0, rowAt(0));
    // With the first row at 40, a page of 50 and 70 rows in all, rows 40 to 69 are measured. An
    // empty table makes the range empty.
    const int last = qMin(m_model->rowCount(), first + m_model->pageSize());
    bool widened = false;
    for (int c = 0; c < m_model->columnCount(); ++c) {
        if (m_sizedByClerk.contains(m_model->column(c).field.toLower()) || m_model->isBooleanColumn(c))
            continue;
        const bool figures = holdsFigures(c);
        // the row count shows whole under whichever column holds it
        const bool counts = !m_countField.isEmpty() && m_model->column(c).field == m_countField;
        int need = (figures && m_model->isNumericColumn(c)) || counts ? footerTextWidth(c) : 0;
        for (int r = first; r < last; ++r) {
            const QString text = m_model->displayText(r, c);
            // in a text column only clock texts must show whole
            if (text.isEmpty() || (!figures && (IsBlankClock(text) || !IsValidClockText(text))))
                continue;
            need = qMax(need, cellPixelsForText(text));
        }
        // widenToFit stands before the || so that it still runs once an earlier column has been
        // widened.
        widened = widenToFit(c, need) || widened;
    }
    if (widened)
        applyColumnWidths();
}

// Changes only the width in the model; the caller must run applyColumnWidths to bring it to the
// screen.
bool DataGrid::widenToFit(int column, int pixels)
{
    const int chars = m_model->column(column).width;
    if (pixels <= charsToPixels(chars))
        return false;
    const int cw = qMax(1, fontMetrics().horizontalAdvance(QLatin1Char('0')));
    // Rounds up, unlike pixelsToChars. With a zero 7 pixels wide, 80 pixels give (72 + 6) / 7 = 11
    // characters or 85 pixels, where rounding to the nearest would give 78 and cut the text.
    m_model->setColumnWidthChars(column, (pixels - kCellPadding + cw - 1) / cw);
    return true;
}

QString DataGrid::footerText(const QString &field) const
{
    return m_footers.value(field);
}

void DataGrid::setRecordCountFooter(const QString &field)
{
    m_countField = field;
    setFootersVisible(true);
    // Writes the count for the rows already open; later reopenings renew it through the same slot.
    onRowsReopened();
}

void DataGrid::setFootersVisible(bool visible)
{
    m_footersVisible = visible;
    // Gives back the room under the viewport, since updateGeometries adds the bottom margin but
    // does not remove it itself.
    if (!visible)
        setViewportMargins(viewportMargins().left(), viewportMargins().top(), 0, 0);
    updateGeometries();
}

QString DataGrid::recordCountText(int rows)
{
    return QStringLiteral("共有记录: ") + QString::number(rows) + QStringLiteral(" 条");
}

GridHeaderView *DataGrid::titleHeader() const
{
    // The cast holds only as long as the header installed by the constructor is not replaced by
    // another type.
    return static_cast<GridHeaderView *>(horizontalHeader());
}

GridHeaderView *DataGrid::frozenTitleHeader() const
{
    return static_cast<GridHeaderView *>(m_frozen->horizontalHeader());
}
