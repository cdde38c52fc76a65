/*
 * Builds a modal editor for the formula of one pay item and stores the result through
 * PayItemStore. Buttons and double clicks in the lists send their text through insertText to the
 * caret in mmFormula, where the user can also type. The chosen kind fills the item list, and a
 * click on a person or dorm item then fills the value list along with a flag for numeric columns,
 * which decides how a value is written. Checking leaves the dialog open; a successful save sets
 * m_saved and closes it, and ShowFormulaEditor returns that flag to its caller.
 */
#include "payroll/windows/frmformula_ad.h"

#include "core/dmsys.h"
#include "core/messages.h"
#include "core/ui/unsavedchanges.h"
#include "database/dberror.h"
#include "payroll/formulaeditorlists.h"
#include "payroll/payitemstore.h"
#include "payroll/windows/payrollwindows.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTextCursor>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The operator buttons in their rows; each inserts its caption.
const QList<QStringList> kOperatorRows = {
    {u"并且"_s, u"或者"_s, u"不是"_s, u"("_s, u")"_s},
    {u"+"_s, u"-"_s, u"*"_s, u"/"_s, u"="_s},
    {u"<>"_s, u">"_s, u"<"_s, u">="_s, u"<="_s},
    {u"7"_s, u"8"_s, u"9"_s, u"."_s, u"'"_s},
    {u"4"_s, u"5"_s, u"6"_s, u"如果 那么 否则"_s},
    {u"1"_s, u"2"_s, u"3"_s, u"如果 那么"_s},
    {u"0"_s, u"如果完"_s},
};

}  // namespace

