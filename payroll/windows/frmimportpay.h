#pragma once

// 导入工资资料: the pay sheet's import of input items from a spreadsheet.
// The clerk picks the field persons are found by, opens a workbook, maps
// its headers to the input items (equal names are mapped at once) and
// imports; the logic is Payroll::PayImport. The map lives in the grid
// itself: no temporary table is needed.

#include "core/ui/windowparts.h"
#include "payroll/payimport.h"
#include "payroll/windows/paysheetcontext.h"

#include <QDialog>
#include <QList>
#include <QStringList>
#include <functional>
#include <memory>

class SheetReader;

class TFrmImportPay : public QDialog {
    Q_OBJECT
public:
    // resigned: the pay sheet shows 离职人员.
    TFrmImportPay(const PaySheetContext &sheet, bool resigned, QWidget *parent = nullptr);
    ~TFrmImportPay() override;

    static const QString kFilter;

    QComboBox *cbxMatch;        // 选择记录匹配字段：
    QPushButton *btnOpen;       // 打开EXCEL文件
    QLabel *lblFile;            // the workbook opened
    QTableWidget *grid;         // 人事项目 / 文件项目
    QProgressBar *ProgressBar1;
    QStatusBar *StatusBar1;     // 状态: 等待导入 / 状态: 导入完成
    QPushButton *btnImport;     // 导入
    QPushButton *btnClose;      // 关闭

    // Chooses the workbook (a file dialog in the program's folder by
    // default); a test puts its file here.
    std::function<QString(QWidget *parent)> chooseFile;

    // The map as the grid shows it, with the headers chosen.
    QList<Payroll::ImportMapRow> map() const;
    // The choices of every row: the headers of the workbook, then "<空白>".
    QStringList choices() const { return m_choices; }
    // Maps the row with that caption to the header (a choice of the list).
    bool chooseHeader(const QString &caption, const QString &header);

    void btnOpenClick();
    void btnImportClick();
    void MatchChanged();
    bool isRunning() const { return m_running; }

    // Closing is refused while an import is under way.
    void reject() override;

private:
    Payroll::ImportMatch match() const;
    void fillGrid(const QList<Payroll::ImportMapRow> &rows);

    PaySheetContext m_sheet;
    bool m_resigned;
    QString m_accountCode;
    QList<Payroll::ImportMapRow> m_map;  // codes and captions; headers live in the grid
    QStringList m_choices;
    std::unique_ptr<SheetReader> m_book;
    bool m_running = false;
};

// Opens 导入工资资料 modally over the pay sheet's pay account.
void ShowImportPay(const PaySheetContext &sheet, bool resigned, QWidget *parent);
