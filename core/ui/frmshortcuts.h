#pragma once

#include "core/dmsys.h"
#include "core/menurights.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

// "快捷键设置": every menu item with its shortcut. Closing the window after
// a change rewrites shortcuts as a whole (with the edit right, read again
// there) and gives the menu its shortcuts at once, cleared ones included;
// closing without a change writes nothing.
class TFrmShortCuts : public QDialog {
    Q_OBJECT
public:
    explicit TFrmShortCuts(QWidget *parent = nullptr);

    QTableWidget *DBGrid1;  // 菜单名 快捷键
    QPushButton *F3BTN;     // F3设置快捷键
    QPushButton *F4BTN;     // F4清除快捷键
    QPushButton *ESCBTN;    // ESC退出

    const QList<ShortcutRow> &rows() const { return m_rows; }
    int currentRow() const;
    void setCurrentRow(int row);

    void F3BTNClick();
    void F4BTNClick();
    void ESCBTNClick();
    void done(int r) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showRow(int row);

    QList<ShortcutRow> m_rows;
    QList<ShortcutRow> m_loaded;  // as read when the window opened
    WindowRights m_rights;
    bool m_saved = false;
};

// "快捷键设置维护": one item's shortcut, picked from the list or typed.
class TFrmShortCuts_ad : public QDialog {
    Q_OBJECT
public:
    explicit TFrmShortCuts_ad(const ShortcutRow &row, QWidget *parent = nullptr);

    QLineEdit *edtMenuText;  // 菜单名：
    QComboBox *cbxShortCut;  // 快捷键：
    QPushButton *BitBtn1;    // 确定
    QPushButton *BitBtn2;    // 取消

    QString shortcut() const;
    void BitBtn1Click();

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

void OpenShortCuts();
