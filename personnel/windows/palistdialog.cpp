#include "personnel/windows/palistdialog.h"
#include "core/grid/gridmodel.h"
#include "core/messages.h"
#include "core/ui/formhelpers.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/grid/gridtoolbar.h"
#include "personnel/appraisal.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

void RunPaCommand(const std::function<void()> &fn)
{
    runGuarded([&fn] {
        try {
            fn();
        } catch (const PaRefused &r) {
            Msg::error(r.message);
        }
    });
}

void ConnectTableNavigation(QTableWidget *table, int column, QPushButton *first, QPushButton *prior,
                            QPushButton *next, QPushButton *last)
{
    const auto move = [table, column](QPushButton *b, std::function<int()> target) {
        QObject::connect(b, &QPushButton::clicked, table, [table, column, target] {
            if (table->rowCount() > 0)
                table->setCurrentCell(qBound(0, target(), table->rowCount() - 1), column);
        });
    };
    move(first, [] { return 0; });
    move(prior, [table] { return table->currentRow() - 1; });
    move(next, [table] { return table->currentRow() + 1; });
    move(last, [table] { return table->rowCount() - 1; });
}

PaListDialog::PaListDialog(const QString &objectName, const QString &caption, const GridToolbarOptions &tools,
                           QWidget *parent)
    : QDialog(parent)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    m_rights = LoadWindowRights(caption);

    m_model = new GridModel(DMSYS->ADOConnection1, this);
    DBGrid1 = new DataGrid(this);
    DBGrid1->setGridModel(m_model);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);

    GridToolbarOptions options = tools;
    options.caption = caption;
    options.canExport = m_rights.exportRows;
    options.canPrint = m_rights.print;
    ToolBar1 = new GridToolbar(DBGrid1, options, this);

    m_commands = new QHBoxLayout;
    ESCBTN = new QPushButton(u"ESC退出"_s, this);
    ESCBTN->setAutoDefault(false);
    ESCBTN->setFocusPolicy(Qt::NoFocus);
    m_main = new QVBoxLayout(this);
    m_main->addWidget(ToolBar1);
    m_main->addWidget(DBGrid1, 1);
    m_main->addLayout(m_commands);
    m_commands->addWidget(ESCBTN);
    m_commands->addStretch();
    connect(ESCBTN, &QPushButton::clicked, this, &QDialog::reject);
    resize(640, 420);
}

QPushButton *PaListDialog::addCommand(int key, const QString &text, bool writes, std::function<void()> fn)
{
    auto *b = new QPushButton(text, this);
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
    // before ESC退出 and the stretch
    m_commands->insertWidget(m_commands->count() - 2, b);
    const bool allowed = !writes || m_rights.edit;
    b->setEnabled(allowed);
    connect(b, &QPushButton::clicked, this, [fn = std::move(fn), allowed] {
        if (allowed)
            RunPaCommand(fn);
    });
    if (key)
        m_keys << std::pair{key, b};
    return b;
}

int PaListDialog::currentRow() const
{
    const int row = DBGrid1->currentRow();
    return row >= 0 && row < m_model->rowCount() ? row : -1;
}

QVariant PaListDialog::currentValue(const QString &field) const
{
    const int row = currentRow();
    return row < 0 ? QVariant() : m_model->value(row, field);
}

void PaListDialog::reopenAt(const QString &field, const QVariant &value)
{
    const int keep = qMax(currentRow(), 0);
    m_model->refresh();
    const int f = m_model->fieldIndex(field);
    for (int r = 0; f >= 0 && r < m_model->rowCount(); ++r) {
        if (m_model->value(r, f).toString() == value.toString()) {
            DBGrid1->setCurrentRow(r);
            return;
        }
    }
    if (m_model->rowCount() > 0)
        DBGrid1->setCurrentRow(qMin(keep, m_model->rowCount() - 1));
}

void PaListDialog::checkHasRecords() const
{
    if (m_model->rowCount() == 0) {
        Msg::error(u"没有记录可操作!"_s);
        throw AbortAction();
    }
}

void PaListDialog::keyPressEvent(QKeyEvent *event)
{
    for (const auto &[key, button] : m_keys) {
        if (event->key() == key && event->modifiers() == Qt::NoModifier) {
            if (button->isEnabled())
                button->click();
            event->accept();
            return;
        }
    }
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}
