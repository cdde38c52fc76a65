#pragma once

#include "core/ui/windowparts.h"

#include <QDialog>
#include <QStringList>
#include <functional>

// 考勤项目与EXCEL表中项目的对应关系: takes the header names of the
// fingerprint layout from a sample workbook's first row. The three rows
// live in the grid itself; no temporary table is needed.
class TFrmFingerImport : public QDialog {
    Q_OBJECT
public:
    explicit TFrmFingerImport(QWidget *parent = nullptr);

    QPushButton *btnOpen;   // 打开EXCEL文件......
    QTableWidget *grid;     // 人事项目 / 文件项目
    QPushButton *btnOk;
    QPushButton *btnCancel;

    // Chooses the workbook (a file dialog in the program's folder by
    // default); a test puts its file here.
    std::function<QString(QWidget *parent)> chooseFile;

    // The header each row is mapped to: 考勤登记号, 打卡时间, 打卡机号.
    QStringList chosen() const;
    // The choices of the rows: the headers of the file, then "<空白>".
    QStringList choices() const { return m_choices; }

    void btnOpenClick();
    void btnOkClick();

private:
    void fillChoices(const QStringList &headers);

    QStringList m_choices;
};