// The store is built first and then used for every read, check and save of this dialog. The
// signals are connected before the lists get their first content, which the end of the constructor
// loads by calling the handlers itself.
TFrmFormula_ad::TFrmFormula_ad(Database &db, const QString &accountCode, const QString &payAccount,
                               const QString &gzname, const QString &caption, QWidget *parent)
    : QDialog(parent), m_store(std::make_unique<PayItemStore>(db, accountCode)), m_db(db),
      m_accountCode(accountCode), m_payAccount(payAccount), m_gzname(gzname)
{
    setWindowTitle(caption);
    setObjectName(u"FrmFormula_ad"_s);
    resize(860, 560);
    auto *layout = new QVBoxLayout(this);

    Label1 = new QLabel(u"工资项目:  "_s + gzname, this);
    layout->addWidget(Label1);
    mmFormula = new QPlainTextEdit(this);
    mmFormula->setObjectName(u"mmFormula"_s);
    mmFormula->setMinimumHeight(90);
    layout->addWidget(mmFormula, 1);

    auto *middle = new QHBoxLayout;
    layout->addLayout(middle, 2);

    gbOperators = new QGroupBox(u" 运算符 "_s, this);
    auto *grid = new QGridLayout(gbOperators);
    grid->setSpacing(2);
    for (int r = 0; r < kOperatorRows.size(); ++r) {
        int column = 0;
        for (const QString &text : kOperatorRows.at(r)) {
            auto *b = new QPushButton(text, gbOperators);
            // the caret stays in the formula box
            b->setFocusPolicy(Qt::NoFocus);
            b->setAutoDefault(false);
            // The grid is five columns wide. A caption of more than three characters takes the
            // rest of its row, so 如果 那么 after three digits starts in column 3 and spans 2; the
            // three characters of 如果完 span 2; shorter captions take one column.
            const int span = text.size() > 3 ? 5 - column : (text.size() > 2 ? 2 : 1);
            grid->addWidget(b, r, column, 1, span);
            column += span;
            operatorButtons << b;
            connect(b, &QPushButton::clicked, this, [this, text] { insertText(text); });
        }
    }
    btnSpace = new QPushButton(u"空格"_s, gbOperators);
    btnSpace->setFocusPolicy(Qt::NoFocus);
    btnSpace->setAutoDefault(false);
    // In the last row 0 takes column 0 and 如果完 columns 1 and 2, which leaves columns 3 and 4 for
    // this button. A change to that row of kOperatorRows must keep them free.
    grid->addWidget(btnSpace, int(kOperatorRows.size()) - 1, 3, 1, 2);
    connect(btnSpace, &QPushButton::clicked, this, [this] { insertText(u" "_s); });
    middle->addWidget(gbOperators);

    gbItems = new QGroupBox(u"  可参与计算的项目  "_s, this);
    auto *itemsLayout = new QVBoxLayout(gbItems);
    auto *kindRow = new QHBoxLayout;
    kindRow->addWidget(new QLabel(u"项目"_s, gbItems));
    cbxItemKind = new QComboBox(gbItems);
    cbxItemKind->addItems(Payroll::editorItemKinds());
    kindRow->addWidget(cbxItemKind, 1);
    itemsLayout->addLayout(kindRow);
    auto *lists = new QHBoxLayout;
    lbItems = new QListWidget(gbItems);
    lbValues = new QListWidget(gbItems);
    lists->addWidget(lbItems, 3);
    lists->addWidget(lbValues, 2);
    itemsLayout->addLayout(lists, 1);
    middle->addWidget(gbItems, 1);

    gbFunctions = new QGroupBox(u" 可参与计算的函数和变量 "_s, this);
    auto *funcLayout = new QVBoxLayout(gbFunctions);
    auto *funcRow = new QHBoxLayout;
    funcRow->addWidget(new QLabel(u"类别"_s, gbFunctions));
    cbxFuncKind = new QComboBox(gbFunctions);
    cbxFuncKind->addItems(Payroll::editorFunctionGroups());
    funcRow->addWidget(cbxFuncKind, 1);
    funcLayout->addLayout(funcRow);
    lbFuncs = new QListWidget(gbFunctions);
    funcLayout->addWidget(lbFuncs, 1);
    middle->addWidget(gbFunctions, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btnCheck = new QPushButton(u"检验公式"_s, this);
    btnSave = new QPushButton(u"保存"_s, this);
    btnExit = new QPushButton(u"退出"_s, this);
    for (QPushButton *b : {btnCheck, btnSave, btnExit}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setSizeGripEnabled(false);
    layout->addWidget(StatusBar1);

    connect(btnCheck, &QPushButton::clicked, this, [this] { runGuarded([this] { btnCheckClick(); }); });
    // The right is read once, when the dialog opens. It disables the button here and is tested
    // again in btnSaveClick, which is public and can be called without the button.
    m_canEdit = LoadWindowRights(kPayItemsWindowCaption).edit;
    btnSave->setEnabled(m_canEdit);
    connect(btnSave, &QPushButton::clicked, this, [this] { runGuarded([this] { btnSaveClick(); }); });
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    new CloseQuestion(this, btnSave, btnExit);
    connect(cbxItemKind, &QComboBox::currentIndexChanged, this, [this] { runGuarded([this] { ItemKindChange(); }); });
    connect(cbxFuncKind, &QComboBox::currentIndexChanged, this, [this] { runGuarded([this] { FuncKindChange(); }); });
    connect(lbItems, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { runGuarded([this, item] { ItemClick(item); }); });
    connect(lbItems, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) { ItemDblClick(item); });
    connect(lbValues, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) { ValueDblClick(item); });
    connect(lbFuncs, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) { FuncClick(item); });
    connect(lbFuncs, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) { FuncDblClick(item); });

    // 类别 on 全部函数和变量, 项目 on 工资项目
    cbxFuncKind->setCurrentIndex(0);
    // Adding items to the empty combo box has already selected index 0, so setting it again emits
    // no signal. The handler has to be called directly or the function list would start empty; the
    // same holds for ItemKindChange below.
    FuncKindChange();
    cbxItemKind->setCurrentIndex(0);
    // These calls read the database, so they run inside the guard. When the store has no item of
    // this name, the formula box stays empty.
    runGuarded([this] {
        ItemKindChange();
        if (const auto item = m_store->item(m_payAccount, m_gzname))
            mmFormula->setPlainText(item->formula);
    });
    // setPlainText leaves the caret at the start; moved to the end, the first button click adds to
    // the stored formula and does not land in front of it.
    mmFormula->moveCursor(QTextCursor::End);
    mmFormula->setFocus();
}

// Defined here because the header only declares PayItemStore, and the unique_ptr needs the
// complete type to delete it.
TFrmFormula_ad::~TFrmFormula_ad() = default;

void TFrmFormula_ad::insertText(const QString &text)
{
    // textCursor() returns a copy. Inserting through it changes the document, but the visible
    // caret moves behind the new text only when the copy is set back.
    QTextCursor cursor = mmFormula->textCursor();
    cursor.insertText(text);
    mmFormula->setTextCursor(cursor);
    if (mmFormula->isEnabled())
        mmFormula->setFocus();
}

