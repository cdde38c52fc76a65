#pragma once

// What the dialogs that write one person-day of the daily results share
// (改签卡, 超长加班): the person in bold over a form of titled fields, 确定
// and 取消, and the write of 确定: the right read again, the store's refusal
// shown with the field to mend focused, else the dialog closed and the
// approved days the write had to leave told. A dialog makes its fields and
// writes through its store:
//
//     TFrmXxx(...) : PersonDayDialog(QStringLiteral("标题"), accountCode, empNo, empName, mayWrite, parent)
//     { ...the fields...; build({{QStringLiteral("日期:"), edtDate}, ...}); }
//     std::optional<int> write() override
//     { return refusable<XxxRefused>(edtHours, [this] { return XxxStore(...).save(...); }); }
//
// attendance_results/windows/frmexlongot.cpp (超长加班) is a whole dialog
// built this way: start a new person-day dialog from it.

#include "core/messages.h"
#include "core/ui/windowparts.h"

#include <QDialog>
#include <QList>
#include <QPair>
#include <QWidget>
#include <functional>
#include <optional>

class PersonDayDialog : public QDialog {
    Q_OBJECT
public:
    // Asked at 确定: may the clerk still write?
    using MayWrite = std::function<bool()>;

    QLabel *lblPerson;  // 工号: .. 姓名: ..
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;

    void btnOkClick();

protected:
    PersonDayDialog(const QString &title, const QString &accountCode, const QString &empNo, const QString &empName,
                    MayWrite mayWrite, QWidget *parent);

    // Lays the dialog out: the person, a line for each titled field (then
    // under, when given, in the fields' column), 确定 and 取消. Called once,
    // after the fields are made, so that the focus moves through them first.
    void build(const QList<QPair<QString, QWidget *>> &fields, QWidget *under = nullptr);

    // Writes the dialog's person-day: the approved days it had to leave, or
    // nothing when the store refused (the message shown).
    virtual std::optional<int> write() = 0;

    // Runs a store's write; its refusal shows its message and focuses the
    // field to mend.
    template <typename Refused>
    static std::optional<int> refusable(QWidget *field, const std::function<int()> &write)
    {
        try {
            return write();
        } catch (const Refused &e) {
            Msg::error(e.message);
            field->setFocus();
            return std::nullopt;
        }
    }

    const QString &accountCode() const { return m_accountCode; }

private:
    QString m_accountCode;
    MayWrite m_mayWrite;
};
