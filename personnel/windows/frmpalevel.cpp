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
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

GridToolbarOptions tools(const QString &table)
{
    GridToolbarOptions o;
    o.tableName = table;
    o.leftOut = {GridButton::Columns, GridButton::Freeze, GridButton::Format, GridButton::Print};
    return o;
}

// An empty box is an empty value; anything else must be a number.
std::optional<Decimal> amountOf(QLineEdit *edit)
{
    const QString t = edit->text().trimmed();
    if (t.isEmpty())
        return std::nullopt;
    const std::optional<Decimal> d = Decimal::parse(t);
    if (!d) {
        edit->setFocus();
        throw PaRefused{u"请输入正确的数值!"_s};
    }
    return d;
}

QString amountText(const std::optional<Decimal> &d)
{
    return d ? d->normalized().toString() : QString();
}

void enterMoves(QDialog *dialog, QKeyEvent *event, const std::function<void(QKeyEvent *)> &base)
{
    if (!EnterToNextControl(dialog, event))
        base(event);
}

}  // namespace

// ---- grade levels

TFrmPaLevel::TFrmPaLevel(QWidget *parent) : PaCodeList(u"FrmPaLevel"_s, u"分级标准"_s, tools(u"PaLevel"_s), parent)
{
    addCodeCommands(u"F2增加"_s);
    openCodes(u"id"_s, u"select id,level_name,low,high,memo from PaLevel"_s,
              {GridColumn{u"level_name"_s, 12, u"考核级别"_s, true, {}}, GridColumn{u"low"_s, 10, u"最低分数"_s, true, {}},
               GridColumn{u"high"_s, 10, u"最高分数"_s, true, {}}, GridColumn{u"memo"_s, 30, u"达标说明"_s, true, {}}},
              u"level_name"_s);
}

void TFrmPaLevel::edit(bool adding)
{
    PaLevelRow row;
    if (!adding) {
        row.id = currentValue(u"id"_s).toLongLong();
        row.levelName = currentValue(u"level_name"_s).toString().trimmed();
        row.low = Decimal::fromVariant(currentValue(u"low"_s));
        row.high = Decimal::fromVariant(currentValue(u"high"_s));
        row.memo = currentValue(u"memo"_s).toString();
    }
    TFrmPaLevel_ad dialog(row, adding, this);
    if (runEditor(dialog, adding))
        reopenAt(u"id"_s, dialog.savedId());
}

void TFrmPaLevel::removeCurrent()
{
    PaLevels(DMSYS->ADOConnection1).remove(currentValue(u"id"_s).toLongLong());
    reopenAt(u"id"_s, QVariant());
}

TFrmPaLevel_ad::TFrmPaLevel_ad(const PaLevelRow &row, bool adding, QWidget *parent)
    : QDialog(parent), m_row(row), m_adding(adding)
{
    setObjectName(u"FrmPaLevel_ad"_s);
    setWindowTitle(u"分级标准维护"_s);
    edtLevel = new QLineEdit(row.levelName, this);
    edtLevel->setMaxLength(20);
    edtLow = new QLineEdit(amountText(row.low), this);
    edtHigh = new QLineEdit(amountText(row.high), this);
    edtMemo = new QLineEdit(row.memo, this);
    auto *form = new QFormLayout;
    form->addRow(u"考核级别:"_s, edtLevel);
    form->addRow(u"最低分数:"_s, edtLow);
    form->addRow(u"最高分数:"_s, edtHigh);
    form->addRow(u"达标说明:"_s, edtMemo);
    LayOutPaEditor(this, form, btnOk, btnCancel, [this] { btnOkClick(); });
}

void TFrmPaLevel_ad::btnOkClick()
{
    PaLevelRow r = m_row;
    r.levelName = edtLevel->text().trimmed();
    r.low = amountOf(edtLow);
    r.high = amountOf(edtHigh);
    r.memo = edtMemo->text();
    PaLevels levels(DMSYS->ADOConnection1);
    if (m_adding)
        r.id = levels.add(r);
    else
        levels.update(r);
    m_row = r;
    accept();
}

void TFrmPaLevel_ad::keyPressEvent(QKeyEvent *event)
{
    enterMoves(this, event, [this](QKeyEvent *e) { QDialog::keyPressEvent(e); });
}

// ---- projects

TFrmPaProj::TFrmPaProj(QWidget *parent) : PaCodeList(u"FrmPaProj"_s, u"考核项目"_s, tools(u"PaProj"_s), parent)
{
    addCodeCommands(u"F2增加"_s);
    openCodes(u"id"_s, u"select id,Proj_name,ProjType,fromdate,todate from PaProj"_s,
              {GridColumn{u"Proj_name"_s, 20, u"考核项目"_s, true, {}}, GridColumn{u"ProjType"_s, 10, u"项目类型"_s, true, {}},
               GridColumn{u"fromdate"_s, 10, u"开始日期"_s, true, {}}, GridColumn{u"todate"_s, 10, u"结束日期"_s, true, {}}},
              u"Proj_name"_s);
}

void TFrmPaProj::edit(bool adding)
{
    PaProjRow row;
    if (!adding) {
        row.id = currentValue(u"id"_s).toLongLong();
        row.projName = currentValue(u"Proj_name"_s).toString().trimmed();
        row.projType = currentValue(u"ProjType"_s).toString().trimmed();
        row.fromDate = Dialect::dateFromDb(currentValue(u"fromdate"_s));
        row.toDate = Dialect::dateFromDb(currentValue(u"todate"_s));
    }
    TFrmPaProj_ad dialog(row, adding, this);
    if (runEditor(dialog, adding))
        reopenAt(u"id"_s, dialog.savedId());
}

void TFrmPaProj::removeCurrent()
{
    PaProjects(DMSYS->ADOConnection1).remove(currentValue(u"id"_s).toLongLong());
    reopenAt(u"id"_s, QVariant());
}

TFrmPaProj_ad::TFrmPaProj_ad(const PaProjRow &row, bool adding, QWidget *parent)
    : QDialog(parent), m_row(row), m_adding(adding)
{
    setObjectName(u"FrmPaProj_ad"_s);
    setWindowTitle(u"考核项目维护"_s);
    edtName = new QLineEdit(row.projName, this);
    edtName->setMaxLength(50);
    cbxType = new QComboBox(this);
    cbxType->addItems(PaProjects::types());
    cbxType->setCurrentIndex(PaProjects::types().indexOf(row.projType));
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
    LayOutPaEditor(this, form, btnOk, btnCancel, [this] { btnOkClick(); });
    ApplyUserIme(this);
}

void TFrmPaProj_ad::btnOkClick()
{
    PaProjRow r = m_row;
    r.projName = edtName->text().trimmed();
    r.projType = cbxType->currentText();
    r.fromDate = dtpFrom->date();
    r.toDate = dtpTo->date();
    PaProjects projects(DMSYS->ADOConnection1);
    if (m_adding)
        r.id = projects.add(r);
    else
        projects.update(r);
    m_row = r;
    accept();
}

void TFrmPaProj_ad::keyPressEvent(QKeyEvent *event)
{
    enterMoves(this, event, [this](QKeyEvent *e) { QDialog::keyPressEvent(e); });
}

void OpenPaLevelList()
{
    runGuarded([] {
        TFrmPaLevel list;
        list.exec();
    });
}

void OpenPaProjList()
{
    runGuarded([] {
        TFrmPaProj list;
        list.exec();
    });
}
