#pragma once

// What every 核准 / 取消核准 dialog is made of: the person-scope panel, the
// group of 核准 (checked) and 取消核准, and 确定 / 取消; 确定 reads the
// right again, writes through the dialog's store, uses up a hand-picked set
// of persons, closes and says what it did. A dialog keeps what it does
// differently (the rows above the panel, its scope, its store, its messages)
// and builds the rest with build():
//
//     build(QStringLiteral(" 考勤结果确认 "), rows);
//
// attendance_results/windows/frmmonapprove.cpp (月出勤核准) is a whole
// dialog built this way: start a new approval dialog from it.

#include "core/ui/personscopepanel.h"

#include <QDialog>
#include <optional>

class QBoxLayout;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

class TApprovalDialog : public QDialog {
    Q_OBJECT
public:
    // title: the window's caption.
    TApprovalDialog(QWidget *parent, const QString &title);

    TPersonScopePanel *Scope = nullptr;
    QRadioButton *rbApprove = nullptr;   // 核准
    QRadioButton *rbWithdraw = nullptr;  // 取消核准
    QPushButton *btnOk = nullptr;        // 确定
    QPushButton *btnCancel = nullptr;    // 取消

    // Rows changed by the last 确定.
    int written() const { return m_written; }

    void btnOkClick();

protected:
    // How Enter behaves: it walks the fields (确定 is no default button), or
    // it presses the dialog's default button.
    enum class EnterKey { WalksFields, PressesDefault };
    // The dialog under the rows above (null: none): the panel over the
    // persons of rows for 表格选择范围, taking the calling window's person and
    // department, the group resultCaption with 核准 and 取消核准, the keys.
    void build(const QString &resultCaption, TPersonScopePanel::SelectionSource rows, QBoxLayout *above = nullptr,
               EnterKey enter = EnterKey::WalksFields);

    // The right to write, read again at 确定 (the dialog may have stayed
    // open while an administrator took it away); the message is the
    // dialog's own.
    virtual bool mayWrite() = 0;
    // Writes the chosen scope's approval (approve) or its withdrawal; the
    // rows written, or nothing when the store refused (the message shown and
    // the field to mend focused).
    virtual std::optional<int> write(bool approve) = 0;
    // What 确定 says once it wrote.
    virtual QString doneMessage(bool approve) const = 0;

    void keyPressEvent(QKeyEvent *event) override;

private:
    EnterKey m_enter = EnterKey::WalksFields;
    int m_written = 0;
};

// The group of an approval dialog: 核准 (checked) or 取消核准.
QGroupBox *ApprovalChoiceBox(QWidget *parent, const QString &caption, QRadioButton *&approve,
                             QRadioButton *&withdraw);
