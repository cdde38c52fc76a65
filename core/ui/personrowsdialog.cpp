/*
 * Base for a dialog that lists one person's rows with keys to change them. addRowList and
 * addKeyRow stack their parts under the heading in the order of the calls, and the row and field
 * readers work only after addRowList has set m_grid and m_model. Unmodified F2 to F4 and Esc are
 * passed to the buttons, other keys to QDialog.
 */
#include "core/ui/personrowsdialog.h"

#include "core/grid/gridmodel.h"
#include "core/messages.h"
#include "core/ui/formhelpers.h"
#include "core/ui/grid/datagrid.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

PersonRowsDialog::PersonRowsDialog(const QString &caption, const QString &rightsCaption, const QString &empNo,
                                   const QString &empName, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(caption);
    // Read once here, under a caption that may differ from the title; addKeyRow uses it.
    m_rights = LoadWindowRights(rightsCaption);
    m_main = new QVBoxLayout(this);
    lblHeading = new QLabel(QStringLiteral("工号: ") + empNo.trimmed() + QStringLiteral("    姓名: ") + empName.trimmed(),
                            this);
    m_main->addWidget(lblHeading);
}

DataGrid *PersonRowsDialog::addRowList(GridModel *&model, const QStringList &uniqueKey)
{
    m_grid = new DataGrid(this);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_model = new GridModel(DMSYS->ADOConnection1, this);
    m_model->setUniqueKey(uniqueKey);
    m_grid->setGridModel(m_model);
    m_main->addWidget(m_grid, 1);
    // model is an out parameter for the caller; the dialog stays the owner as parent.
    model = m_model;
    return m_grid;
}

void PersonRowsDialog::addKeyRow(const QString &f2Text)
{
    auto *buttons = new QHBoxLayout;
    F2BTN = new QPushButton(f2Text, this);
    F3BTN = new QPushButton(QStringLiteral("F3更改"), this);
    F4BTN = new QPushButton(QStringLiteral("F4删除"), this);
    EscBTN = new QPushButton(QStringLiteral("ESC退出"), this);
    buttons->addStretch();
    // Push buttons in a QDialog are auto-default, so without this Enter in the list could press
    // one of them; NoFocus keeps the keyboard in the list.
    for (QPushButton *b : {F2BTN, F3BTN, F4BTN, EscBTN}) {
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        buttons->addWidget(b);
    }
    m_main->addLayout(buttons);
    for (QPushButton *b : {F2BTN, F3BTN, F4BTN})
        b->setEnabled(m_rights.edit);

    connect(F3BTN, &QPushButton::clicked, this, guardedSlot(this, &PersonRowsDialog::F3BTNClick));
    connect(F4BTN, &QPushButton::clicked, this, guardedSlot(this, &PersonRowsDialog::F4BTNClick));
    connect(EscBTN, &QPushButton::clicked, this, &QDialog::reject);
}

int PersonRowsDialog::rowCount() const
{
    return m_model->rowCount();
}

// A row of -1, the sign of no current row, yields a null QVariant.
QVariant PersonRowsDialog::valueAt(int row, const QString &field) const
{
    if (row < 0 || row >= rowCount())
        return QVariant();
    return m_model->value(row, m_model->fieldIndex(field, Qt::CaseInsensitive));
}

int PersonRowsDialog::currentRow() const
{
    return m_grid->currentRow();
}

void PersonRowsDialog::keyPressEvent(QKeyEvent *event)
{
    // With any modifier held the buttons are skipped: Shift+F4 does not delete.
    if (event->modifiers() != Qt::NoModifier
        || !PressKeyButton(event, {{Qt::Key_F2, F2BTN}, {Qt::Key_F3, F3BTN}, {Qt::Key_F4, F4BTN},
                                   {Qt::Key_Escape, EscBTN}}))
        QDialog::keyPressEvent(event);
}
