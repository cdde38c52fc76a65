/*
 * Keeps the account's training courses in an upper grid and the participants of the current course
 * in a lower one, and edits a course in a modal dialog. A change of course row runs
 * openParticipants, which records the loaded course in m_shownCourse; that number decides whether
 * the participants are opened anew or just refreshed. The function keys press buttons whose
 * handlers check the edit right, write through a TrainingStore and read the grids again.
 * EditPeiXun joins list and dialog: it hands the course number in, takes the stored number back
 * and moves the list there.
 */
#include "personnel/windows/frmpeixun.h"

#include "core/ui/grid/gridrows.h"
#include "core/grid/filtercondition.h"
#include "core/grid/gridmodel.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/ui/formhelpers.h"
#include "core/ui/frmprogress.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/grid/datagridlayout.h"
#include "core/ui/grid/gridtoolbar.h"
#include "core/ui/grid/gridtools.h"
#include "core/ui/mdichild.h"
#include "core/ui/persondialogs.h"
#include "core/ui/unsavedchanges.h"
#include "database/dberror.h"
#include "kernel/clocktime.h"
#include "personnel/training.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

const QString kPeiXunCaption = QStringLiteral("员工培训");

// The store is built anew for each use, so it takes the connection and the account code as they
// stand at that moment and nothing has to be renewed when the account changes.
TrainingStore trainingStore()
{
    return TrainingStore(DMSYS->ADOConnection1, AccountCode);
}

QList<GridColumn> courseColumns()
{
    const auto col = ReadOnlyColumn;
    return {col("pxproj", 20, "培训项目"), col("begindate", 11, "开始日期"), col("begintime", 8, "开始时间"),
            col("enddate", 11, "结束日期"), col("endtime", 8, "结束时间"), col("pxlong", 6, "时长"),
            col("pxplace", 14, "培训地点"), col("pxstyle", 10, "培训形式"), col("pxunit", 14, "培训机构"),
            col("pxteacher", 10, "培训讲师"), col("pxbook", 14, "培训教材"), col("pxratio", 8, "达成率%"),
            col("pxcont", 24, "培训内容"), col("pxexp", 10, "费用")};
}

QList<GridColumn> participantColumns()
{
    const auto col = ReadOnlyColumn;
    return {col("emp_no", 10, "员工工号"), col("emp_name", 10, "员工姓名"), col("dept_no", 10, "部门编号"),
            col("deptment", 14, "部门名称"), col("sex", 5, "性别"), col("edu", 8, "学历"),
            col("zw_name", 10, "职务"), col("gz_name", 10, "工种"), col("pxproj", 20, "培训项目"),
            col("pxlong", 8, "培训时长"), col("pxplace", 14, "培训地点"), col("pxbook", 14, "培训教材"),
            col("pass", 8, "考核结果")};
}

// The model's own names for the columns (PostgreSQL gives them in lower case).
QList<GridColumn> mappedTrainingColumns(const GridModel &model, QList<GridColumn> columns)
{
    for (GridColumn &c : columns) {
        // The lookup ignores case and needs an opened model, since the field names come from it. A
        // column the model does not know keeps the name it was given.
        const int f = model.fieldIndex(c.field, Qt::CaseInsensitive);
        if (f >= 0)
            c.field = model.fieldNames().at(f);
    }
    return columns;
}

// The toolbar of one of the two grids: no column choice; export and print
// by the window's rights; the print caption the window's with the grid's part.
GridToolbarOptions gridTools(const QString &table, const QString &layoutSection, const QString &captionPart,
                             const WindowRights &rights)
{
    GridToolbarOptions o;
    o.tableName = table;
    o.layoutSection = layoutSection;
    o.caption = kPeiXunCaption + captionPart;
    o.canExport = rights.exportRows;
    o.canPrint = rights.print;
    o.leftOut << GridButton::Columns;
    return o;
}

