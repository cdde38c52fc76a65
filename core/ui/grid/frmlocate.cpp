/*
 * Searches the grid for a row whose displayed text matches a value and makes that row current. The
 * two buttons differ only in the start row: findFirst() begins at 0, findNext() just after the
 * grid's current row, and both go through findFrom(). That reads the dialog's choices and lets
 * FindGridRow walk the model. The dialog keeps no search position, so moving in the grid between
 * two searches changes where the next one starts.
 */
#include "core/ui/grid/frmlocate.h"
#include "core/grid/gridmodel.h"
#include "core/messages.h"
#include "core/ui/grid/datagrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// Compares the text as the grid displays it, not the raw value. An empty value counts as contained
// in a text, so an Anywhere search for it stops at the first row it tests.
int FindGridRow(const GridModel &model, int field, const QString &value, MatchType match, bool caseSensitive, int fromRow)
{
    // A negative index means the field is unknown to the model; it is reported like a search
    // without a match.
    if (field < 0)
        return -1;
    const Qt::CaseSensitivity cs = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // one pass over the rows in display order rather than page by page
    int found = -1;
    // The callback returns true to go on and false to stop. With fromRow 5 and matches in rows 2
    // and 7, rows 0 to 4 are passed over untested, and row 7 sets found and ends the walk.
    model.forEachRow([&](int row, const QVariantList &values) {
        if (row < fromRow)
            return true;
        const QString text = model.displayText(values.value(field), field);
        bool hit = false;
        switch (match) {
        case MatchType::Exact:
            hit = text.compare(value, cs) == 0;
            break;
        case MatchType::StartsWith:
            hit = text.startsWith(value, cs);
            break;
        case MatchType::EndsWith:
            hit = text.endsWith(value, cs);
            break;
        // Anywhere lands here, and so do the kinds that make no text comparison of their own, such
        // as Range and None.
        default:
            hit = text.contains(value, cs);
            break;
        }
        if (hit)
            found = row;
        return !hit;
    });
    return found;
}

TFrmLocate::TFrmLocate(DataGrid &grid, QWidget *parent) : QDialog(parent), m_grid(grid)
{
    setWindowTitle(QStringLiteral("查找字段值"));
    FieldCombo = new QComboBox(this);
    ValueEdit = new QLineEdit(this);
    ExactRb = new QRadioButton(QStringLiteral("完全匹配[&E]"), this);
    StartRb = new QRadioButton(QStringLiteral("起始部分匹配[&P]"), this);
    AnywhereRb = new QRadioButton(QStringLiteral("任何位置匹配[&A]"), this);
    AnywhereRb->setChecked(true);
    CaseCb = new QCheckBox(QStringLiteral("区分大小写[&C]"), this);
    FirstBtn = new QPushButton(QStringLiteral("第一条[&R]"), this);
    NextBtn = new QPushButton(QStringLiteral("下一条[&N]"), this);
    CloseBtn = new QPushButton(QStringLiteral("关闭"), this);
    FirstBtn->setDefault(true);

    // Each entry shows the column title and carries the field name as its data, which findFrom()
    // looks up. Without a model the list stays empty.
    if (GridModel *m = grid.gridModel())
        for (const GridColumn &c : m->columns())
            FieldCombo->addItem(c.title, c.field);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("字段值[&V]"), ValueEdit);
    form->addRow(QStringLiteral("查询字段[&F]"), FieldCombo);
    auto *how = new QGroupBox(QStringLiteral("查询方式[&S]"), this);
    auto *howLayout = new QVBoxLayout(how);
    for (QWidget *w : std::initializer_list<QWidget *>{ExactRb, StartRb, AnywhereRb, CaseCb})
        howLayout->addWidget(w);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(FirstBtn);
    buttons->addWidget(NextBtn);
    buttons->addWidget(CloseBtn);
    auto *all = new QVBoxLayout(this);
    all->addLayout(form);
    all->addWidget(how);
    all->addLayout(buttons);

    connect(FirstBtn, &QPushButton::clicked, this, [this] { runGuarded([this] { findFirst(); }); });
    connect(NextBtn, &QPushButton::clicked, this, [this] { runGuarded([this] { findNext(); }); });
    connect(CloseBtn, &QPushButton::clicked, this, &QDialog::reject);
}

// Returns false without a message when the grid has no model, and with notFound when no row
// matches. In both cases the grid's current row stays where it was.
bool TFrmLocate::findFrom(int row, const QString &notFound)
{
    GridModel *m = m_grid.gridModel();
    if (!m)
        return false;
    const MatchType match = ExactRb->isChecked() ? MatchType::Exact
                            : StartRb->isChecked() ? MatchType::StartsWith
                                                   : MatchType::Anywhere;
    // The column index is looked up from the field name at each search, so the position in the
    // combo box need not equal it.
    const int found = FindGridRow(*m, m->fieldIndex(FieldCombo->currentData().toString()), ValueEdit->text(), match,
                                  CaseCb->isChecked(), row);
    if (found < 0) {
        Msg::information(notFound);
        return false;
    }
    m_grid.setCurrentRow(found);
    return true;
}

bool TFrmLocate::findFirst()
{
    return findFrom(0, QStringLiteral("未找到匹配的记录"));
}

bool TFrmLocate::findNext()
{
    // Starting one row further keeps the current match from being found again. The search does not
    // wrap: from row 9 of 10 it starts at 10, tests no row and reports that there are no more.
    return findFrom(m_grid.currentRow() + 1, QStringLiteral("已没有匹配的记录"));
}
