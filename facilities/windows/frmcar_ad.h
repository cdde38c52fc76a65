#pragma once

// The editors of the vehicle register: Tfrmcar_ad for a vehicle and
// CarRecordDialog for a record of any kind. OK writes through the register's
// store (the edit right checked again there) and closes; a refused change
// keeps the dialog open with what was typed; 取消 or closing writes nothing.

#include "core/ui/windowparts.h"
#include "facilities/carstore.h"

#include <QDialog>
#include <QHash>
#include <functional>

// "车辆管理": the caption whose rights govern the register and its reminders.
extern const QString kCarCaption;

// The edit right of the register, checked where a change is written:
// "你没有权限访问此功能!" and false without it.
bool CarEditAllowed();
// Runs a change of the register; a refusal or a database failure is shown
// ("执行该操作发生错误,数据保存失败!" and the reason). False when it failed.
bool RunCarChange(const std::function<void()> &change);

class Tfrmcar_ad : public QDialog {
    Q_OBJECT
public:
    // mode "APPEND" adds a vehicle, "EDIT" (either case) changes the one of
    // the issue.
    Tfrmcar_ad(const QString &mode, const QString &caption, qint64 issue, QWidget *parent = nullptr);

    QLineEdit *edtCarNo, *edtCarStyle, *edtLicence, *edtPer1, *edtPer2, *edtUsedDept, *edtOilNo, *edtRemark;
    QPushButton *btnLicence, *btnPer1, *btnPer2;  // "..." 选择人员
    QPushButton *BitBtn1, *BitBtn2;               // 确定, 取消

    // The issue of the vehicle written (the new one after adding).
    qint64 issue() const { return m_issue; }
    void BitBtn1Click();

private:
    bool m_append;
    qint64 m_issue;
};

// The dialog of one kind of record (保险, 年审, 违章, 维修), titled and named
// after its kind.
class CarRecordDialog : public QDialog {
    Q_OBJECT
public:
    // issue 0 adds a record to the vehicle carNo, its date (both dates of an
    // insurance) set to today; else the record of the issue is changed.
    CarRecordDialog(CarRecordKind kind, const QString &caption, const QString &carNo, qint64 issue,
                    QWidget *parent = nullptr);

    CarRecordKind kind() const { return m_kind; }
    // The editor of a field (QLineEdit, QDateEdit or QCheckBox).
    QWidget *editor(const QString &field) const { return m_editors.value(field); }
    QLineEdit *lineEdit(const QString &field) const;
    QDateEdit *dateEdit(const QString &field) const;
    QCheckBox *checkBox(const QString &field) const;
    QPushButton *btnPerson = nullptr;  // violations: "..." beside 违章人
    QPushButton *BitBtn1, *BitBtn2;
    qint64 issue() const { return m_issue; }
    void BitBtn1Click();

private:
    QVariantMap values() const;

    CarRecordKind m_kind;
    QString m_carNo;
    qint64 m_issue;
    QHash<QString, QWidget *> m_editors;
};

// The openers: true when the dialog wrote (its issue in *issue when given).
bool EditCar(const QString &mode, const QString &caption, qint64 issue, QWidget *parent, qint64 *written = nullptr);
bool EditCarRecord(CarRecordKind kind, const QString &mode, const QString &carNo, qint64 issue, QWidget *parent);
