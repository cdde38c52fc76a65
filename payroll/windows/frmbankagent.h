#pragma once

// 银行代发: the bank salary-payment file of the pay sheet's pay account, for
// one bank and the pay item holding the amount, as a GBK text file in the
// bank's format or as a spreadsheet with the same values. The dialog's
// settings are kept for the next time on closing.

#include "core/ui/windowparts.h"
#include "payroll/bankfile.h"

#include <QDialog>
#include <functional>

// What the pay sheet hands over.
struct BankAgentContext {
    QString payAccount;
    bool canEdit = false;    // the pay sheet's edit right: the bank format
    bool canExport = false;  // its export right: the files
    bool resigned = false;   // it shows 离职人员: the file pays those
};

class TFrmBankAgent : public QDialog {
    Q_OBJECT
public:
    explicit TFrmBankAgent(const BankAgentContext &context, QWidget *parent = nullptr);

    QComboBox *cbxBank;         // 代发银行
    QComboBox *cbxAmount;       // 代发金额
    QLineEdit *edTitle;         // 抬头
    QCheckBox *cbHead;          // 是否需要抬头
    QPushButton *btnFormat;     // 代发格式设置...
    QPushButton *btnText;       // 生成文本文件
    QPushButton *btnExcel;      // 生成EXCEL文件
    QPushButton *btnCash;       // 现金已发放... (离职人员)
    QPushButton *btnClose;      // 关闭

    // Asks for the file to write (sheet: the spreadsheet); "" when the
    // clerk cancels. Tests put their own in its place.
    std::function<QString(bool sheet)> chooseFile;
    // Asks, when the month has files of this view already, whether to pay
    // only what is still owed (0) or to replace one of them (its place in
    // the choices); -1 when the clerk cancels. Tests put their own in its
    // place.
    std::function<int(const QStringList &choices)> chooseReplace;

    void FormatClick();
    void TextClick();
    void ExcelClick();
    // 离职人员 paid in cash: records the pay handed out
    void CashClick();

protected:
    void done(int result) override;

private:
    Payroll::BankFileRequest request(Payroll::BankFileKind kind) const;
    // The content to write, or nothing after a message.
    std::optional<Payroll::BankFileContent> build(const Payroll::BankFileRequest &r);
    QString askFile(bool sheet);
    // Settles the month's pending files: on the facts, or on the clerk's
    // word where they do not tell; false after an error.
    bool settlePending();
    // 0: pay what is still owed; a file's id of the view: replace it; none:
    // cancelled.
    std::optional<qint64> askReplace(Payroll::PaidView view);
    void writeFile(Payroll::BankFileKind kind);
    void saveSettings();

    BankAgentContext m_context;
    QString m_accountCode;
};

// Opens the bank file dialog modally.
void ShowBankAgent(const BankAgentContext &context, QWidget *parent = nullptr);

using Payroll::WriteBankSheet;
