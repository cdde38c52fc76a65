#pragma once

// What the lists of a person's defaults (默认班次, 默认休息) and their editors
// (默认班次维护, 默认休息维护) share.
//
// The editors: the fields the window gives on top, then 选择人员... when
// adding or the person's 工号/姓名 when changing, and 确定/取消. 确定 saves
// through the defaults store for the one person or for the persons picked in
// this dialog, with the same messages and the same note on approved days
// kept. An editor gives its fields, reads them and says what to save:
//
//     class TFrmXxxDefault_ad : public DefaultEditor {
//         TFrmXxxDefault_ad(...) : DefaultEditor(caption, "FrmXxxDefault_ad", "Xxx维护", empNo, parent)
//         { auto *row = ...; finishLayout(row, empNo, empName); }
//         bool readInput(DefaultsStore &store) override;   // false: a message was shown
//         void save(DefaultsStore &store, const QStringList &persons) override;
//     };
//
// The lists: the live persons of the account with their default, F2设定默认
// opening the editor for picked persons, F3单人更改 for the current person
// and F4删除 clearing the default of the selected persons. A list says what
// it shows, what F4 clears and which editor it opens:
//
//     DefaultListKind listKind() { ...; k.clear = ...; k.edit = ShowXxxDefaultEditor; return k; }
//     TFrmXxxDefault::TFrmXxxDefault(QWidget *parent) : DefaultList(listKind(), parent) {}
//
// scheduling/windows/frmrestdefault.cpp (默认休息) is a whole editor and its
// list built this way: start a new default list from it.

#include "core/ui/personlistframe.h"
#include "core/ui/windowparts.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>

class DefaultsStore;
class QLayout;

class DefaultEditor : public QDialog {
    Q_OBJECT
public:
    // A caption with "修改" changes the given person; any other adds for
    // the persons picked.
    bool editing() const { return m_editing; }
    // The persons 选择人员... picked in this dialog, in the order picked.
    QStringList PickedEmpNos;

    QPushButton *btnSelPerson = nullptr;  // 选择人员... (adding)
    QLabel *LabelPerson = nullptr;        // 工号: ... 姓名: ... (editing)
    QPushButton *BitBtn1 = nullptr;       // 确定
    QPushButton *BitBtn2 = nullptr;       // 取消

    void SelPersonClick();
    void BitBtn1Click();

protected:
    DefaultEditor(const QString &caption, const QString &objectName, const QString &untitled, const QString &empNo,
                  QWidget *parent);
    // The window's fields on top, the rest under them; made after the
    // window's fields so that Enter walks the fields first.
    void finishLayout(QLayout *fields, const QString &empNo, const QString &empName);

    // Reads the fields; false when they were refused (the message shown).
    virtual bool readInput(DefaultsStore &store) = 0;
    // Stores what was read for the persons (one transaction in the store).
    virtual void save(DefaultsStore &store, const QStringList &persons) = 0;

private:
    bool m_editing;
    QString m_empNo;
};

// The person the editor opened on the list's current row changes: its
// number and name ("Edit", any case), none when adding.
struct DefaultEditorPerson {
    bool edit = false;
    QString empNo;
    QString empName;
};
DefaultEditorPerson DefaultEditorTarget(const QString &mode, const PersonListFrame *list);

// Runs the editor modally; the list is read again when it saved. True when
// it saved.
bool RunDefaultEditor(DefaultEditor &editor, PersonListFrame *list);

// What a list of defaults is made of.
struct DefaultListKind {
    QString caption;   // 默认班次
    QString formName;  // FrmTeamDefault: the grid layout is saved under it
    QList<GridColumn> columns;
    bool doubleClickRunsF3 = true;
    QString clearedWhat;  // F4删除's question: "的默认班次"
    // F4删除 for the persons, in one transaction of the store
    std::function<void(DefaultsStore &store, const QStringList &persons)> clear;
    // The editor in mode "Append" (any case) for picked persons or "Edit" on
    // the list's current person, titled caption; true when it saved.
    std::function<bool(const QString &mode, const QString &caption, PersonListFrame *list)> edit;
};

class DefaultList : public PersonListFrame {
    Q_OBJECT
protected:
    DefaultList(const DefaultListKind &kind, QWidget *parent);

    void f2Command() override;  // F2设定默认
    void f3Command() override;  // F3单人更改
    void f4Command() override;  // F4删除

private:
    DefaultListKind m_kind;
};
