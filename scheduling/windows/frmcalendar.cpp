#include "scheduling/windows/frmcalendar.h"

#include "core/grid/gridmodel.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/ui/formhelpers.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/grid/gridtoolbar.h"
#include "core/ui/mdichild.h"
#include "scheduling/shifts.h"
#include "scheduling/windows/frmcalendarmain.h"

#include <QDate>
#include <QGroupBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

const QString kCaption = QStringLiteral("工作日历");

QPushButton *button(QWidget *parent, QHBoxLayout *row, const QString &text, const QString &name)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoDefault(false);
    row->addWidget(b);
    return b;
}

}  // namespace

// ------------------------------------------------------------- the list ---

TFrmCalendar::TFrmCalendar(const QString &sql, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(kCaption);
    setObjectName(QStringLiteral("FrmCalendar"));
    resize(420, 460);
    auto *layout = new QVBoxLayout(this);

    DBGrid1 = new DataGrid(this);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dset1 = new GridModel(DMSYS->ADOConnection1, this);
    dset1->setUniqueKey({QStringLiteral("RlName"), QStringLiteral("RlYear")});
    DBGrid1->setGridModel(dset1);

    m_rights = LoadWindowRights(kCaption);

    GridToolbarOptions tools;
    tools.tableName = QStringLiteral("Calendar");
    tools.caption = kCaption;
    tools.canExport = m_rights.exportRows;
    tools.leftOut = {GridButton::Columns, GridButton::Freeze, GridButton::Format, GridButton::Print};
    ToolBar1 = new GridToolbar(DBGrid1, tools, this);
    ToolBar1->onRefresh = [this] { refresh(); };
    layout->addWidget(ToolBar1);
    layout->addWidget(DBGrid1);

    auto *bottom = new QHBoxLayout;
    F2BTN = button(this, bottom, QStringLiteral("F2新增"), QStringLiteral("F2BTN"));
    F3BTN = button(this, bottom, QStringLiteral("F3更改"), QStringLiteral("F3BTN"));
    F4BTN = button(this, bottom, QStringLiteral("F4删除"), QStringLiteral("F4BTN"));
    f5btn = button(this, bottom, QStringLiteral("F5日历"), QStringLiteral("f5btn"));
    ESCBTN = button(this, bottom, QStringLiteral("ESC退出"), QStringLiteral("ESCBTN"));
    bottom->addStretch();
    layout->addLayout(bottom);
    for (QPushButton *b : {F2BTN, F3BTN, F4BTN, f5btn})
        b->setEnabled(m_rights.edit);

    auto guarded = [this](void (TFrmCalendar::*fn)()) { return guardedSlot(this, fn); };
    connect(F2BTN, &QPushButton::clicked, this, guarded(&TFrmCalendar::F2BTNClick));
    connect(F3BTN, &QPushButton::clicked, this, guarded(&TFrmCalendar::F3BTNClick));
    connect(F4BTN, &QPushButton::clicked, this, guarded(&TFrmCalendar::F4BTNClick));
    connect(f5btn, &QPushButton::clicked, this, guarded(&TFrmCalendar::f5btnClick));
    connect(ESCBTN, &QPushButton::clicked, this, &QDialog::reject);
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] {
        if (f5btn->isEnabled())
            f5btn->click();
    });

    runGuarded([this, sql] {
        dset1->open(sql);
        QList<GridColumn> columns = {
            {QStringLiteral("RlName"), 20, QStringLiteral("日历名称"), true, QString()},
            {QStringLiteral("RlYear"), 10, QStringLiteral("日历年份"), true, QString()},
        };
        // PostgreSQL names the fields in lower case
        for (GridColumn &c : columns) {
            const int f = dset1->fieldIndex(c.field);
            if (f >= 0)
                c.field = dset1->fieldNames().at(f);
        }
        dset1->setColumns(columns);
        dset1->setIndexFieldNames(columns.first().field + QStringLiteral(" ASC"));
        DBGrid1->applyColumnWidths();
        // the list opens on its last row
        if (hasRows())
            DBGrid1->setCurrentRow(dset1->rowCount() - 1);
    });
    DBGrid1->setFocus();
}

bool TFrmCalendar::hasRows() const
{
    return dset1->isOpen() && dset1->rowCount() > 0;
}

std::optional<CalendarKey> TFrmCalendar::currentKey() const
{
    const int row = DBGrid1->currentRow();
    if (!hasRows() || row < 0)
        return std::nullopt;
    return CalendarKey{dset1->value(row, QStringLiteral("RlName")).toString(),
                       dset1->value(row, QStringLiteral("RlYear")).toInt()};
}

bool TFrmCalendar::locate(const CalendarKey &key)
{
    for (int r = 0; r < dset1->rowCount(); ++r) {
        if (dset1->value(r, QStringLiteral("RlName")).toString() == key.name
            && dset1->value(r, QStringLiteral("RlYear")).toInt() == key.year) {
            DBGrid1->setCurrentRow(r);
            return true;
        }
    }
    return false;
}

void TFrmCalendar::refresh()
{
    const auto key = currentKey();
    const int row = DBGrid1->currentRow();
    dset1->refresh();
    if ((!key || !locate(*key)) && hasRows())
        DBGrid1->setCurrentRow(qBound(0, row, dset1->rowCount() - 1));
}

