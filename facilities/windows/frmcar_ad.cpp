/*
 * Holds the two edit dialogs of the vehicle window, one for a vehicle and one for a record of any
 * kind, with the right check and error handling that their writes share. The vehicle dialog has
 * fixed boxes, while the record dialog builds its editors from the kind's field list and finds
 * them again by field name. In both, OK checks the right, writes through CarStore inside
 * RunCarChange and closes only on success. EditCar and EditCarRecord run them modally and return
 * whether something was written.
 */
#include "facilities/windows/frmcar_ad.h"

#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/ui/formhelpers.h"
#include "core/ui/persondialogs.h"
#include "core/ui/refusaltext.h"
#include "core/ui/runchange.h"
#include "core/ui/unsavedchanges.h"
#include "database/dberror.h"
#include "database/rowread.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

// Also the name the rights are loaded under in CarEditAllowed, so changing the text changes which
// rights apply.
const QString kCarCaption = QStringLiteral("车辆管理");

namespace {

// A date editor that may stand empty: its lowest date shows blank and
// reads as no date.
const QDate kNoDate(1900, 1, 1);

QDateEdit *dateEditor(QWidget *parent)
{
    auto *e = new QDateEdit(parent);
    e->setCalendarPopup(true);
    e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // Qt shows the special text only at the minimum date, so the minimum has to be kNoDate. The
    // text is a blank because an empty string would switch the feature off.
    e->setMinimumDate(kNoDate);
    e->setSpecialValueText(QStringLiteral(" "));
    e->setDate(kNoDate);
    return e;
}

// "..." beside a field: the live person chosen in the finder writes his name
// (not his number) into the field; a finder closed without a choice leaves it.
QPushButton *personButton(QWidget *parent, QLineEdit *target)
{
    auto *b = new QPushButton(QStringLiteral("..."), parent);
    b->setToolTip(QStringLiteral("选择人员"));
    // Keeps Enter in a box from opening the finder.
    b->setAutoDefault(false);
    b->setMaximumWidth(28);
    // The box is the connection's context object, so the handler can't run on a box already
    // destroyed.
    QObject::connect(b, &QPushButton::clicked, target, [target] {
        runGuarded([target] {
            const QString person = QStringLiteral("person") + TableSuffix;
            FlashFindPerson(QStringLiteral("select emp_no,emp_name from %1 where cz=0 order by emp_no").arg(person));
            if (FoundEmpNo.isEmpty())
                return;
            // The name is read by the number found, again only among rows with cz=0. When no row
            // matches, the box keeps its text.
            QSqlQuery q = DMSYS->ADOConnection1.query(
                QStringLiteral("select emp_no,emp_name from %1 where (emp_no=?) and (cz=0)").arg(person), {FoundEmpNo});
            if (nextRow(q))
                target->setText(q.value(1).toString().trimmed());
        });
    });
    return b;
}

QDate today()
{
    // The server's date, so that a workstation with a wrong clock doesn't prefill a wrong day.
    return DMSYS->serverNow().date();
}

}  // namespace

bool CarEditAllowed()
{
    // Loads the rights at each call instead of using those the window opened with. The refusal is
    // already shown here, so callers just return on false.
    if (LoadWindowRights(kCarCaption).edit)
        return true;
    Msg::error(QStringLiteral("你没有权限访问此功能!"));
    return false;
}

bool RunCarChange(const std::function<void()> &change)
{
    // CarRefused is the exception type treated as a refusal; the text given is the one for a
    // failed save.
    return RunRefusableChange<CarRefused>(change, QStringLiteral("执行该操作发生错误,数据保存失败!"));
}

// ---- the vehicle

