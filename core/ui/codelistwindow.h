#pragma once

// The list window of one code list (a code and what belongs to it, one row a
// code, in the order of the codes): the grid of the codes, F2 (add), F3
// (change) and F4 (delete) needing the edit right on every path, ESC, and
// the rows read again after a change, standing on the code saved. Built on
// ListWindow; the list's rows, columns, dialog and delete are the derived
// window's.
//
// payroll/windows/frmpiececodes.cpp (产品资料, 客户档案, 工序资料) is a whole
// code list built this way: start a new one from it.

#include "core/grid/gridcolumn.h"
#include "core/ui/windowparts.h"

#include <QList>
#include <QSize>
#include <QString>
#include <QWidget>
#include <optional>

struct CodeListConfig {
    QString caption;        // "产品资料"
    QString objectName;     // "FrmProducts"
    QString rightsCaption;  // the menu item whose rights the list holds; empty: the caption's
    QString table;          // the codes' table: a change elsewhere reads the rows again
    QString codeColumn;     // the code's column
    QSize size;
    QString addText = QStringLiteral("F2增加");
    bool functionKeys = true;            // false: F2..F4 are buttons only (ESC still answers)
    bool changeOnDoubleClick = false;    // a double click in the grid runs F3
    bool keepPlaceAfterDelete = false;   // after F4: the row at the deleted one's place, else the first
};

class TCodeListWindow : public QWidget, public ListWindowParts {
    Q_OBJECT
public:
    ListWindow *list() const { return m_list; }
    QPushButton *F2BTN;   // F2增加 (addText)
    QPushButton *F3BTN;   // F3更改
    QPushButton *F4BTN;   // F4删除
    QPushButton *ESCBTN;  // ESC退出

    // The code of the current row; empty without one.
    QString currentCode() const;
    // The rows again, standing on the code (else on the first row).
    void requery(const QString &code = QString());
    void F2BTNClick();
    void F3BTNClick();
    void F4BTNClick();

protected:
    // The grid (DBGrid1), its model (dset1) and F2..F4; the derived window
    // adds its own (a toolbar, further keys), then calls finishLayout().
    TCodeListWindow(CodeListConfig config, QWidget *parent);
    // ESC退出 at the end of the key row, the layout and the first rows.
    void finishLayout();
    bool canEdit() const;

    virtual QString listSql() const = 0;
    virtual QList<GridColumn> listColumns() const = 0;
    // The dialog, titled so, over the grid's row (-1 when adding): the code
    // it saved, nullopt when nothing was.
    virtual std::optional<QString> editCode(int row, const QString &title) = 0;
    // F4's question before the code goes.
    virtual bool confirmRemove(const QString &code);
    // Deletes the code, its refusal or failure shown; true when it went.
    virtual bool removeCode(const QString &code) = 0;

    ListWindow *m_list;

private:
    void editRow(bool adding);

    CodeListConfig m_config;
};
