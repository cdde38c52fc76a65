#pragma once

#include <QDialog>

class QGroupBox;
class QPushButton;
class QTableWidget;

// The report picker "选择报表": the saved definitions of one window; the
// chosen name goes to DMSYS->ReportName (empty when nothing was chosen).
class TFrmReportSel : public QDialog {
    Q_OBJECT
public:
    explicit TFrmReportSel(const QString &module, QWidget *parent = nullptr);

    void reload();
    QString chosenName() const;

    QGroupBox *GroupBox1 = nullptr;
    QTableWidget *DBGrid1 = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;
    QPushButton *Button1 = nullptr;  // 删除报表

private:
    void okClick();
    void deleteClick();

    QString m_module;
};

void ShowReportSel(const QString &module);
