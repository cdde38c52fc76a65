/*
 * Adds, changes or shows one stock movement. The constructor builds the boxes, loads the movement
 * into m_row and shows it; leaving a box or using a picker then fills the boxes that depend on it.
 * On OK, gathered() lays the box contents over a copy of m_row, and that copy is checked and saved
 * through RawMovementStore. A refusal or database error keeps the dialog open, and savedIssue()
 * tells the caller which movement was written.
 */
#include "facilities/windows/frmraw_ad.h"

#include "core/accounttables.h"
#include "core/catalogue.h"
#include "core/datahelpers.h"
#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/querydataset.h"
#include "core/ui/formhelpers.h"
#include "core/ui/frmpicklist.h"
#include "core/ui/persondialogs.h"
#include "core/ui/refusaltext.h"
#include "core/ui/unsavedchanges.h"
#include "database/dberror.h"
#include "facilities/rawkind.h"
#include "facilities/rawmoveform.h"
#include "facilities/rawrefused.h"
#include "facilities/windows/frmraw.h"
#include "facilities/windows/rawwindowparts.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kRawEntrySaveFailed = QStringLiteral("执行该操作发生错误,数据保存失败!");

QString decimalText(const Decimal &d)
{
    return d.toString();
}

// An empty box is 0; the validator lets only numbers in.
Decimal number(const QLineEdit *e)
{
    // Text that cannot be parsed also counts as 0; the validator accepts a lone minus sign, for
    // instance.
    return Decimal::parse(e->text()).value_or(Decimal());
}

}  // namespace

TFrmRaw_ad::TFrmRaw_ad(WarehouseVariant variant, Mode mode, const QString &caption, qint64 issue, bool listEmpty,
                       QWidget *parent)
    : QDialog(parent), m_variant(variant), m_mode(mode), m_issue(issue)
{
    setObjectName(QStringLiteral("FrmRaw_ad"));
    // Must come before show(m_row), which writes into the boxes made here and searches the
    // department list filled here.
    build();
    setWindowTitle(caption);
    Database &db = DMSYS->ADOConnection1;
    // The mode also decides where the issue is looked up: Edit reads the current movements, View
    // the purged ones. Append ignores the issue and starts from a new movement dated by the
    // server's clock, not the workstation's.
    switch (mode) {
    case Mode::Append:
        m_row = RawMoveForm::newMovement(db, variant, listEmpty, DMSYS->serverNow().date());
        break;
    case Mode::Edit:
        m_row = RawMoveForm::load(db, variant, RawList::Current, issue);
        break;
    case Mode::View:
        m_row = RawMoveForm::load(db, variant, RawList::Purged, issue);
        break;
    }
    // This is the overload that fills the boxes, not QWidget::show(); the dialog opens only with
    // exec().
    show(m_row);

    if (mode == Mode::Append) {
        // its quantities and amount start empty, not as 0
        for (QLineEdit *e : {edtFin, edtFout, edtAmount})
            e->clear();
        // build() leaves the item number read-only, and only a new movement opens it for typing.
        edtStNo->setReadOnly(false);
        edtStNo->setStyleSheet(QStringLiteral("background: white"));
        edtStNo->setFocus();
    } else if (mode == Mode::Edit) {
        // An existing movement keeps its item: the box is locked and the picker hidden, and
        // itemLeft() and pickItem() also return at once outside Append.
        edtStNo->setReadOnly(true);
        btnPickItem->hide();
        edtFin->setFocus();
    } else {
        // Everything in the group box except its labels is disabled. 确定 lies outside the box and
        // still works, so the view can be closed with it.
        for (QWidget *w : GroupBox1->findChildren<QWidget *>())
            if (!qobject_cast<QLabel *>(w))
                w->setEnabled(false);
    }
    // a caption that shows only has 确定, on the right
    if (caption.contains(QStringLiteral("显示")))
        btnCancel->hide();
}

