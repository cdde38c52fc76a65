#pragma once

// 生产通知单: the notices ("通知单:"), the products of the current notice
// ("产品:") and the processes of the current product ("工序:"), each edited
// through its dialog. Every add, change and delete needs RightEdit, asked
// again where a dialog writes.

#include "core/ui/windowparts.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>
#include <optional>
#include <functional>

// One dialog for the three lists: 生产通知单维护, 工程单产品维护, 产品工序维护.
class TFrmJobEdit_ad : public QDialog {
    Q_OBJECT
public:
    enum class Level { Notice, Product, Process };
    // stored: the key of the row changed (empty: adding); values: its
    // columns; jobNo / prdNo: the notice and product the row belongs to.
    TFrmJobEdit_ad(Level level, const QString &jobNo, const QString &prdNo, const QString &stored,
                   const QHash<QString, QString> &values, std::function<bool()> canEdit, QWidget *parent = nullptr);

    QComboBox *cbxCode;  // 客户编号 / 产品编号 / 工序编号: a pick from its list
    QLineEdit *edit(const QString &column) const { return m_edits.value(column); }
    QPushButton *btnOK, *btnCancel;
    QString savedKey() const { return m_saved; }
    void btnOKClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void codeChosen();
    Level m_level;
    QString m_jobNo, m_prdNo, m_stored, m_saved;
    std::function<bool()> m_canEdit;
    QHash<QString, QLineEdit *> m_edits;
};

class TFrmJobForm : public QWidget {
    Q_OBJECT
public:
    explicit TFrmJobForm(QWidget *parent = nullptr);

    ListWindow *list() const { return m_list; }
    DataGrid *DBGrid1, *DBGrid2, *DBGrid3;  // notices, products, processes
    GridModel *dset1, *dset2, *dset3;
    GridToolbar *ToolBar1;
    QPushButton *F2BTN, *F3BTN, *F4BTN, *ESCBTN;                  // the notices
    QPushButton *btnPrdAdd, *btnPrdEdit, *btnPrdDelete;           // 产品: 增加 更改 删除
    QPushButton *btnExtraAdd, *btnExtraEdit, *btnExtraDelete;     // 工序: 增加 更改 删除

    QString currentJob() const;
    QString currentProduct() const;
    QString currentProcess() const;
    void requery(const QString &job = QString());
    void showProducts(const QString &prd = QString(), const QString &extra = QString());
    void showProcesses(const QString &extra = QString());
    void editNotice(bool adding);
    void editProduct(bool adding);
    void editProcess(bool adding);
    void deleteNotice();
    void deleteProduct();
    void deleteProcess();

private:
    bool canEdit() const;
    // A level's dialog over the values; the key it saved, nullopt when
    // cancelled.
    std::optional<QString> runEditor(TFrmJobEdit_ad::Level level, const QString &jobNo, const QString &prdNo,
                                     const QString &stored, const QHash<QString, QString> &values,
                                     const QString &title);
    ListWindow *m_list;
};

// 计件工资 > 生产通知单: the open window to the front, or a new one maximised.
void OpenJobFormList();
TFrmJobForm *JobFormForm();
