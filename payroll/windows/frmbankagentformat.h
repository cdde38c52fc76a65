#pragma once

// 代发格式设置: the record line of one bank's salary file, edited in memory
// with a preview of three sample lines, and saved whole on 确定 (the parts
// and the bank's row in one transaction); 取消 leaves the stored format as
// it was. A changed format asks before 取消, Esc or the close box drops it.

#include "core/ui/windowparts.h"
#include "payroll/bankformat.h"

#include <QDialog>

class QTabBar;

class TFrmBankAgentFormat : public QDialog {
    Q_OBJECT
public:
    // canEdit: the edit right of the window it was opened from; without it
    // 确定 writes nothing.
    TFrmBankAgentFormat(const QString &bank, bool canEdit, QWidget *parent = nullptr);

    QSpinBox *sePartCount;       // 部分数
    QComboBox *cbxSeparator;     // 分隔符
    QLineEdit *edOther;          // the separator of 其他
    QTabBar *tabParts;           // 第1部分 .. 第8部分
    QComboBox *cbxContent;       // 内容
    QLineEdit *edOtherText;      // 其他内容
    QLineEdit *edPrefix;         // 前缀
    QLineEdit *edSuffix;         // 后缀
    QComboBox *cbxWidthStyle;    // 实际宽度, 固定宽度
    QSpinBox *seWidth;           // 1..30
    QComboBox *cbxPadSide;       // 前缀, 后缀
    QComboBox *cbxPadChar;       // 空格, 零
    QPlainTextEdit *mmPreview;   // the three sample lines
    QPushButton *btnOk;
    QPushButton *btnCancel;

    // The format as edited so far.
    const Payroll::BankFormat &format() const { return m_format; }
    // The preview's lines for the format as it stands.
    QStringList previewLines() const;

    void OkClick();

private:
    void loadPart(int index);   // the tab's part into the controls
    void storePart();           // the controls into the current tab's part
    void partCountChanged(int count);
    void separatorChanged();
    void showTabs();
    void updatePreview();
    void updateEnabled();

    Payroll::BankFormat m_format;
    bool m_canEdit = false;
    bool m_loading = false;
};

// Opens the format window of the bank modally.
void ShowBankAgentFormat(const QString &bank, bool canEdit, QWidget *parent = nullptr);