// The value list is emptied too, since its values belong to an item of the previous kind. It fills
// again only when an item is clicked.
void TFrmFormula_ad::ItemKindChange()
{
    lbItems->clear();
    lbValues->clear();
    m_valuesNumeric = false;
    const QString kind = cbxItemKind->currentText();
    // the pay account's items, then the system's pay columns formulas read
    if (kind == Payroll::kPayItemKind)
        lbItems->addItems(m_store->itemNames(m_payAccount));
    lbItems->addItems(Payroll::editorColumnTitles(m_db, m_accountCode, kind));
}

// The message is cleared with the list because it describes an entry of the group shown before.
void TFrmFormula_ad::FuncKindChange()
{
    lbFuncs->clear();
    lbFuncs->addItems(Payroll::editorFunctionEntries(cbxFuncKind->currentText()));
    StatusBar1->clearMessage();
}

// Only person and dorm columns have values to offer. For other kinds the click does nothing, and
// the value list stays empty as ItemKindChange left it.
void TFrmFormula_ad::ItemClick(QListWidgetItem *item)
{
    const QString kind = cbxItemKind->currentText();
    if (!item || (kind != Payroll::kPersonKind && kind != Payroll::kDormKind))
        return;
    // Emptied before the query, so that a failing query does not leave the last column's values
    // standing under the newly clicked item.
    lbValues->clear();
    m_valuesNumeric = false;
    const PayItemStore::ColumnValues values = m_store->columnValues(kind, item->text(), PersonScope::hiddenRule());
    lbValues->addItems(values.values);
    // The list keeps plain text only, so the column's type is remembered here for ValueDblClick.
    m_valuesNumeric = values.numeric;
}

// The brackets mark the name as an item: a double click on 基本工资 inserts [基本工资].
void TFrmFormula_ad::ItemDblClick(QListWidgetItem *item)
{
    if (item)
        insertText(u'[' + item->text() + u']');
}

// The text 12 alone does not tell a number from a code, so the flag of the column last loaded by
// ItemClick goes along to choose the form of the literal.
void TFrmFormula_ad::ValueDblClick(QListWidgetItem *item)
{
    if (item)
        insertText(Payroll::editorValueLiteral(item->text(), m_valuesNumeric));
}

void TFrmFormula_ad::FuncClick(QListWidgetItem *item)
{
    if (item)
        StatusBar1->showMessage(Payroll::editorEntryDescription(item->text()));
}

// The first click of a double click has already run FuncClick, so the status bar describes the
// entry being inserted.
void TFrmFormula_ad::FuncDblClick(QListWidgetItem *item)
{
    if (item)
        insertText(Payroll::editorEntryInsertText(item->text()));
}

// Checks the text as it stands in the box, not the stored formula. Warnings do not count as
// failure: with two of them the message has three lines, the success line first.
void TFrmFormula_ad::btnCheckClick()
{
    const Payroll::CheckedFormula checked = m_store->checkFormula(m_payAccount, mmFormula->toPlainText());
    if (checked.error) {
        Msg::error(checked.error->text());
        mmFormula->setFocus();
        return;
    }
    QStringList lines{u"语法检查正确！"_s};
    lines += checked.warnings;
    Msg::information(lines.join(u'\n'));
}

void TFrmFormula_ad::btnSaveClick()
{
    if (!m_canEdit)
        return;
    // Both refusals handled here return before m_saved is set, so the dialog stays open and the
    // typed text is kept.
    try {
        m_store->saveFormula(m_payAccount, m_gzname, mmFormula->toPlainText());
    } catch (const PayItemRefused &e) {
        // the editor stays open on the text as typed
        Msg::error(e.message);
        mmFormula->setFocus();
        return;
    } catch (const DbError &e) {
        Msg::error(u"公式保存失败!"_s + u'\n' + e.reason());
        return;
    }
    m_saved = true;
    accept();
}

// The answer comes from the editor's own flag and not from the result of exec(). It starts as
// false outside the guard, so a failure while the editor is being built also reports that nothing
// was saved.
bool ShowFormulaEditor(QWidget *parent, const QString &accountCode, const QString &payAccount,
                       const QString &gzname, const QString &caption)
{
    bool saved = false;
    runGuarded([&] {
        TFrmFormula_ad editor(DMSYS->ADOConnection1, accountCode, payAccount, gzname, caption, parent);
        editor.exec();
        saved = editor.saved();
    });
    return saved;
}
