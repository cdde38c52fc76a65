#pragma once

#include "core/dmsys.h"
#include "core/ui/windowparts.h"

#include <QDialog>

// 查看日志: the collection log, the full text of the current entry, and
// 删除日志 (with the edit right of 查看采集日志).
class TFrmViewLog : public QDialog {
    Q_OBJECT
public:
    explicit TFrmViewLog(QWidget *parent = nullptr);

    DataGrid *DBGrid1;
    QPlainTextEdit *Memo1;  // 内容描述:
    QPushButton *btnDelete;  // 删除日志
    QPushButton *btnClose;   // 关闭

    GridModel *model() const { return m_model; }
    void btnDeleteClick();

private:
    void openLog();
    void showContent();
    void orderBy(int column);

    GridModel *m_model;
    WindowRights m_rights;
};

// 查看采集日志(&L): shows the viewer modally.
void ShowViewLog(QWidget *parent = nullptr);