// Makes a label and its box as one pair. A pair takes two grid columns, so field(2, 1, ...) puts
// the label in column 2 and the box in column 3. GroupBox1 must already have its QGridLayout, as
// the cast is not checked.
QLineEdit *TFrmRaw_ad::field(int row, int column, const QString &label, bool readOnly)
{
    auto *grid = static_cast<QGridLayout *>(GroupBox1->layout());
    auto *edit = new QLineEdit(GroupBox1);
    edit->setReadOnly(readOnly);
    grid->addWidget(new QLabel(label, GroupBox1), row, column * 2);
    grid->addWidget(edit, row, column * 2 + 1);
    return edit;
}

void TFrmRaw_ad::build()
{
    GroupBox1 = new QGroupBox(QStringLiteral(" 编辑 "), this);
    auto *grid = new QGridLayout(GroupBox1);

    // 物料编号 with its picker, 结存日期
    edtStNo = new QLineEdit(GroupBox1);
    edtStNo->setReadOnly(true);
    btnPickItem = new QToolButton(GroupBox1);
    btnPickItem->setText(QStringLiteral("..."));
    auto *itemBox = new QHBoxLayout;
    itemBox->addWidget(edtStNo, 1);
    itemBox->addWidget(btnPickItem);
    grid->addWidget(new QLabel(QStringLiteral("物料编号"), GroupBox1), 0, 0);
    grid->addLayout(itemBox, 0, 1);
    dtpFdate = new QDateEdit(GroupBox1);
    dtpFdate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dtpFdate->setCalendarPopup(true);
    grid->addWidget(new QLabel(QStringLiteral("结存日期"), GroupBox1), 0, 2);
    grid->addWidget(dtpFdate, 0, 3);

    edtStcode = field(1, 0, QStringLiteral("物料名称"), true);
    edtBf = field(1, 1, QStringLiteral("承上结余"), true);
    edtFin = field(2, 0, QStringLiteral("入仓数"), false);
    edtFout = field(2, 1, QStringLiteral("出仓数"), false);
    edtUnit = field(3, 0, QStringLiteral("单位"), true);
    edtStyle = field(3, 1, QStringLiteral("类别名称"), true);
    edtStyleNo = field(4, 0, QStringLiteral("类别代号"), true);
    edtPrice = field(4, 1, QStringLiteral("单价"), false);
    edtAmount = field(5, 0, QStringLiteral("总价"), true);
    edtAdmin = field(5, 1, QStringLiteral("核准"), false);
    edtRem = field(6, 0, QStringLiteral("备注"), false);
    SetImeMode(edtRem, ImeMode::Chinese);
    edtPrefix = field(6, 1, QStringLiteral("进出"), true);

    // 供应商: number with its picker and the name
    edtVendNo = new QLineEdit(GroupBox1);
    edtVendNo->setMaxLength(10);
    btnPickVendor = new QToolButton(GroupBox1);
    btnPickVendor->setText(QStringLiteral("..."));
    edtVender = new QLineEdit(GroupBox1);
    edtVender->setMaxLength(20);
    auto *vendorBox = new QHBoxLayout;
    vendorBox->addWidget(edtVendNo, 1);
    vendorBox->addWidget(btnPickVendor);
    vendorBox->addWidget(edtVender, 2);
    grid->addWidget(new QLabel(QStringLiteral("供应商"), GroupBox1), 7, 0);
    // The supplier row spans grid columns 1 to 3, so number, picker and name share the width of
    // both pairs.
    grid->addLayout(vendorBox, 7, 1, 1, 3);

    edtDNo = field(8, 0, QStringLiteral("来料编号"), false);
    edtStstyle = field(8, 1, QStringLiteral("规格"), true);

    // 领料人 typed or chosen, 部门 from the department list
    edtEmpName = new QLineEdit(GroupBox1);
    btnPickPerson = new QPushButton(QStringLiteral("选择人员..."), GroupBox1);
    // Push buttons in a QDialog are auto-default, and Enter in the name box could otherwise press
    // this one.
    btnPickPerson->setAutoDefault(false);
    auto *personBox = new QHBoxLayout;
    personBox->addWidget(edtEmpName, 1);
    personBox->addWidget(btnPickPerson);
    grid->addWidget(new QLabel(QStringLiteral("领料人"), GroupBox1), 9, 0);
    grid->addLayout(personBox, 9, 1);
    cbDeptNo = new QComboBox(GroupBox1);
    edtDeptment = new QLineEdit(GroupBox1);
    auto *deptBox = new QHBoxLayout;
    deptBox->addWidget(cbDeptNo, 1);
    deptBox->addWidget(edtDeptment, 1);
    grid->addWidget(new QLabel(QStringLiteral("部门"), GroupBox1), 9, 2);
    grid->addLayout(deptBox, 9, 3);

    // quantities and prices are numbers; a minus sign is let in so that
    // the save can name it
    auto *numbers = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?\\d{0,14}(\\.\\d{0,6})?")), this);
    // Up to 14 digits before the point and 6 after it: "-5" and "0.125" can be typed, a seventh
    // decimal cannot.
    for (QLineEdit *e : {edtFin, edtFout, edtPrice})
        e->setValidator(numbers);
    // These two codes are turned to upper case while typed. textEdited does not fire for setText,
    // so the handler does not call itself; the cursor is put back because setText moves it to the
    // end.
    for (QLineEdit *e : {edtStNo, edtVendNo})
        connect(e, &QLineEdit::textEdited, e, [e](const QString &t) {
            const int pos = e->cursorPosition();
            e->setText(t.toUpper());
            e->setCursorPosition(pos);
        });

    // Entry 0 is blank with an empty code and means no department; show() and pickPerson() fall
    // back to it.
    cbDeptNo->addItem(QString(), QString());
    // The text is the code, one space and the name, with the code alone as data.
    // departmentChosen() cuts the name out by this layout, so the two must change together.
    for (const RawDepartment &d : RawMoveForm::departments(DMSYS->ADOConnection1, AcctCode(TableSuffix)))
        cbDeptNo->addItem(d.code + u' ' + d.name, d.code);

    // Sets btnOk and btnCancel, which the connections and CloseQuestion below need.
    auto *ok = OkCancelRow(this, btnOk, btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1);
    layout->addLayout(ok);

    // editingFinished comes when a box is left or Enter is pressed, even if nothing was changed,
    // so these handlers must bear being run again on the same text.
    connect(edtStNo, &QLineEdit::editingFinished, this, guardedSlot(this, &TFrmRaw_ad::itemLeft));
    connect(edtFin, &QLineEdit::editingFinished, this, guardedSlot(this, &TFrmRaw_ad::receiptLeft));
    connect(edtFout, &QLineEdit::editingFinished, this, guardedSlot(this, &TFrmRaw_ad::issueLeft));
    connect(edtPrice, &QLineEdit::editingFinished, this, guardedSlot(this, &TFrmRaw_ad::priceLeft));
    connect(edtVendNo, &QLineEdit::editingFinished, this, guardedSlot(this, &TFrmRaw_ad::vendorLeft));
    connect(btnPickItem, &QToolButton::clicked, this, guardedSlot(this, &TFrmRaw_ad::pickItem));
    connect(btnPickVendor, &QToolButton::clicked, this, guardedSlot(this, &TFrmRaw_ad::pickVendor));
    connect(btnPickPerson, &QPushButton::clicked, this, guardedSlot(this, &TFrmRaw_ad::pickPerson));
    // activated fires only when the user chooses an entry. show() and pickPerson() can therefore
    // set the index without departmentChosen() replacing the department name they write.
    connect(cbDeptNo, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        runGuarded([this, index] { departmentChosen(index); });
    });
    connect(btnOk, &QPushButton::clicked, this, guardedSlot(this, &TFrmRaw_ad::okClick));
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    new CloseQuestion(this, btnOk, btnCancel);
}

