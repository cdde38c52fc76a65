#pragma once

// 班次设定: the list of the account's shifts, where shifts are added,
// changed, deleted, copied and printed.

#include "core/dmsys.h"
#include "core/ui/windowparts.h"
#include "scheduling/windows/codelist.h"

#include <QWidget>
#include <functional>

class CodeList;
struct ShiftRecord;
namespace Report {
struct Document;
}

class TFrmTeam : public QWidget, public ListWindowParts, public CodeListKeys {
    Q_OBJECT
public:
    explicit TFrmTeam(QWidget *parent = nullptr);
    ~TFrmTeam() override;

    QPushButton *btnCopy;    // F5复制
    QPushButton *btnPrint;   // F7列印
    QPushButton *btnExport;  // F8导出
    QPushButton *btnFilter;  // F10筛选

    // The grid's section in KGridFormat.ini.
    static QString layoutSection();

    // The current shift's code; "" without rows.
    QString currentCode() const;
    bool locate(const QString &code);
    void refresh();

    void AppendClick();
    void EditClick();
    void DeleteClick();
    void CopyClick();
    void PrintClick();      // F7: the shift report
    void ExportClick();     // F8, 导出
    void FilterClick();     // F10, 筛选
    void PrintGridClick();  // 打印: the print-a-grid window

    // How a laid-out report is shown; the preview dialog by default.
    std::function<void(const Report::Document &)> showReport;

private:
    void openRows();

    CodeList *m_codes;  // the grid, its rights (read once), the keys
};

// Brings the open shift list to the front, or opens it as an MDI child of
// the main window (a window of its own when there is none).
void ShowTeamList();
