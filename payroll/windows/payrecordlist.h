#pragma once

// The list window of the payroll's record tables (salary changes, advances):
// the live rows of one table for every account, a record list with 排序 over
// the table's catalogue fields and, where the table allows it, F4 deleting
// the current record.

#include "core/ui/recordlistwindow.h"

class TFrmPayRecordList : public TRecordListWindow {
    Q_OBJECT
public:
    // The list's own settings; the window's size, the toolbar's buttons and
    // 排序 (over sortTable, none without one) are the payroll lists' own.
    explicit TFrmPayRecordList(RecordListConfig config, QWidget *parent = nullptr);
    ~TFrmPayRecordList() override;

    // F4删除: the current record after a question.
    void F4BTNClick() override;

protected:
    // Reached only with the edit right; the record's store reads it again
    // where it writes. True when the record went.
    virtual bool removeRecord(qint64 issue);
};