void TFrmRaw_ad::show(const RawMovement &m)
{
    edtStNo->setText(m.st_no);
    // A movement without a valid date is shown with the server's today, and gathered() would then
    // save that date.
    dtpFdate->setDate(m.fdate.isValid() ? m.fdate : DMSYS->serverNow().date());
    edtStcode->setText(m.stcode);
    edtBf->setText(decimalText(m.bf));
    edtFin->setText(decimalText(m.fin));
    edtFout->setText(decimalText(m.fout));
    edtUnit->setText(m.unit);
    edtStyle->setText(m.style);
    edtStyleNo->setText(m.style_no);
    edtPrice->setText(decimalText(m.price));
    edtAmount->setText(decimalText(m.amount));
    edtAdmin->setText(m.admin);
    edtRem->setText(m.rem);
    edtPrefix->setText(RawKind::word(m.prefix));
    edtVendNo->setText(m.vend_no);
    edtVender->setText(m.vender);
    edtDNo->setText(m.d_no);
    edtStstyle->setText(m.ststyle);
    edtEmpName->setText(m.emp_name);
    const int dept = cbDeptNo->findData(m.dept_no);
    if (dept >= 0) {
        cbDeptNo->setCurrentIndex(dept);
    } else if (!m.dept_no.isEmpty()) {
        // a department gone from the list still shows on its movement
        cbDeptNo->addItem(m.dept_no, m.dept_no);
        cbDeptNo->setCurrentIndex(cbDeptNo->count() - 1);
    } else {
        cbDeptNo->setCurrentIndex(0);
    }
    // The name comes from the movement itself and may differ from the one in the department list.
    edtDeptment->setText(m.deptment);
}