// The courses use this with single selection because their commands act on one current course, the
// participants with extended selection because F6, F7 and F8 act on several rows at once.
DataGrid *makeTrainingGrid(QWidget *parent, QAbstractItemView::SelectionMode mode)
{
    auto *grid = new DataGrid(parent);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(mode);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return grid;
}

}  // namespace

// ---- the list

TFrmPeiXun::TFrmPeiXun(QWidget *parent) : QWidget(parent)
{
    setWindowTitle(kPeiXunCaption);
    setObjectName(QStringLiteral("FrmPeiXun"));
    m_rights = LoadWindowRights(kPeiXunCaption);

    DBGrid1 = makeTrainingGrid(this, QAbstractItemView::SingleSelection);
    dsCourses = new GridModel(DMSYS->ADOConnection1, this);
    dsCourses->setUniqueKey(TrainingStore::coursesKey());
    DBGrid1->setGridModel(dsCourses);
    DBGrid2 = makeTrainingGrid(this, QAbstractItemView::ExtendedSelection);
    dsPersons = new GridModel(DMSYS->ADOConnection1, this);
    dsPersons->setUniqueKey(TrainingStore::participantsKey());
    DBGrid2->setGridModel(dsPersons);

    const GridToolbarOptions courseTools = gridTools(QStringLiteral("PEIXUN"), QStringLiteral("FrmPeiXun_DBGrid1"),
                                                     QStringLiteral("_培训内容"), m_rights);
    ToolBar1 = new GridToolbar(DBGrid1, courseTools, this);
    // The toolbar refreshes through the window's own method and not through the model, so that the
    // current course is found again and the participants below stay in step with it.
    ToolBar1->onRefresh = [this] { refreshCourses(); };

    GridToolbarOptions personTools = gridTools(QStringLiteral("PERSON_PXN"), QStringLiteral("FrmPeiXun_DBGrid2"),
                                               QStringLiteral("_参加人员"), m_rights);
    personTools.columnGroup = QStringLiteral("per");
    ToolBar2 = new GridToolbar(DBGrid2, personTools, this);
    ToolBar2->onRefresh = [this] { openParticipants(); };
    ToolBar2->filter().defaultMatch = MatchType::Anywhere;
    runGuarded([this] { ToolBar2->addFilterMenu(trainingStore().participantTable()); });

    auto *upper = new QWidget(this);
    auto *upperColumn = new QVBoxLayout(upper);
    upperColumn->setContentsMargins(0, 0, 0, 0);
    upperColumn->addWidget(ToolBar1);
    upperColumn->addWidget(DBGrid1, 1);
    auto *lower = new QWidget(this);
    auto *lowerColumn = new QVBoxLayout(lower);
    lowerColumn->setContentsMargins(0, 0, 0, 0);
    lowerColumn->addWidget(new QLabel(QStringLiteral("参加人员:"), lower));
    lowerColumn->addWidget(ToolBar2);
    lowerColumn->addWidget(DBGrid2, 1);
    auto *split = new QSplitter(Qt::Vertical, this);
    split->addWidget(upper);
    split->addWidget(lower);

    auto *bottom = new QHBoxLayout;
    F2BTN = KeyButton(QStringLiteral("F2增加"), this, bottom);
    F3BTN = KeyButton(QStringLiteral("F3更改"), this, bottom);
    F4BTN = KeyButton(QStringLiteral("F4删除"), this, bottom);
    F5BTN = KeyButton(QStringLiteral("F5参加人员..."), this, bottom);
    F6BTN = KeyButton(QStringLiteral("F6删除"), this, bottom);
    F7BTN = KeyButton(QStringLiteral("F7考核合格"), this, bottom);
    F8BTN = KeyButton(QStringLiteral("F8考核不合格"), this, bottom);
    btnAll = KeyButton(QStringLiteral("全选"), this, bottom);
    btnNone = KeyButton(QStringLiteral("不选"), this, bottom);
    EscBTN = KeyButton(QStringLiteral("ESC退出"), this, bottom);
    bottom->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(split, 1);
    layout->addLayout(bottom);

    // The seven commands that write are disabled without the edit right. Their handlers test the
    // right again, because they are public and can be called without the button.
    for (QPushButton *b : {F2BTN, F3BTN, F4BTN, F5BTN, F6BTN, F7BTN, F8BTN})
        b->setEnabled(m_rights.edit);

    auto guarded = [this](void (TFrmPeiXun::*fn)()) { return guardedSlot(this, fn); };
    connect(F2BTN, &QPushButton::clicked, this, guarded(&TFrmPeiXun::F2Click));
    connect(F3BTN, &QPushButton::clicked, this, guarded(&TFrmPeiXun::F3Click));
    connect(F4BTN, &QPushButton::clicked, this, guarded(&TFrmPeiXun::F4Click));
    connect(F5BTN, &QPushButton::clicked, this, guarded(&TFrmPeiXun::F5Click));
    connect(F6BTN, &QPushButton::clicked, this, guarded(&TFrmPeiXun::F6Click));
    connect(F7BTN, &QPushButton::clicked, this, guarded(&TFrmPeiXun::F7Click));
    connect(F8BTN, &QPushButton::clicked, this, guarded(&TFrmPeiXun::F8Click));
    connect(btnAll, &QPushButton::clicked, DBGrid2, &QAbstractItemView::selectAll);
    connect(btnNone, &QPushButton::clicked, DBGrid2, &QAbstractItemView::clearSelection);
    connect(EscBTN, &QPushButton::clicked, this, [this] { CloseMdiChild(this); });
    // The row can change while the course stays the same, for example when a refresh moves it; the
    // comparison with m_shownCourse then saves a second query. m_shownCourse starts at -1, which
    // differs even from the 0 of an empty list.
    connect(DBGrid1, &DataGrid::currentRowChanged, this, [this] {
        // the participants follow the current course
        if (currentCourse() != m_shownCourse)
            runGuarded([this] { openParticipants(); });
    });

    // The order matters: the columns are mapped to field names that exist once the query is open,
    // and the row is chosen when the grid is ready. Choosing the row may already load the
    // participants through the signal above; the call at the end then just refreshes them, but it
    // is needed when there are no courses and no row to choose.
    runGuarded([this] {
        dsCourses->open(trainingStore().coursesQuery().sql);
        dsCourses->setColumns(mappedTrainingColumns(*dsCourses, courseColumns()));
        dsCourses->setIndexFieldNames(QStringLiteral("pxproj ASC"));
        LoadGridLayout(*DBGrid1, ToolBar1->layoutSection());
        DBGrid1->applyColumnWidths();
        if (dsCourses->rowCount() > 0)
            DBGrid1->setCurrentRow(0);
        openParticipants();
    });
}

