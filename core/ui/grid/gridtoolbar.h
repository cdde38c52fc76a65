#pragma once

#include "core/grid/gridfilter.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

class DataGrid;
class QAction;
class QHBoxLayout;
class QMenu;
class QToolButton;

// The toolbar's buttons, to name those a window does not have.
enum class GridButton { First, Prior, Next, Last, Refresh, Find, Filter, Sort, Export, Columns, Freeze, Format, Print };

// What a list window tells its toolbar.
struct GridToolbarOptions {
    QString tableName;      // the catalogue table of the grid's columns ("PERSON", "TEAM" ...)
    QString columnGroup;    // 显示's catalogue group: "per", "dom" ...
    QString layoutSection;  // 格式's section in KGridFormat.ini
    QString caption;        // the window's caption; names the print-a-grid definitions
    // The pay sheet's pay account, read when 打印 runs: its items are offered
    // to the print-a-grid columns.
    std::function<QString()> payAccount;
    bool canExport = false;  // the window's RightExport, read when it was created
    bool canPrint = false;   // the window's RightPrint, read when it was created
    bool resignedPersons = false;  // 过滤人员 chooses among resigned persons
    // Commands the window does not have: their buttons are not made (the
    // members stay null) and export and print never run.
    QList<GridButton> leftOut;
};

// The toolbar of the list windows: 头笔 上笔 下笔 末笔 刷新 查找 筛选 排序 导出
// 显示 冻结 格式 打印 over one grid, with the window's export and print rights
// kept on every path. The toolbar owns the window's filter dialog; windows
// hook 刷新 and 筛选 where theirs differ, and may give 筛选 the shared
// drop-down filter menu.
class GridToolbar : public QWidget {
    Q_OBJECT
public:
    GridToolbar(DataGrid *grid, const GridToolbarOptions &options, QWidget *parent = nullptr);
    ~GridToolbar() override;

    // Null for a button the window left out.
    QToolButton *btnFirst, *btnPrior, *btnNext, *btnLast;
    QToolButton *btnRefresh;  // 刷新
    QToolButton *btnFind;     // 查找
    QToolButton *btnFilter;   // 筛选
    QToolButton *btnSort;     // 排序
    QToolButton *btnExport;   // 导出
    QToolButton *btnColumns;  // 显示
    QToolButton *btnFreeze;   // 冻结
    QToolButton *btnFormat;   // 格式
    QToolButton *btnPrint;    // 打印

    // The window's own 刷新 and 筛选; unset, the rows are read again on the
    // current row, and the filter dialog is shown over the grid.
    std::function<void()> onRefresh;
    std::function<void()> onFilter;
    // Runs after a command of the filter menu changed the rows (footers,
    // a filter the window keeps).
    std::function<void()> onFilterChanged;
    // A window that keeps the persons of 过滤人员 itself (so they outlive its
    // requeries) gets them here, and an empty list from 清除过滤; unset, the
    // model keeps them as its key filter.
    std::function<void(const QStringList &persons)> onPersonsFiltered;

    // A window's own command on the toolbar, after 打印.
    QToolButton *addButton(const QString &text);

    // The window's filter dialog.
    GridFilter &filter() { return m_filter; }
    const GridToolbarOptions &options() const { return m_options; }
    // 格式's section: the options' one, else the window's object name.
    QString layoutSection() const;
    bool has(GridButton button) const { return !m_options.leftOut.contains(button); }
    // For a grid that shows another table as the window moves between lists.
    void setTableName(const QString &tableName) { m_options.tableName = tableName; }

    // The commands, each as its button runs it.
    void refresh();
    void showFilter();
    void exportRows();  // only with 导出 and the export right
    void printGrid();   // only with 打印 and the print right

    // The drop-down menu of 筛选: 筛选记录...(&F) | 清除筛选条件(&C)
    // 保存筛选条件(&S) 载入筛选条件(&L) | 过滤人员...(&T) 清除过滤(&R). The two
    // person items come only with a person table (its actual name); they
    // keep the rows of the persons chosen among the table's live persons.
    // 过滤人员's Ctrl+T works anywhere in the window the toolbar is made in.
    QMenu *addFilterMenu(const QString &personTable = QString());
    QMenu *filterMenu() const { return m_filterMenu; }
    QAction *mnuFilterRecords = nullptr;  // 筛选记录...(&F)
    QAction *mnuClearFilter = nullptr;    // 清除筛选条件(&C)
    QAction *mnuSaveFilter = nullptr;     // 保存筛选条件(&S)
    QAction *mnuLoadFilter = nullptr;     // 载入筛选条件(&L)
    QAction *mnuFilterPersons = nullptr;  // 过滤人员...(&T)
    QAction *mnuClearPersons = nullptr;   // 清除过滤(&R)

    void clearFilter();
    void saveFilter();
    void loadFilter();
    void filterPersons();
    void clearPersonFilter();

private:
    void filterChanged();

    QHBoxLayout *m_row;
    DataGrid *m_grid;
    GridToolbarOptions m_options;
    GridFilter m_filter;
    QMenu *m_filterMenu = nullptr;
    QString m_personTable;
};
