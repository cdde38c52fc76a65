/*
 * A modal dialog lets the user pick one row of a dataset, by moving in the grid or by typing into
 * a search box. The model reads the dataset directly, and its column list turns grid columns into
 * field indexes, which the search and the result use too. The answer travels through the shared
 * frmpubvar: DialogOk tells how the dialog ended and PickedValue holds the search column's value.
 * The show functions give the form its dataset and search column before running it.
 */
#include "core/ui/frmpicklist.h"
#include "core/datahelpers.h"
#include "core/loginstate.h"
#include "core/querydataset.h"
#include "core/ui/formhelpers.h"
#include "kernel/gbk.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

// The dataset's rows as the grid shows them.
class PickListModel : public QAbstractTableModel {
public:
    // The dataset is not owned and has to outlive the model.
    PickListModel(QueryDataSet *ds, const QList<int> &columns, QObject *parent)
        : QAbstractTableModel(parent), m_ds(ds), m_columns(columns)
    {
    }
    int rowCount(const QModelIndex &parent = {}) const override
    {
        // A table has no child rows, so a valid parent gives 0; so does a missing dataset, which
        // keeps data() from being asked for cells.
        return parent.isValid() || !m_ds ? 0 : m_ds->recordCount();
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_columns.size());
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid())
            return QVariant();
        return m_ds->displayText(index.row(), m_columns.at(index.column()));
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole)
            return QVariant();
        if (orientation == Qt::Vertical)
            return section + 1;
        return m_ds->fields().at(m_columns.at(section)).displayLabel;
    }

private:
    QueryDataSet *m_ds;
    QList<int> m_columns;
};

TFrmSelect::TFrmSelect(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("请选择："));
    // Cleared at the start, so closing the window by its close box, which does not pass through
    // cancelClick(), also counts as cancelled.
    frmpubvar.DialogOk = false;

    DBGrid1 = new QTableView(this);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->setDefaultSectionSize(22);

    Label1 = new QLabel(QStringLiteral("搜寻:"), this);
    Edit1 = new QLineEdit(this);
    SetImeMode(Edit1, ImeMode::Close);
    btnOk = new QPushButton(QStringLiteral("确定"), this);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnOk->setAutoDefault(false);
    btnCancel->setAutoDefault(false);

    auto *bar = new QHBoxLayout;
    bar->addWidget(Label1);
    bar->addWidget(Edit1, 1);
    bar->addWidget(btnOk);
    bar->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(bar);
    resize(520, 380);

    // The filter sees keys before the two controls do, which lets arrows typed in the box move the
    // grid and letters typed in the grid reach the box.
    Edit1->installEventFilter(this);
    DBGrid1->installEventFilter(this);
    // textEdited comes from the user's typing and not from setText(), so searchEdited() can
    // rewrite the box without being called again.
    connect(Edit1, &QLineEdit::textEdited, this, &TFrmSelect::searchEdited);
    connect(btnOk, &QPushButton::clicked, this, &TFrmSelect::okClick);
    connect(btnCancel, &QPushButton::clicked, this, &TFrmSelect::cancelClick);
    connect(DBGrid1, &QTableView::doubleClicked, this, &TFrmSelect::okClick);
    ApplyUserIme(this);
}

TFrmSelect::~TFrmSelect() = default;

// Replaces the model and starts on the dataset's own current row. The columns are kept here as
// well because locate(), fitColumns() and okClick() need the field behind a grid column.
void TFrmSelect::setDataSet(QueryDataSet *dataSet, const QList<int> &columns)
{
    m_dataSet = dataSet;
    m_columns = columns;
    delete m_model;
    m_model = new PickListModel(dataSet, columns, this);
    DBGrid1->setModel(m_model);
    if (dataSet && !dataSet->isEmpty())
        selectRow(dataSet->recNo());
}

int TFrmSelect::currentRow() const
{
    const QModelIndex i = DBGrid1->currentIndex();
    return i.isValid() ? i.row() : -1;
}

// A row out of range is ignored, so callers may pass currentRow() + 1 or - 1 unchecked. With no
// current row, Down asks for -1 + 1 = 0, the first row, and Up asks for -2 and does nothing.
void TFrmSelect::selectRow(int row)
{
    if (!m_model || row < 0 || row >= m_model->rowCount())
        return;
    // Stays in the current column so the grid does not scroll sideways; no current column (-1)
    // becomes 0.
    const int column = qMax(0, DBGrid1->currentIndex().column());
    DBGrid1->setCurrentIndex(m_model->index(row, qMin(column, qMax(0, m_model->columnCount() - 1))));
    DBGrid1->selectRow(row);
}

void TFrmSelect::showEvent(QShowEvent *event)
{
    fitColumns();
    QDialog::showEvent(event);
}

