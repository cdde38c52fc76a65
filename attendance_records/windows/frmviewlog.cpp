/*
 * Shows the collection log in a modal dialog: a grid of entries, the full text of the current one
 * under it, and a button that deletes the whole log. The model is opened once on GatherLog's
 * query; after that a title click only replaces the sort keys, and a delete refreshes the same
 * model. A row change, reopened rows and each of those actions lead to showContent, which brings
 * the memo in line with the current row.
 */
#include "attendance_records/windows/frmviewlog.h"

#include "attendance_records/gatherlog.h"
#include "core/grid/gridmodel.h"
#include "core/messages.h"
#include "core/ui/grid/datagrid.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

// the rights row of the menu item that opens the viewer
const QString kViewLogRightsCaption = QStringLiteral("查看采集日志");
const QString kIconField = QStringLiteral("imageindex");

// 标志: the icon of the entry's kind in place of its number.
class LogIconDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        // The base call fills the option from the model, so it has to come first; run last, it
        // would put the number's text back.
        QStyledItemDelegate::initStyleOption(option, index);
        static const QStyle::StandardPixmap icons[] = {QStyle::SP_MessageBoxCritical, QStyle::SP_MessageBoxWarning,
                                                       QStyle::SP_MessageBoxInformation};
        // The number is the index into icons: 0 critical, 1 warning, 2 information. Other numbers,
        // such as 3 or -1, fall to 2, so the array is not read past its ends. A value that is no
        // number converts to 0 and shows the critical icon.
        const int image = index.data(Qt::EditRole).toInt();
        option->icon = QApplication::style()->standardIcon(icons[image >= 0 && image <= 2 ? image : 2]);
        // Without this flag the style neither leaves room for the icon nor paints it.
        option->features |= QStyleOptionViewItem::HasDecoration;
        option->text.clear();
    }
};

}  // namespace

TFrmViewLog::TFrmViewLog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmViewLog"));
    setWindowTitle(QStringLiteral("查看日志"));
    // Read once per dialog; the delete button and btnDeleteClick both go by this copy.
    m_rights = LoadWindowRights(kViewLogRightsCaption);

    DBGrid1 = new DataGrid(this);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // a title click orders ascending only (below)
    DBGrid1->setTitleSortEnabled(false);
    m_model = new GridModel(DMSYS->ADOConnection1, this);
    m_model->setUniqueKey({QStringLiteral("issue")});
    DBGrid1->setGridModel(m_model);
    // Bound to the position, not the field: kIconField must stay the first column in openLog. The
    // view does not own a column delegate, so the grid is given as its parent to free it.
    DBGrid1->setItemDelegateForColumn(0, new LogIconDelegate(DBGrid1));

    Memo1 = new QPlainTextEdit(this);
    Memo1->setReadOnly(true);
    btnDelete = new QPushButton(QStringLiteral("删除日志"), this);
    btnDelete->setEnabled(m_rights.edit);
    btnClose = new QPushButton(QStringLiteral("关闭"), this);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnDelete);
    buttons->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(DBGrid1, 2);
    layout->addWidget(new QLabel(QStringLiteral("内容描述:"), this));
    layout->addWidget(Memo1, 1);
    layout->addLayout(buttons);
    resize(720, 480);

    connect(btnDelete, &QPushButton::clicked, this, guardedSlot(this, &TFrmViewLog::btnDeleteClick));
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { runGuarded([this, column] { orderBy(column); }); });
    // Reopened rows can put another entry under the same row number, so the memo is filled again
    // here too.
    connect(m_model, &GridModel::rowsReopened, this, [this] { showContent(); });

    runGuarded([this] { openLog(); });
    // Connected after openLog, which fills the memo itself at its end.
    if (QItemSelectionModel *selection = DBGrid1->selectionModel())
        connect(selection, &QItemSelectionModel::currentRowChanged, this, [this] { showContent(); });
}

void TFrmViewLog::openLog()
{
    m_model->open(GatherLog::listSql());
    m_model->setColumns({
        {kIconField, 8, QStringLiteral("标志"), true, QString()},
        {QStringLiteral("style"), 9, QStringLiteral("类型"), true, QString()},
        {QStringLiteral("fdate"), 17, QStringLiteral("日期"), true, QString()},
        {QStringLiteral("ftime"), 16, QStringLiteral("时间"), true, QString()},
        {QStringLiteral("ftype"), 20, QStringLiteral("事件"), true, QString()},
    });
    // false means ascending, so the entries start in the order of issue.
    m_model->setSortKeys({{QStringLiteral("issue"), false}});
    DBGrid1->applyColumnWidths();
    if (m_model->rowCount() > 0)
        DBGrid1->setCurrentRow(0);
    showContent();
}

void TFrmViewLog::showContent()
{
    // With no current row, or one beyond the rows now loaded, the memo is emptied rather than left
    // on the previous entry's text.
    const int row = DBGrid1->currentRow();
    Memo1->setPlainText(row < 0 || row >= m_model->rowCount()
                            ? QString()
                            : m_model->value(row, QStringLiteral("content")).toString());
}

void TFrmViewLog::orderBy(int column)
{
    if (column < 0 || column >= m_model->columnCount())
        return;
    QString field = m_model->column(column).field;
    // the icon follows the kind
    if (field.compare(kIconField, Qt::CaseInsensitive) == 0)
        field = QStringLiteral("style");
    // Replaces the former keys as a whole, so a title click does not keep issue as a second key.
    m_model->setSortKeys({{field, false}});
    if (m_model->rowCount() > 0)
        DBGrid1->setCurrentRow(0);
    showContent();
}

void TFrmViewLog::btnDeleteClick()
{
    // The method is public and can be called without the button, so the disabled button alone does
    // not guard the delete.
    if (!m_rights.edit)
        return;
    if (!Msg::confirm(QStringLiteral("确定要删除所有日志吗?")))
        return;
    GatherLog::deleteAll(DMSYS->ADOConnection1);
    m_model->refresh();
    showContent();
}

void ShowViewLog(QWidget *parent)
{
    runGuarded([parent] {
        TFrmViewLog dialog(parent);
        dialog.exec();
    });
}