RawMovement TFrmRaw_ad::gathered() const
{
    // Starting from m_row keeps what has no box to read, such as the issue, emp_no and prefix. The
    // boxes for the balance, the amount and the in/out word only display, and they are not read
    // back.
    RawMovement m = m_row;
    m.st_no = edtStNo->text().trimmed();
    m.fdate = dtpFdate->date();
    m.stcode = edtStcode->text();
    m.fin = number(edtFin);
    m.fout = number(edtFout);
    m.unit = edtUnit->text();
    m.style = edtStyle->text();
    m.style_no = edtStyleNo->text();
    m.price = number(edtPrice);
    m.admin = edtAdmin->text();
    m.rem = edtRem->text();
    m.vend_no = edtVendNo->text().trimmed();
    m.vender = edtVender->text();
    m.d_no = edtDNo->text();
    m.ststyle = edtStstyle->text();
    m.emp_name = edtEmpName->text();
    m.dept_no = cbDeptNo->currentData().toString();
    m.deptment = edtDeptment->text();
    return m;
}

void TFrmRaw_ad::showItemBalance()
{
    // Changes only the displayed balance; m_row.bf stays as it was loaded.
    edtBf->setText(decimalText(RawMovementStore(DMSYS->ADOConnection1, m_variant).itemBalance(edtStNo->text().trimmed())));
}

void TFrmRaw_ad::fillItem(const QString &itemNo)
{
    const std::optional<RawItemFields> item = RawMoveForm::item(DMSYS->ADOConnection1, m_variant, itemNo);
    // An unknown number leaves the boxes as they are, including the details of an item shown
    // before.
    if (!item)
        return;
    edtStNo->setText(item->st_no);
    edtStcode->setText(item->stcode);
    edtStstyle->setText(item->ststyle);
    edtUnit->setText(item->unit);
    edtStyleNo->setText(item->style_no);
    edtStyle->setText(item->style);
}

void TFrmRaw_ad::itemLeft()
{
    if (m_mode != Mode::Append)
        return;
    fillItem(edtStNo->text().trimmed());
    showItemBalance();
}

void TFrmRaw_ad::receiptLeft()
{
    // The kind of movement follows from both quantities and the kind so far. It is stored in m_row
    // because gathered() takes it from there; the box shows only its word.
    m_row.prefix = RawMoveForm::prefixAfterReceipt(number(edtFin), number(edtFout), m_row.prefix);
    edtPrefix->setText(RawKind::word(m_row.prefix));
    edtAmount->setText(decimalText(RawMovement::amountOf(number(edtPrice), number(edtFin), number(edtFout))));
}

void TFrmRaw_ad::issueLeft()
{
    // The counterpart of receiptLeft(), with its own rule because here the issued quantity was the
    // last one entered.
    m_row.prefix = RawMoveForm::prefixAfterIssue(number(edtFin), number(edtFout), m_row.prefix);
    edtPrefix->setText(RawKind::word(m_row.prefix));
    edtAmount->setText(decimalText(RawMovement::amountOf(number(edtPrice), number(edtFin), number(edtFout))));
}

void TFrmRaw_ad::priceLeft()
{
    // The price changes the amount but not the kind, so m_row.prefix is left alone.
    edtAmount->setText(decimalText(RawMovement::amountOf(number(edtPrice), number(edtFin), number(edtFout))));
}