Tfrmcar_ad::Tfrmcar_ad(const QString &mode, const QString &caption, qint64 issue, QWidget *parent)
    : QDialog(parent), m_append(mode.toUpper() != QLatin1String("EDIT")), m_issue(m_append ? 0 : issue)
{
    setObjectName(QStringLiteral("frmcar_ad"));
    setWindowTitle(caption);
    WalkFieldsOnEnter(this);
    auto *box = new QGroupBox(QStringLiteral(" 编辑 "), this);
    auto *grid = new QGridLayout(box);
    int row = 0;
    // Takes the member pointers by reference and sets them. The box must be made before its
    // button, because personButton keeps a copy of the pointer it is given.
    auto add = [&](const QString &label, QLineEdit *&edit, int maxLength, QPushButton **button = nullptr) {
        edit = new QLineEdit(box);
        edit->setMaxLength(maxLength);
        auto *l = new QLabel(label, box);
        l->setBuddy(edit);
        grid->addWidget(l, row, 0);
        grid->addWidget(edit, row, 1);
        if (button) {
            *button = personButton(box, edit);
            grid->addWidget(*button, row, 2);
        }
        ++row;
    };
    add(QStringLiteral("车牌号"), edtCarNo, 20);
    add(QStringLiteral("车型"), edtCarStyle, 20);
    add(QStringLiteral("驾驶证所有人"), edtLicence, 20, &btnLicence);
    add(QStringLiteral("第一责任人"), edtPer1, 20, &btnPer1);
    add(QStringLiteral("第二责任人"), edtPer2, 20, &btnPer2);
    add(QStringLiteral("使用部门"), edtUsedDept, 30);
    add(QStringLiteral("油卡号"), edtOilNo, 30);
    add(QStringLiteral("备注"), edtRemark, 100);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addLayout(OkCancelRow(this, BitBtn1, BitBtn2));

    // Any mode but EDIT, in whatever case, counts as adding; the issue passed in is then dropped
    // and m_issue is 0.
    if (!m_append) {
        runGuarded([this] {
            const std::optional<CarRow> r = CarStore(DMSYS->ADOConnection1).vehicle(m_issue);
            if (!r)
                return;
            edtCarNo->setText(r->carNo);
            edtCarStyle->setText(r->carStyle);
            edtLicence->setText(r->licence);
            edtPer1->setText(r->per1);
            edtPer2->setText(r->per2);
            edtUsedDept->setText(r->usedDept);
            edtOilNo->setText(r->oilNo);
            edtRemark->setText(r->remark);
        });
    }
    connect(BitBtn1, &QPushButton::clicked, this, guardedSlot(this, &Tfrmcar_ad::BitBtn1Click));
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    new CloseQuestion(this, BitBtn1, BitBtn2);
}

void Tfrmcar_ad::BitBtn1Click()
{
    // Checked at the moment of writing, however long the dialog has been open.
    if (!CarEditAllowed())
        return;
    CarRow r;
    r.issue = m_issue;
    r.carNo = edtCarNo->text();
    r.carStyle = edtCarStyle->text();
    r.licence = edtLicence->text();
    r.per1 = edtPer1->text();
    r.per2 = edtPer2->text();
    r.usedDept = edtUsedDept->text();
    r.oilNo = edtOilNo->text();
    r.remark = edtRemark->text();
    CarStore store(DMSYS->ADOConnection1);
    const bool done = RunCarChange([&] {
        // The refusal is caught only to put the box's name into its text. It is thrown again as
        // CarRefused, the type RunCarChange expects.
        try {
            if (m_append)
                m_issue = store.add(r);
            else
                store.edit(r);
        } catch (const CarRefused &refused) {
            // the one required box here is the plate
            throw CarRefused(NamedRefusal(refused.message, QStringLiteral("车牌号")));
        }
    });
    // m_issue is assigned only when add returns, so after a refused add it is still 0 and the next
    // OK adds again.
    if (!done) {
        edtCarNo->setFocus();
        return;
    }
    accept();
}

// ---- the records

CarRecordDialog::CarRecordDialog(CarRecordKind kind, const QString &caption, const QString &carNo, qint64 issue,
                                 QWidget *parent)
    : QDialog(parent), m_kind(kind), m_carNo(carNo), m_issue(issue)
{
    const CarRecordInfo &info = CarRecords::info(kind);
    setObjectName(QStringLiteral("FrmCarRecord_ad_") + info.table);
    setWindowTitle(caption);
    WalkFieldsOnEnter(this);
    auto *box = new QGroupBox(QStringLiteral(" 编辑 "), this);
    auto *grid = new QGridLayout(box);
    int row = 0;
    auto *plate = new QLabel(carNo, box);
    grid->addWidget(new QLabel(QStringLiteral("车牌号"), box), row, 0);
    grid->addWidget(plate, row++, 1);
    // One row for each field of the kind, in the order of the list. A type other than Date or Flag
    // gets a line edit, and the size limits typing only when it is above 0.
    for (const CarRecordField &f : info.fields) {
        QWidget *editor = nullptr;
        switch (f.type) {
        case CarRecordField::Date:
            editor = dateEditor(box);
            break;
        case CarRecordField::Flag:
            editor = new QCheckBox(f.title, box);
            break;
        default: {
            auto *e = new QLineEdit(box);
            if (f.size > 0)
                e->setMaxLength(f.size);
            if (f.name == QLatin1String("bxitem")) {
                // typed in upper case
                connect(e, &QLineEdit::textEdited, e, [e](const QString &text) {
                    // setText moves the cursor to the end, which would disturb typing in the
                    // middle of the text, so the position is put back. setText doesn't emit
                    // textEdited, so the handler doesn't call itself.
                    const int at = e->cursorPosition();
                    e->setText(text.toUpper());
                    e->setCursorPosition(at);
                });
            }
            editor = e;
            break;
        }
        }
        editor->setObjectName(f.name);
        // Registered before the button is made below, which looks the box up by its field name.
        m_editors.insert(f.name, editor);
        // A check box carries its title itself and needs no label beside it.
        if (f.type != CarRecordField::Flag)
            grid->addWidget(new QLabel(f.name == QLatin1String("nsdate") ? QStringLiteral("年审日期") : f.title, box),
                            row, 0);
        grid->addWidget(editor, row, 1);
        if (f.name == QLatin1String("wzper")) {
            btnPerson = personButton(box, lineEdit(f.name));
            grid->addWidget(btnPerson, row, 2);
        }
        ++row;
    }
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addLayout(OkCancelRow(this, BitBtn1, BitBtn2));

    runGuarded([this, &info] {
        // A new record starts with today in the kind's main date, and for insurance in todate as
        // well. Other dates stay blank.
        if (m_issue == 0) {
            const QDate d = today();
            dateEdit(info.dateField)->setDate(d);
            if (m_kind == CarRecordKind::Insurance)
                dateEdit(QStringLiteral("todate"))->setDate(d);
            return;
        }
        const std::optional<QVariantMap> values = CarStore(DMSYS->ADOConnection1).record(m_kind, m_issue);
        if (!values)
            return;
        // A null date becomes kNoDate and so shows blank; values() turns it back into null on
        // saving.
        for (const CarRecordField &f : info.fields) {
            const QVariant v = values->value(f.name);
            if (f.type == CarRecordField::Date)
                dateEdit(f.name)->setDate(v.isNull() ? kNoDate : v.toDate());
            else if (f.type == CarRecordField::Flag)
                checkBox(f.name)->setChecked(v.toBool());
            else
                lineEdit(f.name)->setText(v.isNull() ? QString() : v.toString());
        }
    });
    connect(BitBtn1, &QPushButton::clicked, this, guardedSlot(this, &CarRecordDialog::BitBtn1Click));
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    new CloseQuestion(this, BitBtn1, BitBtn2);
}