TFrmPeiXun::~TFrmPeiXun() = default;

qint64 TFrmPeiXun::currentCourse() const
{
    const int row = DBGrid1->currentRow();
    if (row < 0 || row >= dsCourses->rowCount())
        return 0;
    // px_no is not among the grid's columns, so it is read from the model by its name.
    return dsCourses->value(row, QStringLiteral("px_no")).toLongLong();
}

// Searches the rows one by one in the order the model holds them. When the number is not found the
// current row stays where it was, and the caller decides what to do.
bool TFrmPeiXun::locateCourse(qint64 pxNo)
{
    const int f = dsCourses->fieldIndex(QStringLiteral("px_no"));
    for (int r = 0; r < dsCourses->rowCount(); ++r) {
        if (dsCourses->value(r, f).toLongLong() == pxNo) {
            DBGrid1->setCurrentRow(r);
            return true;
        }
    }
    return false;
}

void TFrmPeiXun::refreshCourses()
{
    // The number and the row are both taken before the refresh, because afterwards the row may
    // hold another course or be gone.
    const qint64 current = currentCourse();
    const int row = DBGrid1->currentRow();
    dsCourses->refresh();
    // When the course has gone, the list stays near its old place. If the last of five rows (row
    // 4) was deleted, four are left and qBound(0, 4, 3) gives row 3; a row of -1 becomes 0.
    if (!locateCourse(current) && dsCourses->rowCount() > 0)
        DBGrid1->setCurrentRow(qBound(0, row, dsCourses->rowCount() - 1));
    // This catches the changes the row signal does not report, such as a list that became empty or
    // the same row number now holding another course.
    if (currentCourse() != m_shownCourse)
        openParticipants();
}