void TFrmRaw_ad::vendorLeft()
{
    const QString no = edtVendNo->text().trimmed();
    // Emptying the number keeps the supplier's name, which can also be typed by hand.
    if (no.isEmpty())
        return;
    // a number the vendors lack changes nothing
    const std::optional<QString> name = RawMoveForm::vendorName(DMSYS->ADOConnection1, m_variant, no);
    if (name)
        edtVender->setText(*name);
}

void TFrmRaw_ad::pickItem()
{
    if (m_mode != Mode::Append)
        return;
    const SqlPart rows = RawMoveForm::itemPickList(m_variant);
    const auto ds = OpenQueryDataSet(rows.sql, rows.params);
    RawWindows::CaptionPickColumns(*ds, m_variant);
    ShowPickGrid(*ds, 0, 7);
    // The picker reports its OK through the shared frmpubvar, so the flag is read straight after
    // the call, before another dialog can change it. An empty list has no row to take.
    if (!frmpubvar.DialogOk || ds->isEmpty())
        return;
    // Only the number is taken from the chosen row; fillItem() reads the rest, so picking and
    // typing fill the boxes alike. It is called here because setText does not emit
    // editingFinished.
    fillItem(ds->fieldValue(QStringLiteral("st_no")).toString().trimmed());
    showItemBalance();
    dtpFdate->setFocus();
}

void TFrmRaw_ad::pickVendor()
{
    const SqlPart rows = RawMoveForm::vendorPickList(m_variant);
    const auto ds = OpenQueryDataSet(rows.sql, rows.params);
    RawWindows::CaptionPickColumns(*ds, m_variant);
    ShowPickGrid(*ds, 0, 2);
    if (!frmpubvar.DialogOk || ds->isEmpty())
        return;
    // Number and name both come from the picked row, as setting the text does not run
    // vendorLeft().
    edtVendNo->setText(ds->fieldValue(QStringLiteral("vend_no")).toString().trimmed());
    edtVender->setText(ds->fieldValue(QStringLiteral("vender")).toString().trimmed());
}

void TFrmRaw_ad::pickPerson()
{
    // A table name cannot be a bound parameter, so it is put into the SQL text with arg(); the
    // employee number below is bound as :e.
    const QString person = AccountTables::sharedTable(QStringLiteral("person"), AcctCode(TableSuffix));
    // FoundEmpNo is shared and keeps its last value. Without clearing it, a cancelled search would
    // look like the person found the time before.
    FoundEmpNo.clear();
    FlashFindPerson(QStringLiteral("SELECT EMP_NO,EMP_NAME,dept_no,deptment FROM %1 where cz=0").arg(person));
    if (FoundEmpNo.isEmpty())
        return;
    const QVariantList values =
        QueryFieldValues(QStringLiteral("select emp_no,emp_name,dept_no,deptment from %1 where (emp_no=:e) and (cz=0)")
                             .arg(person),
                         {QStringLiteral("emp_no"), QStringLiteral("emp_name"), QStringLiteral("dept_no"),
                          QStringLiteral("deptment")},
                         {FoundEmpNo});
    // An empty number means the second query found no such person with cz=0, and the boxes stay
    // unchanged.
    if (values.value(0).toString().isEmpty())
        return;
    // emp_no has no box of its own, so it goes straight into m_row, from where gathered() copies
    // it.
    m_row.emp_no = values.value(0).toString().trimmed();
    edtEmpName->setText(values.value(1).toString().trimmed());
    const QString deptNo = values.value(2).toString().trimmed();
    int index = cbDeptNo->findData(deptNo);
    // A person's department that the list lacks is added by its bare code, as show() does for a
    // movement.
    if (index < 0 && !deptNo.isEmpty()) {
        cbDeptNo->addItem(deptNo, deptNo);
        index = cbDeptNo->count() - 1;
    }
    // An index of -1 is left only when the person has no department; qMax turns it into 0, the
    // blank entry.
    cbDeptNo->setCurrentIndex(qMax(index, 0));
    edtDeptment->setText(values.value(3).toString().trimmed());
}