QLineEdit *CarRecordDialog::lineEdit(const QString &field) const
{
    // The cast gives null when the field has an editor of another type. Callers use the result
    // unchecked, so they must pick the accessor by the field's type, as the loops here do.
    return qobject_cast<QLineEdit *>(editor(field));
}

QDateEdit *CarRecordDialog::dateEdit(const QString &field) const
{
    return qobject_cast<QDateEdit *>(editor(field));
}

QCheckBox *CarRecordDialog::checkBox(const QString &field) const
{
    return qobject_cast<QCheckBox *>(editor(field));
}

QVariantMap CarRecordDialog::values() const
{
    QVariantMap out;
    for (const CarRecordField &f : CarRecords::info(m_kind).fields) {
        if (f.type == CarRecordField::Date) {
            const QDate d = dateEdit(f.name)->date();
            // A date box left blank holds 1900-01-01 and is passed on as a null value. That day
            // itself can therefore not be entered as a date.
            out.insert(f.name, d == kNoDate ? QVariant() : QVariant(d));
        } else if (f.type == CarRecordField::Flag) {
            out.insert(f.name, checkBox(f.name)->isChecked());
        } else {
            out.insert(f.name, lineEdit(f.name)->text());
        }
    }
    return out;
}

void CarRecordDialog::BitBtn1Click()
{
    if (!CarEditAllowed())
        return;
    CarStore store(DMSYS->ADOConnection1);
    const QVariantMap v = values();
    const bool done = RunCarChange([&] {
        // Issue 0 means a new record. The plate is passed only when adding; an edit is addressed
        // by kind and issue.
        if (m_issue == 0)
            m_issue = store.addRecord(m_kind, m_carNo, v);
        else
            store.editRecord(m_kind, m_issue, v);
    });
    if (done)
        accept();
}

// ---- the openers

bool EditCar(const QString &mode, const QString &caption, qint64 issue, QWidget *parent, qint64 *written)
{
    Tfrmcar_ad dlg(mode, caption, issue, parent);
    // When the dialog is cancelled, *written is left as the caller set it.
    if (dlg.exec() != QDialog::Accepted)
        return false;
    // For a new vehicle this is the issue that add returned, which lets the window stand on it.
    if (written)
        *written = dlg.issue();
    return true;
}

bool EditCarRecord(CarRecordKind kind, const QString &mode, const QString &carNo, qint64 issue, QWidget *parent)
{
    const CarRecordInfo &info = CarRecords::info(kind);
    const bool edit = mode.toUpper() == QLatin1String("EDIT");
    const QString caption = edit ? info.editCaption : info.addCaption;
    // Adding passes 0 whatever issue came in, as the dialog tells a new record by that alone. An
    // edit must therefore come with an issue other than 0.
    CarRecordDialog dlg(kind, caption, carNo, edit ? issue : 0, parent);
    return dlg.exec() == QDialog::Accepted;
}
