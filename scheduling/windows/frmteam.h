#pragma once

// 班次设定: the list of the account's shifts, where shifts are added,
// changed, deleted, copied and printed.

#include <QWidget>
#include <functional>

class GridModel;
class QPushButton;
class QTableView;
struct ShiftRecord;
namespace Report {
struct Document;
}

class TFrmTeam : public QWidget {
    Q_OBJECT
public:
    explicit TFrmTeam(QWidget *parent = nullptr);
    ~TFrmTeam() override;

    QTableView *DBGrid1;
    GridModel *dset1;
    QPushButton *btnAppend;   // F2新增
    QPushButton *btnEdit;     // F3更改
    QPushButton *btnDelete;   // F4删除
    QPushButton *btnCopy;     // F5复制
    QPushButton *btnPrint;    // F7列印
    QPushButton *btnExport;   // F8导出
    QPushButton *btnFilter;   // F10筛选
    QPushButton *btnClose;    // ESC退出
    QPushButton *btnFirst, *btnPrior, *btnNext, *btnLast, *btnRefresh;

    // The current shift's code; "" without rows.
    QString currentCode() const;
    bool locate(const QString &code);
    void refresh();

    void AppendClick();
    void EditClick();
    void DeleteClick();
    void CopyClick();
    void PrintClick();

    // How a laid-out report is shown; the preview dialog by default.
    std::function<void(const Report::Document &)> showReport;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void openRows();
    void moveTo(int row);
    bool hasRows() const;
};

// The program's shift list while it is open.
inline TFrmTeam *FrmTeam = nullptr;

// Brings the open shift list to the front, or opens it as an MDI child of
// the main window (a window of its own when there is none).
void ShowTeamList();