void TFrmCalendar::F2BTNClick()
{
    if (!m_rights.edit)
        return;
    CalendarKey saved;
    if (ShowCalendarEditor(QStringLiteral("Append"), windowTitle() + QStringLiteral("增加"), std::nullopt, this, &saved)) {
        refresh();
        locate(saved);
    }
}

void TFrmCalendar::F3BTNClick()
{
    if (!m_rights.edit)
        return;
    const auto key = currentKey();
    if (!key) {
        Msg::error(CalendarText::NoRows);
        return;
    }
    CalendarKey saved;
    if (ShowCalendarEditor(QStringLiteral("Edit"), windowTitle() + QStringLiteral("修改"), key, this, &saved)) {
        refresh();
        locate(saved);
    }
}

void TFrmCalendar::F4BTNClick()
{
    if (!m_rights.edit)
        return;
    const auto key = currentKey();
    if (!key)
        return;
    if (!Msg::confirm(QStringLiteral("确定要删除吗?")))
        return;
    DBGrid1->setUpdatesEnabled(false);
    const int row = DBGrid1->currentRow();
    try {
        CalendarStore(DMSYS->ADOConnection1, AccountCode).remove(*key);
    } catch (...) {
        DBGrid1->setUpdatesEnabled(true);
        throw;
    }
    dset1->refresh();
    if (hasRows())
        DBGrid1->setCurrentRow(qBound(0, row, dset1->rowCount() - 1));
    DBGrid1->setUpdatesEnabled(true);
}

void TFrmCalendar::f5btnClick()
{
    if (!m_rights.edit)
        return;
    const auto key = currentKey();
    if (!key) {
        Msg::error(CalendarText::NoRows);
        return;
    }
    ShowCalendarDays(*key, this);
}

void TFrmCalendar::keyPressEvent(QKeyEvent *event)
{
    if (!PressKeyButton(event, {{Qt::Key_F2, F2BTN}, {Qt::Key_F3, F3BTN}, {Qt::Key_F4, F4BTN}, {Qt::Key_F5, f5btn},
                                {Qt::Key_Escape, ESCBTN}}))
        QDialog::keyPressEvent(event);
}

// ------------------------------------------------------- header editor ---

TFrmCalendar_ad::TFrmCalendar_ad(const QString &mode, const QString &caption, const std::optional<CalendarKey> &stored,
                                 QWidget *parent)
    : QDialog(parent), m_stored(stored)
{
    setWindowTitle(caption.isEmpty() ? QStringLiteral("日历表维护") : caption);
    setObjectName(QStringLiteral("FrmCalendar_ad"));
    auto *layout = new QVBoxLayout(this);
    auto *group = new QGroupBox(QStringLiteral(" 编辑 "), this);
    auto *form = new QFormLayout(group);
    DBSpinEdit1 = new QSpinBox(group);
    DBSpinEdit1->setRange(0, 9999);
    DBSpinEdit1->setSingleStep(1);
    DBEdit1 = new QLineEdit(group);
    DBEdit1->setMaxLength(20);
    form->addRow(QStringLiteral("日历年份"), DBSpinEdit1);
    form->addRow(QStringLiteral("日历名称"), DBEdit1);
    layout->addWidget(group);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    BitBtn1 = new QPushButton(QStringLiteral("确定"), this);
    BitBtn2 = new QPushButton(QStringLiteral("取消"), this);
    BitBtn1->setAutoDefault(false);
    BitBtn2->setAutoDefault(false);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    layout->addLayout(buttons);
    connect(BitBtn1, &QPushButton::clicked, this, guardedSlot(this, &TFrmCalendar_ad::BitBtn1Click));
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    if (mode.compare(QStringLiteral("APPEND"), Qt::CaseInsensitive) == 0 || !stored) {
        m_stored.reset();
        DBSpinEdit1->setValue(QDate::currentDate().year());
    } else {
        DBSpinEdit1->setValue(stored->year);
        DBEdit1->setText(stored->name);
    }
}

void TFrmCalendar_ad::BitBtn1Click()
{
    const CalendarKey edited{DBEdit1->text(), DBSpinEdit1->value()};
    // a calendar without a name could not be told apart in the lists
    if (edited.name.trimmed().isEmpty()) {
        Msg::error(ShiftText::Required);
        DBEdit1->setFocus();
        return;
    }
    try {
        CalendarStore(DMSYS->ADOConnection1, AccountCode).saveHeader(edited, m_stored);
    } catch (const CalendarRefused &refused) {
        Msg::error(refused.message);
        DBEdit1->setFocus();
        return;
    }
    m_saved = edited;
    accept();
}

void TFrmCalendar_ad::keyPressEvent(QKeyEvent *event)
{
    if (EnterToNextControl(this, event))
        return;
    QDialog::keyPressEvent(event);
}

// ------------------------------------------------------------- openers ---

void ShowCalendarList(const QString &sql, const QString &)
{
    TFrmCalendar list(sql, MainMdiArea() ? MainMdiArea()->window() : nullptr);
    list.exec();
}

bool ShowCalendarEditor(const QString &mode, const QString &caption, const std::optional<CalendarKey> &stored,
                        QWidget *parent, CalendarKey *saved)
{
    TFrmCalendar_ad editor(mode, caption, stored, parent);
    if (editor.exec() != QDialog::Accepted)
        return false;
    if (saved)
        *saved = editor.saved();
    return true;
}
