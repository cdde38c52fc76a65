#pragma once

#include "core/ui/windowparts.h"

#include <QObject>
#include <QString>
#include <functional>

// 查找, 筛选 and 导出 over a plain table of the appraisal windows (template
// lines, score sheets), whose cells are typed in and so are no query grid:
// 查找 moves to the next row holding the text in a cell, 筛选 shows only the
// rows holding it (an empty text shows all) and stays on after the rows are
// read again, 导出 writes the rows shown to an .xlsx file, with the export
// right only.
class PaTableTools : public QObject {
    Q_OBJECT
public:
    PaTableTools(QTableWidget *table, const QString &caption, bool canExport, QHBoxLayout *toolRow,
                 QWidget *owner);

    QPushButton *btnFind, *btnFilter, *btnExport;

    // The file 导出 writes; empty cancels. Tests put their own.
    static inline std::function<QString(QWidget *owner, const QString &proposed)> chooseExportFile;

    void find();
    void filter();
    void exportRows();
    // Applies the filter again after the rows were read anew.
    void reapply();
    QString filterText() const { return m_filter; }

private:
    bool rowHolds(int row, const QString &text) const;

    QTableWidget *m_table;
    QString m_caption;
    bool m_canExport;
    QString m_filter;
};