void TFrmSelect::fitColumns()
{
    if (!m_dataSet)
        return;
    // the width the texts take in the fonts they show in, never less than
    // seven points a byte: a title or a value is never cut
    const QFontMetrics cells(DBGrid1->font());
    const QFontMetrics titles(DBGrid1->horizontalHeader()->font());
    // Room for both sides of the text: a focus margin of 2 gives 2 * (2 + 1) + 2 = 8 pixels.
    const int cellMargin = 2 * (DBGrid1->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, DBGrid1) + 1) + 2;
    const int titleMargin = 2 * DBGrid1->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, DBGrid1) + 2;
    for (int c = 0; c < m_columns.size(); ++c) {
        const int field = m_columns.at(c);
        const QString title = m_dataSet->fields().at(field).displayLabel;
        qsizetype bytes = gbkLength(title);
        int pixels = titles.horizontalAdvance(title) + titleMargin;
        for (int r = 0; r < m_dataSet->recordCount(); ++r) {
            const QString text = m_dataSet->displayText(r, field);
            bytes = qMax(bytes, gbkLength(text));
            pixels = qMax(pixels, cells.horizontalAdvance(text) + cellMargin);
        }
        // A widest text of two Chinese characters is 4 bytes in GBK, so the floor is 7 * 4 + 5 =
        // 33; if the fonts need 40 pixels, 40 is used.
        DBGrid1->setColumnWidth(c, qMax(int(7 * bytes + 5), pixels));
    }
}

// How a row matches depends on the field's kind: a text has to begin with what is typed, a number
// has to equal it. Typing 12 finds the text 1203, but in an integer field only the value 12. Text
// that is no number converts to 0 and so finds a zero, and an empty search finds the first text
// that is not null.
bool TFrmSelect::locate(const QString &text)
{
    if (!m_dataSet || m_searchColumn < 0 || m_searchColumn >= m_columns.size())
        return false;
    const int field = m_columns.at(m_searchColumn);
    const DataField &f = m_dataSet->fields().at(field);
    const QString typed = text.trimmed();
    for (int r = 0; r < m_dataSet->recordCount(); ++r) {
        const QVariant v = m_dataSet->value(r, field);
        bool match = false;
        switch (f.kind) {
        case FieldKind::Text:
            match = !v.isNull() && v.toString().startsWith(typed, Qt::CaseInsensitive);
            break;
        case FieldKind::Integer:
            match = !v.isNull() && v.toLongLong() == typed.toLongLong();
            break;
        case FieldKind::Number:
            match = !v.isNull() && v.toDouble() == typed.toDouble();
            break;
        default:
            match = m_dataSet->displayText(r, field) == typed;
            break;
        }
        if (match) {
            selectRow(r);
            return true;
        }
    }
    return false;
}

// Shows the typed text in capitals. setText() puts the cursor at the end, so the old position is
// restored for typing in the middle.
void TFrmSelect::searchEdited(const QString &text)
{
    const QString upper = text.toUpper();
    if (upper != text) {
        const int pos = Edit1->cursorPosition();
        Edit1->setText(upper);
        Edit1->setCursorPosition(pos);
    }
    locate(upper);
}

// Returning true ends the key's handling here, so that Enter or Esc does not also reach the
// control or the dialog.
bool TFrmSelect::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        okClick();
        return true;
    }
    if (key->key() == Qt::Key_Escape) {
        cancelClick();
        return true;
    }
    if (watched == Edit1) {
        if (key->key() == Qt::Key_Down) {
            selectRow(currentRow() + 1);
            DBGrid1->setFocus();
            return true;
        }
        if (key->key() == Qt::Key_Up) {
            DBGrid1->setFocus();
            selectRow(currentRow() - 1);
            return true;
        }
    } else if (watched == DBGrid1) {
        if (key->key() == Qt::Key_Backspace) {
            // A whole character, never half of a Chinese one.
            QString t = Edit1->text();
            t.chop(1);
            // setText() starts no search, so the current row stays while characters are taken off.
            Edit1->setText(t);
            return true;
        }
        const QString s = key->text();
        // The range runs from 0 to z in character order, so digits and letters are taken, along
        // with the few signs between them. Arrow keys carry no text and go on to the grid.
        if (s.size() == 1 && s.at(0).unicode() >= u'0' && s.at(0).unicode() <= u'z') {
            Edit1->setText(Edit1->text() + s.toUpper());
            locate(Edit1->text());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Handles Enter and Esc when the focus is on neither the box nor the grid, such as on a button.
void TFrmSelect::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        okClick();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        cancelClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Confirming without a current row still sets DialogOk, with an invalid PickedValue, so a caller
// has to look at both. With a row, the dataset is moved to it as well.
void TFrmSelect::okClick()
{
    const int row = currentRow();
    frmpubvar.DialogOk = true;
    if (m_dataSet && row >= 0 && m_searchColumn >= 0 && m_searchColumn < m_columns.size()) {
        m_dataSet->moveTo(row);
        frmpubvar.PickedValue = m_dataSet->value(row, m_columns.at(m_searchColumn));
    } else {
        frmpubvar.PickedValue = QVariant();
    }
    accept();
}

void TFrmSelect::cancelClick()
{
    frmpubvar.DialogOk = false;
    reject();
}

namespace {
void showPick(QueryDataSet &dataSet, int searchColumn, int columnCount)
{
    QList<int> columns;
    // Takes the leading fields and stops at the last one there is: 3 fields with a columnCount of
    // 5 give 0, 1 and 2.
    for (int i = 0; i < dataSet.fieldCount() && i < columnCount; ++i)
        columns << i;
    TFrmSelect form(QApplication::activeWindow());
    form.setDataSet(&dataSet, columns);
    form.setSearchColumn(searchColumn);
    form.exec();
}
}  // namespace

void ShowPickList(QueryDataSet &dataSet, int searchColumn)
{
    showPick(dataSet, searchColumn, dataSet.fieldCount());
}

void ShowPickGrid(QueryDataSet &dataSet, int searchColumn, int columnCount)
{
    showPick(dataSet, searchColumn, columnCount);
}
