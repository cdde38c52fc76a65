#pragma once

// The list window of the payroll's record tables (salary changes, advances):
// the live rows of one table for every account, a record list with 排序 over
// the table's catalogue fields, F2 and F3 opening the records' editor and,
// where the table allows it, F4 deleting the current record.

#include "core/ui/recordlistwindow.h"

// The editor of a record: mode "APPEND" (for the persons picked) or "EDIT"
// (the record issue); true when it stored something.
using PayRecordEditor = bool (*)(QWidget *parent, const QString &mode, const QString &caption, qint64 issue);

// A payroll record list's settings: its names, its table and print
// definitions, the person each record is about (工号 姓名 部门编号 部门名称)
// before the record's own columns, and F6 answering an empty list.
RecordListConfig PayRecordListConfig(const QString &caption, const QString &objectName, const QString &table,
                                     const QString &reportName, const QList<GridColumn> &recordColumns);

class TFrmPayRecordList : public TRecordListWindow {
    Q_OBJECT
public:
    // The list's own settings; the window's size, the toolbar's buttons and
    // 排序 (over sortTable, none without one) are the payroll lists' own.
    TFrmPayRecordList(RecordListConfig config, PayRecordEditor editor, QWidget *parent = nullptr);
    ~TFrmPayRecordList() override;

    // F4删除: the current record after a question.
    void F4BTNClick() override;

protected:
    bool addRows() override;
    bool editRow(qint64 issue) override;
    // Reached only with the edit right; the record's store reads it again
    // where it writes. True when the record went.
    virtual bool removeRecord(qint64 issue);

private:
    PayRecordEditor m_editor;
};