void TFrmRaw_ad::departmentChosen(int index)
{
    const QString code = cbDeptNo->itemData(index).toString();
    // Choosing the movement's own department again keeps the name stored with it, even if the list
    // now spells it differently.
    if (code == m_row.dept_no && edtDeptment->text() == m_row.deptment)
        return;
    const QString text = cbDeptNo->itemText(index);
    // Skips the code and the space after it: for "07 Stores" with code "07", mid(3) gives
    // "Stores". An entry added as a bare code has nothing after it and gives an empty name.
    edtDeptment->setText(code.isEmpty() ? QString() : text.mid(code.size() + 1));
}

// Maps the field named in a refusal to its box. Null means that no box is known for it, and
// okClick() then leaves the focus where it is.
QWidget *TFrmRaw_ad::editorOf(const QString &field) const
{
    if (field == QStringLiteral("st_no"))
        return edtStNo;
    if (field == QStringLiteral("fdate"))
        return dtpFdate;
    if (field == QStringLiteral("fout"))
        return edtFout;
    if (field == QStringLiteral("fin"))
        return edtFin;
    return nullptr;
}

// Only these two fields have a caption here; for others NamedRefusal() is given an empty one.
QString TFrmRaw_ad::captionOf(const QString &field) const
{
    if (field == QStringLiteral("st_no"))
        return QStringLiteral("物料编号");
    if (field == QStringLiteral("fdate"))
        return QStringLiteral("结存日期");
    return QString();
}

void TFrmRaw_ad::okClick()
{
    // A view writes nothing, so OK just closes it and m_savedIssue is not set.
    if (m_mode == Mode::View) {
        accept();
        return;
    }
    // A copy is checked and saved, so a refused attempt leaves m_row as it was for the next one.
    RawMovement m = gathered();
    try {
        // the checks first, each with the focus on the field it names
        RawMovementStore::check(m);
        // the right is read again where the movement is written
        if (!LoadWindowRights(RawListCaption(m_variant)).edit)
            return;
        RawMovementStore(DMSYS->ADOConnection1, m_variant).save(m);
    } catch (const RawRefused &r) {
        // Refusals from check() and from save() both end here: the message is shown, the focus
        // goes to the field concerned and the dialog stays open for correction.
        Msg::error(NamedRefusal(r.message, captionOf(r.field)));
        if (QWidget *w = editorOf(r.field))
            w->setFocus();
        return;
    } catch (const DbError &e) {
        Msg::error(kRawEntrySaveFailed + u'\n' + e.reason(), QStringLiteral("错误"));
        return;
    }
    // Read from the copy that went through save(), not from m_row; the list uses it to find the
    // row again.
    m_savedIssue = m.issue;
    accept();
}

void TFrmRaw_ad::keyPressEvent(QKeyEvent *event)
{
    // Enter in the empty item box of a new movement opens the picker
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && edtStNo->hasFocus() &&
        m_mode == Mode::Append && edtStNo->text().trimmed().isEmpty()) {
        // Tested before EnterToNextControl, which would otherwise take the key. Returning
        // afterwards keeps the same Enter from also moving the focus or pressing a button.
        runGuarded([this] { pickItem(); });
        return;
    }
    if (EnterToNextControl(this, event))
        return;
    QDialog::keyPressEvent(event);
}

qint64 ShowRawMovementEditor(WarehouseVariant variant, const QString &mode, const QString &caption, qint64 issue,
                             bool listEmpty, QWidget *parent)
{
    // The case of the word does not matter: "Append" and "APPEND" both add. Any word other than
    // these two modes opens a view, so a misspelt mode cannot write.
    const QString m = mode.toUpper();
    const TFrmRaw_ad::Mode which = m == QStringLiteral("APPEND") ? TFrmRaw_ad::Mode::Append
                                   : m == QStringLiteral("EDIT") ? TFrmRaw_ad::Mode::Edit
                                                                 : TFrmRaw_ad::Mode::View;
    TFrmRaw_ad dialog(variant, which, caption, issue, listEmpty, parent);
    dialog.exec();
    // The result of exec() is not needed, since the saved number already tells whether a movement
    // was written.
    return dialog.savedIssue();
}