void TFrmPeiXun::openParticipants()
{
    const qint64 course = currentCourse();
    const SqlPart q = trainingStore().participantsQuery(course);
    // A model that was never opened counts as another course, so the first call always takes the
    // full opening below. Refreshing the same course keeps the columns, their widths and the sort
    // order the user has set.
    const bool sameCourse = dsPersons->isOpen() && course == m_shownCourse;
    if (sameCourse) {
        dsPersons->refresh();
    } else {
        dsPersons->open(q.sql, q.params);
        dsPersons->setColumns(mappedTrainingColumns(*dsPersons, participantColumns()));
        dsPersons->setIndexFieldNames(QStringLiteral("emp_no ASC"));
        DBGrid2->applyColumnWidths();
    }
    // The number is recorded after the query has run. If the opening ends in an exception, the old
    // number stays and the next change of row tries again.
    m_shownCourse = course;
    // The marks belong to the rows as they were before; left in place they could stand on other
    // people after the reading.
    DBGrid2->clearSelection();
    if (dsPersons->rowCount() > 0)
        DBGrid2->setCurrentRow(0);
}

// Turns the selected row numbers into the participants' issue values. Row numbers hold until the
// next reading of the grid, so the commands pass these values to the store and not the rows.
QList<qint64> TFrmPeiXun::selectedParticipants() const
{
    QList<qint64> out;
    for (const QVariant &issue : CheckedRowValues(*dsPersons, DBGrid2->selectedRowNumbers(), QStringLiteral("issue")))
        out << issue.toLongLong();
    return out;
}

void TFrmPeiXun::F2Click()
{
    if (m_rights.edit)
        EditPeiXun(this, QStringLiteral("Append"), windowTitle() + QStringLiteral("增加"));
}

void TFrmPeiXun::F3Click()
{
    if (!m_rights.edit)
        return;
    // currentCourse() gives 0 when there is no row, and the dialog takes 0 for a new course; the
    // check for records therefore comes before the dialog is opened.
    CheckGridHasRecords(*DBGrid1);
    EditPeiXun(this, QStringLiteral("Edit"), windowTitle() + QStringLiteral("修改"));
}

void TFrmPeiXun::F4Click()
{
    if (!m_rights.edit)
        return;
    CheckGridHasRecords(*DBGrid1);
    if (!Msg::confirm(QStringLiteral("确定要删除吗?")))
        return;
    trainingStore().removeCourse(currentCourse());
    // The deleted number is no longer found, so the list moves to the neighbouring row and the
    // participants change with it.
    refreshCourses();
}

void TFrmPeiXun::F5Click()
{
    // adding participants writes: it needs the edit right like the others
    if (!m_rights.edit)
        return;
    CheckGridHasRecords(*DBGrid1);
    // the pick is this command's own: it is used here and kept nowhere
    const QStringList picked = PickPersons();
    // An empty pick, as after a cancelled choice, ends the command before anything is written.
    if (picked.isEmpty())
        return;
    {
        // The inner block ends the busy window's life before the participants are read again.
        BusyWindow busy;
        trainingStore().addParticipants(currentCourse(), picked);
    }
    openParticipants();
}

