#pragma once

// 班次复制: a new shift made from the list's current one; a typed code or
// name asks before 取消, Esc or the close box lets it go.

#include "core/ui/windowparts.h"

#include <QDialog>

class TFrmTeamCopy : public QDialog {
    Q_OBJECT
public:
    TFrmTeamCopy(const QString &sourceCode, const QString &sourceName, QWidget *parent = nullptr);

    QLabel *Label1;        // 源班别: code name
    QLabel *Label2;        // the prompt
    QLineEdit *Edit1;      // target code
    QLineEdit *Edit2;      // target name
    QPushButton *BitBtn1;  // 确定
    QPushButton *BitBtn2;  // 取消

    void BitBtn1Click();

private:
    QString m_source;
};
