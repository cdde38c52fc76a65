#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

// "变量选择": edits a title or footer text; a double click on a variable
// puts it where the caret stands.
class TFrmVarSel : public QDialog {
    Q_OBJECT
public:
    // caret: where the caret starts in the text; -1 puts it at the end.
    TFrmVarSel(const QString &text, int caret = -1, QWidget *parent = nullptr);

    QString text() const;
    // Puts the variable at the caret and leaves the caret behind it.
    void insertVariable(const QString &name);

    QLineEdit *edtText = nullptr;     // 文本：
    QListWidget *lstVars = nullptr;
    QLabel *lblHint = nullptr;        // 说明：
    QLabel *lblExplain = nullptr;     // 变量含义：, read-only
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;

private:
    void showExplanation();
};

// Shows the picker on the text. VarText holds the text at once, so that
// 取消 hands it back unchanged; 确定 puts the edited text there.
void ChooseReportVariable(const QString &text, int caret = -1);