// Removes the selected participants from the current course. A refused question skips the removal
// but still reads the courses again, while a database error returns at once and leaves both grids
// and the selection as they were.
void TFrmPeiXun::F6Click()
{
    if (!m_rights.edit)
        return;
    CheckGridHasRecords(*DBGrid2);
    if (Msg::confirm(QStringLiteral("确定要删除吗?"))) {
        try {
            trainingStore().removeParticipants(currentCourse(), selectedParticipants());
        } catch (const DbError &e) {
            Msg::error(QStringLiteral("执行该操作发生错误,数据保存失败!") + u'\n' + e.reason());
            return;
        }
        openParticipants();
    }
    // the ratio may have changed: the courses are read again in either case
    refreshCourses();
}

void TFrmPeiXun::F7Click()
{
    if (m_rights.edit)
        SetParticipantsPass(TrainingRules::Passed);
}

void TFrmPeiXun::F8Click()
{
    if (m_rights.edit)
        SetParticipantsPass(TrainingRules::Failed);
}

// Writes one result for all selected participants, then reads both grids: the lower one for the
// result itself, the upper one for the course's ratio. The reading clears the selection, so a
// further command on the same people needs them selected again. After a database error nothing is
// read and the selection stays for another try.
void TFrmPeiXun::SetParticipantsPass(const QString &pass)
{
    CheckGridHasRecords(*DBGrid2);
    try {
        trainingStore().setPass(currentCourse(), selectedParticipants(), pass);
    } catch (const DbError &e) {
        Msg::error(QStringLiteral("执行该操作发生错误,数据保存失败!") + u'\n' + e.reason());
        return;
    }
    openParticipants();
    refreshCourses();
}

void TFrmPeiXun::keyPressEvent(QKeyEvent *event)
{
    // The keys go through the buttons and not straight to the handlers, so one list ties each key
    // to its button. Keys that are not taken go on to the base class.
    if (!PressKeyButton(event, {{Qt::Key_F2, F2BTN}, {Qt::Key_F3, F3BTN}, {Qt::Key_F4, F4BTN}, {Qt::Key_F5, F5BTN},
                                {Qt::Key_F6, F6BTN}, {Qt::Key_F7, F7BTN}, {Qt::Key_F8, F8BTN},
                                {Qt::Key_Escape, EscBTN}}))
        QWidget::keyPressEvent(event);
}

// ---- the course dialog

