/*
 * Supplies the parts that differ between two list and editor pairs, one for grade levels and one
 * for appraisal projects; the common flow sits in the PaRowList and PaRowEditor bases. On the list
 * side shownRow turns the current grid line into a row struct. An editor fills its boxes from such
 * a struct, and typedRow builds one back from the boxes. An amount that is not a number throws
 * PaRefused there, so no half-read row is returned.
 */
#include "personnel/windows/frmpalevel.h"
#include "core/grid/gridmodel.h"
#include "core/messages.h"
#include "core/ui/formhelpers.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/grid/gridtoolbar.h"
#include "database/dialect.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {

// An empty box is an empty value; anything else must be a number.
std::optional<Decimal> amountOf(QLineEdit *edit)
{
    const QString t = edit->text().trimmed();
    if (t.isEmpty())
        return std::nullopt;
    const std::optional<Decimal> d = Decimal::parse(t);
    // The focus moves before the throw, so the user lands in the box to correct. typedRow reads
    // the low box first; with "a" and "b" typed, the low one is reported.
    if (!d) {
        edit->setFocus();
        throw PaRefused{u"请输入正确的数值!"_s};
    }
    return d;
}

}  // namespace

// ---- grade levels

TFrmPaLevel::TFrmPaLevel(QWidget *parent)
    : PaRowList(u"FrmPaLevel"_s, u"分级标准"_s, u"PaLevel"_s,
                {GridColumn{u"level_name"_s, 12, u"考核级别"_s, true, {}}, GridColumn{u"low"_s, 10, u"最低分数"_s, true, {}},
                 GridColumn{u"high"_s, 10, u"最高分数"_s, true, {}}, GridColumn{u"memo"_s, 30, u"达标说明"_s, true, {}}},
                parent)
{
}

// Reads fields by the names given to the columns in the constructor, so the two must be changed
// together. The name is trimmed, the memo is taken as stored.
PaLevelRow TFrmPaLevel::shownRow() const
{
    PaLevelRow row;
    row.levelName = currentValue(u"level_name"_s).toString().trimmed();
    row.low = Decimal::fromVariant(currentValue(u"low"_s));
    row.high = Decimal::fromVariant(currentValue(u"high"_s));
    row.memo = currentValue(u"memo"_s).toString();
    return row;
}

TFrmPaLevel_ad::TFrmPaLevel_ad(const PaLevelRow &row, bool adding, QWidget *parent)
    : PaRowEditor(u"FrmPaLevel_ad"_s, u"分级标准维护"_s, row, adding, parent)
{
    edtLevel = new QLineEdit(row.levelName, this);
    edtLevel->setMaxLength(20);
    edtLow = new QLineEdit(PaAmountText(row.low), this);
    edtHigh = new QLineEdit(PaAmountText(row.high), this);
    edtMemo = new QLineEdit(row.memo, this);
    auto *form = new QFormLayout;
    form->addRow(u"考核级别:"_s, edtLevel);
    form->addRow(u"最低分数:"_s, edtLow);
    form->addRow(u"最高分数:"_s, edtHigh);
    form->addRow(u"达标说明:"_s, edtMemo);
    layOut(form);
}

PaLevelRow TFrmPaLevel_ad::typedRow() const
{
    // Starts from the editor's own row, so a field without a box here keeps its value.
    PaLevelRow r = row();
    r.levelName = edtLevel->text().trimmed();
    r.low = amountOf(edtLow);
    r.high = amountOf(edtHigh);
    r.memo = edtMemo->text();
    return r;
}

// ---- projects

TFrmPaProj::TFrmPaProj(QWidget *parent)
    : PaRowList(u"FrmPaProj"_s, u"考核项目"_s, u"PaProj"_s,
                {GridColumn{u"Proj_name"_s, 20, u"考核项目"_s, true, {}}, GridColumn{u"ProjType"_s, 10, u"项目类型"_s, true, {}},
                 GridColumn{u"fromdate"_s, 10, u"开始日期"_s, true, {}}, GridColumn{u"todate"_s, 10, u"结束日期"_s, true, {}}},
                parent)
{
}

PaProjRow TFrmPaProj::shownRow() const
{
    PaProjRow row;
    row.projName = currentValue(u"Proj_name"_s).toString().trimmed();
    row.projType = currentValue(u"ProjType"_s).toString().trimmed();
    row.fromDate = Dialect::dateFromDb(currentValue(u"fromdate"_s));
    row.toDate = Dialect::dateFromDb(currentValue(u"todate"_s));
    return row;
}

TFrmPaProj_ad::TFrmPaProj_ad(const PaProjRow &row, bool adding, QWidget *parent)
    : PaRowEditor(u"FrmPaProj_ad"_s, u"考核项目维护"_s, row, adding, parent)
{
    edtName = new QLineEdit(row.projName, this);
    edtName->setMaxLength(50);
    cbxType = new QComboBox(this);
    cbxType->addItems(PaProjects::types());
    // A type that is not in the list gives index -1, which leaves the box without a choice, and
    // typedRow then returns an empty type.
    cbxType->setCurrentIndex(PaProjects::types().indexOf(row.projType));
    // Missing dates start at the server's date, so the clock of the workstation plays no part. A
    // QDateEdit cannot be empty, which is why some valid date is needed.
    const QDate today = DMSYS->serverNow().date();
    dtpFrom = new QDateEdit(row.fromDate.isValid() ? row.fromDate : today, this);
    dtpTo = new QDateEdit(row.toDate.isValid() ? row.toDate : today, this);
    for (QDateEdit *d : {dtpFrom, dtpTo}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(u"yyyy-MM-dd"_s);
    }
    auto *form = new QFormLayout;
    form->addRow(u"考核项目:"_s, edtName);
    form->addRow(u"项目类型:"_s, cbxType);
    form->addRow(u"开始日期:"_s, dtpFrom);
    form->addRow(u"结束日期:"_s, dtpTo);
    layOut(form);
    // Comes last, when the input boxes already exist as children of the dialog.
    ApplyUserIme(this);
}

PaProjRow TFrmPaProj_ad::typedRow() const
{
    PaProjRow r = row();
    r.projName = edtName->text().trimmed();
    r.projType = cbxType->currentText();
    r.fromDate = dtpFrom->date();
    r.toDate = dtpTo->date();
    return r;
}

void OpenPaLevelList()
{
    ExecPaWindow<TFrmPaLevel>();
}

void OpenPaProjList()
{
    ExecPaWindow<TFrmPaProj>();
}
