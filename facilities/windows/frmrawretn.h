#pragma once

// "归还物品领用记录": the register of returnable goods, with the tree of its
// persons and each person's articles beside the rows. Adding, changing and
// removing need the window's edit right, checked again where the change is
// written; 导出 and 打印 their own rights.

#include "core/ui/windowparts.h"

#include <QPointer>
#include <QWidget>

class ListCommand;

inline const QString kRawRetnCaption = QStringLiteral("归还物品领用记录");

class TFrmRawRetn : public QWidget, public ListWindowParts {
    Q_OBJECT
public:
    explicit TFrmRawRetn(QWidget *parent = nullptr);
    ~TFrmRawRetn() override;

    QTreeWidget *TreeView1;
    QPushButton *F2BTN, *F3BTN, *F4BTN, *F6BTN, *EscBTN;
    QMenu *FindMenu;
    QAction *mnuFindBarcode, *mnuFindIssue;

    // The tree built again from the register, the same node selected when
    // it is still there (else the root).
    void ReloadTree();
    // The rows of the selected node.
    void ShowNodeRows();

    void F2BTNClick();
    void F3BTNClick();
    void F4BTNClick();
    void F6BTNClick();

private:
    void openEditor(const QString &mode, const QString &caption);
    void refresh();

    ListWindow *m_list;
    ListCommand *m_edit = nullptr;
};

// G1: brings the open register to the front, else opens it.
void OpenRawRetnList();
