#pragma once

#include "core/grid/gridcolumn.h"

#include <QHash>
#include <QSet>
#include <QTableView>

class GridModel;
class GridFooter;
class GridHeaderView;

// The grid of every list window: a table view over a GridModel with column
// widths in characters, a click on a title to sort (with its arrow), titles
// of two lines and group headings (GridHeaderView), frozen columns on the
// left, check boxes for flag columns and a footer line under the columns
// (the row count "共有记录: n 条" among its texts).
// A page of rows the database failed to read (shown with its reason), and
// a copy of a row of such a page (refused with it).
inline const QString kPageReadFailedMessage = QStringLiteral("读取数据时发生错误, 有些记录无法显示!\n");
inline const QString kCopyFailedMessage = QStringLiteral("这一行的数据读取失败, 无法复制!\n");
// An action over chosen rows of which one could not be read: refused whole.
inline const QString kRowsReadFailedMessage = QStringLiteral("有些选中的记录读取失败, 没有执行该操作!\n");

class DataGrid : public QTableView {
    Q_OBJECT
public:
    explicit DataGrid(QWidget *parent = nullptr);
    ~DataGrid() override;

    void setGridModel(GridModel *model);
    GridModel *gridModel() const { return m_model; }

    // Visible columns (the model's column lines).
    QList<GridColumn> columns() const;
    void setColumns(const QList<GridColumn> &columns);
    int columnCountShown() const;

    // Width in characters <-> pixels, by the grid's font.
    int charsToPixels(int chars) const;
    int pixelsToChars(int pixels) const;
    // Applies the model's character widths to the view.
    void applyColumnWidths();

    // Figures are never cut: a column of numbers, dates or clock texts
    // ("T05:02") widens to its widest value among the rows read and its
    // footer. On for the designed widths; LoadGridLayout turns it off when it
    // applies a saved layout, and a column the clerk sizes keeps that width.
    // A value that still does not fit shows elided with "…".
    void setFitValueWidths(bool on);
    bool fitsValueWidths() const { return m_fitValues; }
    // Widens the columns now (after a window set its widths itself).
    void fitValueWidths();
    // The width in pixels a cell needs to show the text whole.
    int cellPixelsForText(const QString &text) const;
    // The footer of the field as its cell shows it: whole, or elided.
    QString shownFooterText(const QString &field) const;

    // The titles over the columns, and those over the frozen columns.
    GridHeaderView *titleHeader() const;
    GridHeaderView *frozenTitleHeader() const;

    // Frozen (fixed) columns on the left; false when the count does not fit.
    bool setFrozenColumnCount(int count);
    int frozenColumnCount() const { return m_frozenCount; }

    // Current row (-1 when none) and the selected rows in order.
    int currentRow() const;
    void setCurrentRow(int row);
    QList<int> selectedRowNumbers() const;

    // Footers under the columns, by field; the row count footer follows the
    // rows after every reopen when a field is given for it.
    void setFooterText(const QString &field, const QString &text);
    QString footerText(const QString &field) const;
    QHash<QString, QString> footerTexts() const { return m_footers; }
    void setRecordCountFooter(const QString &field);
    void setFootersVisible(bool visible);
    bool footersVisible() const { return m_footersVisible; }
    // "共有记录: n 条"
    static QString recordCountText(int rows);

    // Title clicks sort through ToggleTitleSort; a window may turn it off.
    void setTitleSortEnabled(bool on) { m_titleSort = on; }

Q_SIGNALS:
    void currentRowChanged(int row);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void updateGeometries() override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;

private:
    void onTitleClicked(int section);
    void onSectionResized(int section, int oldSize, int newSize);
    void onSectionMoved(int logical, int oldVisual, int newVisual);
    void onRowsReopened();
    void onColumnsChanged();
    void updateSortIndicator();
    void updateFrozenGeometry();
    void syncFrozenColumns();
    bool widenToFit(int column, int pixels);
    bool holdsFigures(int column) const;
    int footerTextWidth(int column) const;

    GridModel *m_model = nullptr;
    QTableView *m_frozen = nullptr;
    GridFooter *m_footer = nullptr;
    int m_frozenCount = 0;
    bool m_titleSort = true;
    bool m_footersVisible = false;
    bool m_applyingWidths = false;
    bool m_fitValues = true;
    QSet<QString> m_sizedByClerk;  // fields whose width the clerk set
    QString m_countField;
    QHash<QString, QString> m_footers;

    friend class GridFooter;
};
