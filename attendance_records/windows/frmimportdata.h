#pragma once

#include "attendance_records/punchimport.h"
#include "core/dmsys.h"
#include "core/ui/windowparts.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QStringList>
#include <functional>

// 导入采集文件: reads the chosen punch files in the layout of gatherformat
// and lists the import's progress lines. 开始导入 and 文件格式... write, so
// they need the edit right of the window.
class TFrmImportData : public QDialog {
    Q_OBJECT
public:
    explicit TFrmImportData(QWidget *parent = nullptr);

    // The open dialog's filters by layout.
    static const QString kChenfengFilter;
    static const QString kFingerFilter;
    static const QString kCardFilter;

    QListWidget *ListBox1;     // the progress lines
    QComboBox *cbMacStyle;     // 考勤机类型：
    QPushButton *btnImport;    // 开始导入
    QPushButton *btnFormat;    // 文件格式...
    QPushButton *btnClear;     // 清除显示
    QPushButton *btnExit;      // 退出
    QLabel *lblStatus;         // 状态: 等待导入
    QProgressBar *ProgressBar1;
    QLabel *lblRows;           // 行数： (spreadsheets of more than one data row)

    // Chooses the files to import (multi-select); a test puts its files here.
    using FileChooser = std::function<QStringList(QWidget *parent, const QString &title, const QString &filter)>;
    FileChooser chooseFiles;
    // Opens the format dialog (ShowGatherFormat by default).
    std::function<void(QWidget *parent)> showFormat;

    // The results of the last 开始导入.
    const QList<PunchImport::FileResult> &lastResults() const { return m_results; }

    void btnImportClick();
    void btnFormatClick();
    void btnClearClick();

    void done(int result) override;

private:
    void postMacStyle();
    void addLine(const QString &line);
    void showProgress(int done, int total, bool finger);
    void keepAnswering();
    void showPending();
    void setBusy(bool busy);

    WindowRights m_rights;
    QString m_postedMacStyle;
    QList<PunchImport::FileResult> m_results;
    bool m_busy = false;
    // A file of many lines is shown a batch at a time: lines and progress
    // gathered since the window last drew them.
    QStringList m_pendingLines;
    QString m_pendingStatus;
    int m_done = 0;
    int m_total = 0;
    bool m_finger = false;
    QElapsedTimer m_sinceShown;
};

// 考勤处理 > 导入采集文件: shows the window modally.
void ShowImportData(QWidget *parent = nullptr);