TFrmPeiXun_ad::TFrmPeiXun_ad(const QString &caption, qint64 pxNo, QWidget *parent) : QDialog(parent), m_pxNo(pxNo)
{
    setObjectName(QStringLiteral("FrmPeiXun_ad"));
    setWindowTitle(caption.isEmpty() ? QStringLiteral("员工培训维护") : caption);

    auto *form = new QFormLayout;
    edtProj = new QLineEdit(this);
    edtProj->setMaxLength(50);
    form->addRow(QStringLiteral("培训项目:"), edtProj);
    cmbStyle = new QComboBox(this);
    cmbStyle->setEditable(true);
    cmbStyle->addItems(TrainingRules::styles());
    // The first item added to an empty combo box becomes the current one; clearing the text lets a
    // new course start without a form of training. The box is editable, so a text outside the list
    // can be entered too.
    cmbStyle->setCurrentText(QString());
    form->addRow(QStringLiteral("培训形式:"), cmbStyle);
    edtCont = new QTextEdit(this);
    edtCont->setTabChangesFocus(true);
    edtCont->setFixedHeight(60);
    form->addRow(QStringLiteral("培训内容:"), edtCont);

    // Both dates start at the server's day, so a wrong clock on the workstation does not enter the
    // record.
    const QDate today = DMSYS->serverNow().date();
    auto dateBox = [this, today] {
        auto *d = new QDateEdit(this);
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setDate(today);
        // The filter lets the dialog see when the focus leaves the box, which is when the duration
        // is worked out.
        d->installEventFilter(this);
        return d;
    };
    auto timeBox = [this] {
        auto *t = new QLineEdit(this);
        // The mask fixes the colon and shows an underscore for each digit not yet typed. text()
        // leaves those underscores out, so an untouched box reads as a lone colon; BitBtn1Click
        // relies on that.
        t->setInputMask(QStringLiteral("99:99;_"));
        t->setMaxLength(5);
        t->installEventFilter(this);
        return t;
    };
    // Puts one or two controls and an optional hint into a single form field; the stretch at the
    // end keeps them at the left.
    auto pair = [this](QWidget *a, QWidget *b, const QString &hint) {
        auto *w = new QWidget(this);
        auto *row = new QHBoxLayout(w);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(a);
        if (b)
            row->addWidget(b);
        if (!hint.isEmpty())
            row->addWidget(new QLabel(hint, w));
        row->addStretch();
        return w;
    };
    edtBegin = dateBox();
    edtBeginTime = timeBox();
    edtEnd = dateBox();
    edtEndTime = timeBox();
    form->addRow(QStringLiteral("开始日期:"), pair(edtBegin, nullptr, QString()));
    form->addRow(QStringLiteral("开始时间:"), pair(edtBeginTime, nullptr, QStringLiteral("(hh:mm)")));
    form->addRow(QStringLiteral("结束日期:"), pair(edtEnd, nullptr, QString()));
    form->addRow(QStringLiteral("结束时间:"), pair(edtEndTime, nullptr, QStringLiteral("(hh:mm)")));
    edtLong = new QSpinBox(this);
    edtLong->setRange(0, 100000);
    form->addRow(QStringLiteral("时长:"), edtLong);
    edtPlace = new QLineEdit(this);
    edtPlace->setMaxLength(50);
    form->addRow(QStringLiteral("培训地点:"), edtPlace);
    edtTeacher = new QLineEdit(this);
    edtTeacher->setMaxLength(20);
    form->addRow(QStringLiteral("培训讲师:"), edtTeacher);
    edtUnit = new QLineEdit(this);
    edtUnit->setMaxLength(50);
    form->addRow(QStringLiteral("培训机构:"), edtUnit);
    edtExp = new QLineEdit(this);
    form->addRow(QStringLiteral("培训费用:"), edtExp);
    edtBook = new QLineEdit(this);
    edtBook->setMaxLength(50);
    form->addRow(QStringLiteral("培训教材:"), edtBook);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(OkCancelRow(this, BitBtn1, BitBtn2));

    // For an existing course the stored values replace the presets. A new course, number 0, skips
    // this and keeps today's dates and empty fields.
    if (m_pxNo != 0) {
        runGuarded([this] {
            const Course c = trainingStore().course(m_pxNo);
            edtProj->setText(c.pxproj);
            cmbStyle->setCurrentText(c.pxstyle);
            edtCont->setPlainText(c.pxcont);
            // setDate does not take an invalid date, so the test spells out that a course without
            // one keeps the preset day.
            if (c.begindate.isValid())
                edtBegin->setDate(c.begindate);
            if (c.enddate.isValid())
                edtEnd->setDate(c.enddate);
            edtBeginTime->setText(c.begintime);
            edtEndTime->setText(c.endtime);
            edtLong->setValue(c.pxlong);
            edtPlace->setText(c.pxplace);
            edtTeacher->setText(c.pxteacher);
            edtUnit->setText(c.pxunit);
            edtExp->setText(c.pxexp.toString());
            edtBook->setText(c.pxbook);
        });
    }

    connect(BitBtn1, &QPushButton::clicked, this, guardedSlot(this, &TFrmPeiXun_ad::BitBtn1Click));
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    new CloseQuestion(this, BitBtn1, BitBtn2);
}

