/*
 * Adds find, filter and export buttons to a tool row and runs them on a QTableWidget owned
 * elsewhere. The filter hides rows instead of removing them, and both find and export pass over
 * hidden rows, so they work on what the user sees. The trimmed filter text is kept between calls;
 * code that fills the table again must call reapply() afterwards, as new rows are not tested by
 * themselves.
 */
#include "personnel/windows/patabletools.h"

#include "core/messages.h"
#include "core/ui/formhelpers.h"
#include "platform/spreadsheet/xlsxbook.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTableWidget>

using namespace Qt::StringLiterals;

PaTableTools::PaTableTools(QTableWidget *table, const QString &caption, bool canExport, QHBoxLayout *toolRow,
                           QWidget *owner)
    : QObject(owner), m_table(table), m_caption(caption), m_canExport(canExport)
{
    // before the row's stretch
    const int at = toolRow->count() > 0 && toolRow->itemAt(toolRow->count() - 1)->spacerItem() ? toolRow->count() - 1
                                                                                                  : toolRow->count();
    btnFind = new QPushButton(u"查找"_s, owner);
    btnFilter = new QPushButton(u"筛选"_s, owner);
    btnExport = new QPushButton(u"导出"_s, owner);
    int i = at;
    for (QPushButton *b : {btnFind, btnFilter, btnExport}) {
        // Neither Enter in a dialog nor a click may move the focus away from the table to these
        // buttons.
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        toolRow->insertWidget(i++, b);
    }
    btnExport->setEnabled(canExport);
    connect(btnFind, &QPushButton::clicked, this, [this] { runGuarded([this] { find(); }); });
    connect(btnFilter, &QPushButton::clicked, this, [this] { runGuarded([this] { filter(); }); });
    connect(btnExport, &QPushButton::clicked, this, [this] { runGuarded([this] { exportRows(); }); });
}

bool PaTableTools::rowHolds(int row, const QString &text) const
{
    for (int c = 0; c < m_table->columnCount(); ++c) {
        const QTableWidgetItem *item = m_table->item(row, c);
        if (item && item->text().contains(text, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

void PaTableTools::find()
{
    QString text;
    if (!InputQuery(u"查找"_s, u" 查找内容:"_s, text) || text.trimmed().isEmpty())
        return;
    text = text.trimmed();
    const int rows = m_table->rowCount();
    // With no current row currentRow() is -1 and the search starts at row 0. With 5 rows and row 3
    // current the order is 4, 0, 1, 2, 3, so the current row is tried last. An empty table never
    // enters the loop, so the modulo never sees zero.
    const int from = m_table->currentRow() + 1;
    // from the row after the current one, round to it
    for (int k = 0; k < rows; ++k) {
        const int r = (from + k) % rows;
        if (!m_table->isRowHidden(r) && rowHolds(r, text)) {
            m_table->setCurrentCell(r, qMax(m_table->currentColumn(), 0));
            return;
        }
    }
    Msg::warning(u"没有相匹配的记录!"_s, u"确认"_s);
}

void PaTableTools::filter()
{
    QString text = m_filter;
    if (!InputQuery(u"筛选"_s, u" 筛选内容:"_s, text))
        return;
    // Blank input becomes an empty filter, which shows all rows again; cancelling the query keeps
    // the old filter.
    m_filter = text.trimmed();
    reapply();
}

void PaTableTools::reapply()
{
    for (int r = 0; r < m_table->rowCount(); ++r)
        m_table->setRowHidden(r, !m_filter.isEmpty() && !rowHolds(r, m_filter));
}

void PaTableTools::exportRows()
{
    // The method is public and can be called without the button, so the right is tested here too.
    if (!m_canExport)
        return;
    const QString proposed = m_caption + u".xlsx"_s;
    const QString file = chooseExportFile ? chooseExportFile(m_table->window(), proposed)
                                          : QFileDialog::getSaveFileName(m_table->window(), u"导出"_s, proposed,
                                                                         u"Excel (*.xlsx)"_s);
    if (file.isEmpty())
        return;
    // a book that could not be begun writes nothing and says why at its close
    XlsxBook book(file, m_caption);
    for (int c = 0; c < m_table->columnCount(); ++c)
        book.writeString(0, c, m_table->horizontalHeaderItem(c) ? m_table->horizontalHeaderItem(c)->text() : QString(),
                         true);
    // Sheet row 0 holds the headings. Only rows written advance the counter: with table row 1 of 0
    // to 2 hidden, rows 0 and 2 land on sheet rows 1 and 2, without a gap.
    int out = 1;
    for (int r = 0; r < m_table->rowCount(); ++r) {
        if (m_table->isRowHidden(r))
            continue;
        for (int c = 0; c < m_table->columnCount(); ++c) {
            const QTableWidgetItem *item = m_table->item(r, c);
            book.writeString(out, c, item ? item->text() : QString());
        }
        ++out;
    }
    QString error;
    if (!book.close(&error))
        Msg::error(error);
}