// Works out the duration from the two times; the dates play no part, although leaving a date box
// calls this too. When durationHours returns no value the box is left alone. A value replaces
// whatever the box held, including a duration typed by hand, and the spin box clips it to 0 to
// 100000.
void TFrmPeiXun_ad::UpdateDuration()
{
    try {
        if (const auto hours = TrainingRules::durationHours(edtBeginTime->text(), edtEndTime->text()))
            edtLong->setValue(*hours);
    } catch (const ClockTimeError &) {
        // a half-typed time keeps the duration as it was
    }
}

void TFrmPeiXun_ad::BitBtn1Click()
{
    // Equal dates pass, so a course within one day is allowed; beginning on the 5th and ending on
    // the 4th is refused. The test runs before anything is gathered, and the dialog stays open on
    // the end date.
    if (edtBegin->date() > edtEnd->date()) {
        Msg::error(QStringLiteral("结束日期不能小於开始日期!"));
        edtEnd->setFocus();
        return;
    }
    Course c;
    c.pxNo = m_pxNo;
    c.pxproj = edtProj->text().trimmed();
    c.pxstyle = cmbStyle->currentText().trimmed();
    // The content is kept exactly as typed, with its line breaks and outer blanks; the single-line
    // texts are trimmed.
    c.pxcont = edtCont->toPlainText();
    c.begindate = edtBegin->date();
    c.enddate = edtEnd->date();
    // An untouched time box reads as a lone colon because of its mask; it is stored as an empty
    // text and not as a time.
    auto timeText = [](const QLineEdit *e) {
        const QString t = e->text().trimmed();
        return t == QStringLiteral(":") ? QString() : t;
    };
    c.begintime = timeText(edtBeginTime);
    c.endtime = timeText(edtEndTime);
    c.pxlong = edtLong->value();
    c.pxplace = edtPlace->text().trimmed();
    c.pxteacher = edtTeacher->text().trimmed();
    c.pxunit = edtUnit->text().trimmed();
    // a cost that is no number counts as none
    c.pxexp = Decimal::parse(edtExp->text()).value_or(Decimal());
    c.pxbook = edtBook->text().trimmed();
    // save returns the course number, which for a new course is known from here on; savedCourse()
    // hands it to EditPeiXun. If save ends in an exception, accept() is not reached and the input
    // stays on the screen.
    m_pxNo = trainingStore().save(c);
    accept();
}

bool TFrmPeiXun_ad::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut
        && (watched == edtBegin || watched == edtEnd || watched == edtBeginTime || watched == edtEndTime))
        UpdateDuration();
    // The event is passed on after the calculation, so the boxes still handle the loss of focus
    // themselves.
    return QDialog::eventFilter(watched, event);
}

void TFrmPeiXun_ad::keyPressEvent(QKeyEvent *event)
{
    // Enter is offered to the move between controls first, because QDialog would take it as a
    // press of the default button and close the form too early.
    if (EnterToNextControl(this, event))
        return;
    QDialog::keyPressEvent(event);
}

// ---- openers

bool EditPeiXun(TFrmPeiXun *list, const QString &mode, const QString &caption)
{
    // Any mode other than "Edit" in whatever case means adding, which is passed to the dialog as
    // course number 0.
    const bool edit = mode.compare(QStringLiteral("EDIT"), Qt::CaseInsensitive) == 0;
    TFrmPeiXun_ad dialog(caption, edit ? list->currentCourse() : 0, list);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // a new course's number is known once stored: the list moves to it
    list->refreshCourses();
    list->locateCourse(dialog.savedCourse());
    // The participants' rows carry the course's name, duration, place and book. After a change to
    // the course already shown, moving to it triggers no loading, so they are read again here to
    // show the new values.
    list->openParticipants();
    return true;
}

namespace {

// the one list the menu opens
QPointer<TFrmPeiXun> g_peiXunList;

}  // namespace

void OpenPeiXunList()
{
    // The QPointer becomes null when the window is destroyed, so the next call opens a new list
    // and does not touch a dead one.
    runGuarded([] { ShowSingleMdiChildMaximized(g_peiXunList, [] { return new TFrmPeiXun; }); });
}
