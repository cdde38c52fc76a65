/*
 * Runs the modal editor for one person's record: it builds the tabbed pages, loads or starts a
 * row, reacts to edits and saves. Controls are tied to person columns through m_fields; m_row is
 * the row on show, m_original the row as read or the defaults of a new person, and m_shownRow what
 * the controls stood for right after showing. showRow and putRow carry values to the controls,
 * readRow lays the edits over m_row. Derived values follow the same round: copy the row, let
 * PersonEditor change it, put it back. A save ends by loading the stored row again.
 */
#include "personnel/windows/frmperson_ad.h"
#include "core/changeddays.h"
#include "core/configpaths.h"
#include "core/datahelpers.h"
#include "core/dmsys.h"
#include "core/dormstays.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/paystyle.h"
#include "core/ui/formhelpers.h"
#include "core/ui/frmmainmenu.h"
#include "core/ui/frmprogress.h"
#include "core/ui/unsavedchanges.h"
#include "database/dberror.h"
#include "database/schema.h"
#include "kernel/yesno.h"
#include "personnel/devicesettings.h"
#include "personnel/personrecord.h"
#include "personnel/windows/frmperson.h"
#include "personnel/windows/nullabledateedit.h"
#include "personnel/windows/personhooks.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using BinderKind = PersonFieldBinder::Kind;

namespace {

// Silver (12632256 as the original's colour number, 0x00BBGGRR).
const QColor kViewColour(0xC0, 0xC0, 0xC0);

const QString kPersonNote = u"说明：员工工号、员工姓名、性别、入职日期为必选项，录入身份证号后，性别、籍贯、出生日期，地址自动填入，"
                      u"部门、职务、工种、民族必须在基本资料中先定义好，在此才可以选择，照片最好是宽120*高150的像素，"
                      u"尺寸过大会造成显示太慢，宿舍后勤也可以在宿舍管理中录入，录入工资项目也可以在工资管理中录入，"
                      u"但均需有相应权限。如果现有项目仍然不能满足，可以增加自定义字段。"_s;

// The text length of a person column as the schema declares it; 0 when unknown.
int textSize(const QString &column)
{
    // Built on the first call and kept for the life of the program. Keys are lower-cased here and
    // the lookup lowers its argument too, so a mixed-case name such as BX_YangLaoNo finds its
    // column. Columns of other types are not entered and give 0 just as unknown names do, which
    // makeEdit takes as no length limit.
    static const QHash<QString, int> sizes = [] {
        QHash<QString, int> h;
        for (const TableDef &t : Schema::accountTables())
            if (t.base == u"person"_s)
                for (const ColumnDef &c : t.columns)
                    if (c.type == ColType::Text)
                        h.insert(c.name.toLower(), c.size);
        return h;
    }();
    return sizes.value(column.toLower());
}

// The columns whose leaving runs the number check.
const QStringList &numberColumns()
{
    // leaveField looks a column up here with a case-sensitive contains, so an entry must be
    // spelled exactly as the binder's columnOf returns it.
    static const QStringList c{u"emp_no"_s,      u"bx_yanglaono"_s, u"bx_gongshangno"_s, u"bx_bornno"_s,
                               u"bx_yiliaono"_s, u"bx_yiwaino"_s,   u"bx_shiyeno"_s,     u"bx_gongjino"_s};
    return c;
}

}  // namespace

// Buttons and steps are matched by index, so the caller must pass the buttons in the order first,
// prior, next, last. The lambdas hold copies of move and step because they run long after this
// call has returned, and having window as the context object ends the connections when the window
// goes.
void ConnectPersonSteps(QWidget *window, const std::array<QPushButton *, 4> &buttons, bool canMove,
                        const std::function<void(PersonNavStep step)> &move)
{
    const PersonNavStep steps[] = {PersonNavStep::First, PersonNavStep::Prior, PersonNavStep::Next,
                                   PersonNavStep::Last};
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const PersonNavStep step = steps[i];
        buttons[i]->setEnabled(canMove);
        QObject::connect(buttons[i], &QPushButton::clicked, window, [move, step] { runGuarded([&] { move(step); }); });
    }
}

// The order of the work here matters: the pages create and bind the controls, then the signals are
// connected, and only then is a row shown, since showRow and the handlers look the controls up by
// column.
TFrmPerson_ad::TFrmPerson_ad(const QString &mode, qint64 issue, QWidget *parent, PersonNavigator navigator)
    : QDialog(parent), m_navigator(std::move(navigator)), m_issue(issue)
{
    setObjectName(u"FrmPerson_ad"_s);
    setWindowTitle(u"人事管理维护"_s);
    const QString m = mode.toUpper();
    m_inserting = m == u"APPEND"_s;
    // The mode is compared without regard to case, and anything other than Append or Edit opens
    // read-only, so a misspelled mode cannot lead to a writable editor.
    m_readOnly = !m_inserting && m != u"EDIT"_s;
    // Must be set before buildPayPage runs, because that page binds the pay account list to this
    // column, and the connection made further down finds the list by the same name.
    m_payAccountColumn = PersonEditor::payAccountColumn(DMSYS->BBookMode == 1);
    readerFolder = DeviceSettings::idReaderFolder();

    auto *tools = new QHBoxLayout;
    btnFirst = new QPushButton(u"头笔"_s, this);
    btnPrior = new QPushButton(u"上笔"_s, this);
    btnNext = new QPushButton(u"下笔"_s, this);
    btnLast = new QPushButton(u"末笔"_s, this);
    btnAppend = new QPushButton(u"增加"_s, this);
    for (QPushButton *b : {btnFirst, btnPrior, btnNext, btnLast, btnAppend}) {
        // In a QDialog push buttons are auto-default, so Enter in a field would press one of them.
        // Turning that off leaves Enter to keyPressEvent, which offers it to EnterToNextControl.
        // The same is done for the other push buttons of the editor.
        b->setAutoDefault(false);
        tools->addWidget(b);
    }
    tools->addStretch();
    // Without a navigator the four step buttons stay disabled. With one, the step is taken only
    // when MayCloseWithChanges allows it; saveRow is handed over as the way to save and answers
    // false when the save was refused, so a refused row can stay on the screen.
    ConnectPersonSteps(this, {btnFirst, btnPrior, btnNext, btnLast}, bool(m_navigator),
                       [this](PersonNavStep step) {
                           if (MayCloseWithChanges(hasUnsavedChanges(), [this] { return saveRow(); }))
                               navigate(step);
                       });

    PageControl1 = new QTabWidget(this);
    // The pages are later addressed by index through the Tab constants (setTabVisible,
    // setCurrentIndex), so the order of these addPage calls must match the values of those
    // constants. Inserting a page in the middle means renumbering them.
    addPage(u"入职信息"_s, buildEntryPage());
    addPage(u"个人信息"_s, buildPersonalPage());
    addPage(u"语言及技能"_s, columnPage(&TFrmPerson_ad::fillSkillsPage));
    addPage(u"宿舍后勤"_s, columnPage(&TFrmPerson_ad::fillDormPage));
    addPage(u"工资信息"_s, buildPayPage());
    // The member is assigned before addPage is called because addPage recognises this panel by
    // comparing pointers, and then leaves its size to placeRunTimeControls.
    PayItemsPanel = new QWidget;
    addPage(u"录入项目工资"_s, PayItemsPanel);
    UdfPanel = new QWidget;
    addPage(u"自定义字段"_s, UdfPanel);
    addPage(u"保险"_s, columnPage(&TFrmPerson_ad::fillInsurancePage));

    // the parts of other modules show while the login may use those modules
    PageControl1->setTabVisible(TabDorm, MainMenuItemEnabled(u"D1"_s));
    PageControl1->setTabVisible(TabPay, MainMenuItemEnabled(u"L3"_s));
    PageControl1->setTabVisible(TabPayItems, MainMenuItemEnabled(u"N17"_s));
    // The user's own fields come after the fixed pages are bound, since placeRunTimeControls skips
    // a column that already has a control. Built earlier, the panel would take such a column
    // first. m_row is still empty at this point; the values arrive with showRow at the end of the
    // constructor.
    const bool withUdf = PersonEditor::hasUserDefinedFields(programDb());
    if (withUdf)
        BuildUdfControls();
    PageControl1->setTabVisible(TabUdf, withUdf);
    PageControl1->setCurrentIndex(TabEntry);

    btnok = new QPushButton(u"保存"_s, this);
    btnClose = new QPushButton(u"退出"_s, this);
    btnok->setAutoDefault(false);
    btnClose->setAutoDefault(false);
    auto *note = new QLabel(kPersonNote, this);
    note->setWordWrap(true);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(note, 1);
    bottom->addWidget(btnok);
    bottom->addWidget(btnClose);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(bottom);
    resize(800, 555);

    connect(btnok, &QPushButton::clicked, this, [this] { runGuarded([this] { btnokClick(); }); });
    connect(btnAppend, &QPushButton::clicked, this, [this] {
        runGuarded([this] {
            if (MayCloseWithChanges(hasUnsavedChanges(), [this] { return saveRow(); }))
                btnAppendClick();
        });
    });
    // reject is virtual, so this connection reaches the override below, which asks about unsaved
    // changes. Esc and the window's close button arrive there as well, since QDialog turns both
    // into reject.
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    // While showRow fills the controls m_showing is set and these reactions are held back.
    // Otherwise merely showing a stored person could overwrite the department name, the calendar
    // year or the dormitory fields with newly derived values.
    connect(&m_fields, &PersonFieldBinder::edited, this, [this](const QString &column) {
        if (m_showing)
            return;
        runGuarded([&] {
            if (column == u"dept_no"_s)
                departmentChosen();
            else if (column == u"rlname"_s)
                calendarChosen();
            else if (column == u"liveout"_s)
                liveOutToggled(check(u"liveout"_s)->isChecked());
        });
    });
    // currentTextChanged also fires when code sets the text, hence the same m_showing test;
    // showRow calls payAccountChange itself once the whole row is in place. The connection is kept
    // in a member so that the destructor can cut it before the combo box is destroyed.
    m_accountConnection = connect(combo(m_payAccountColumn), &QComboBox::currentTextChanged, this, [this] {
        if (!m_showing)
            runGuarded([this] { payAccountChange(); });
    });
    // leaving a control runs its check, as long as the focus stays in the editor
    m_focusConnection = connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        // old or now is null when the focus comes from or goes to another application, and a
        // different window means a dialog was opened; neither counts as leaving the field.
        // m_inExit is set while a check is running, because a check may show messages and move the
        // focus itself.
        if (!old || !now || m_inExit || old->window() != this || now->window() != this)
            return;
        // The column is compared as well as the widget, so focus moving between two parts that
        // belong to the same column does not start the check.
        const QString from = m_fields.columnOf(old);
        if (!from.isEmpty() && from != m_fields.columnOf(now))
            leaveField(from);
    });

    // parts that show only in some set-ups, set once every control has its parent
    btnIdCard->setVisible(HasIdReader);
    control(u"invisible"_s)->setVisible(DMSYS->BBookMode == 1 && ShowHiddenPersons);

    ApplyUserIme(this);
    if (m_inserting)
        btnAppendClick();
    else
        loadRow(issue);
    if (m_readOnly)
        applyViewMode();
}

TFrmPerson_ad::~TFrmPerson_ad()
{
    // the controls go after this part of the dialog: nothing they signal may reach it
    disconnect(m_focusConnection);
    disconnect(m_accountConnection);
    m_fields.blockSignals(true);
}

// ------------------------------------------------------------------ pages ---

QWidget *TFrmPerson_ad::addPage(const QString &title, QWidget *content)
{
    // The scroll area takes ownership of the content, and the tab widget takes the scroll area.
    // PageControl1->widget(i) is therefore the scroll area and not the page inside it, which is
    // why focusField searches with isAncestorOf.
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(content);
    // the run-time panels keep the size their controls need; the others follow the page
    scroll->setWidgetResizable(content != PayItemsPanel && content != UdfPanel);
    PageControl1->addTab(scroll, title);
    return scroll;
}

// Lays fields out three to a row, each taking a caption column and a control column, and moves pos
// on by one. For pos 7 the row is 7 / 3 = 2 and the caption column (7 % 3) * 2 = 2, with the
// control in column 3. When a control sits in a box with a button, shown is that box, while the
// caption's buddy stays the control itself, so the caption's shortcut would reach the field.
void TFrmPerson_ad::place(QGridLayout *grid, int &pos, const QString &caption, QWidget *control, QWidget *shown)
{
    const int row = pos / 3, col = (pos % 3) * 2;
    if (!caption.isEmpty()) {
        auto *label = new QLabel(caption);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setBuddy(control);
        grid->addWidget(label, row, col);
    }
    grid->addWidget(shown ? shown : control, row, col + 1);
    ++pos;
}

// Creates an edit without a parent (the layout or runTimeControl gives it one later), limits what
// can be typed by kind, and binds it to its column.
QLineEdit *TFrmPerson_ad::makeEdit(const QString &column, BinderKind kind, bool readOnly)
{
    auto *e = new QLineEdit;
    e->setObjectName(column.toLower());
    // Text is cut at the schema's column size so that it fits when stored. An Integer allows up to
    // nine digits, which keeps it inside a 32-bit int (999999999 is below 2147483647). A Number
    // allows 16 digits before the point and 6 after. Both patterns also accept an empty text, so a
    // numeric field can be cleared.
    if (kind == BinderKind::Text && textSize(column) > 0)
        e->setMaxLength(textSize(column));
    else if (kind == BinderKind::Integer)
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(u"^-?\\d{0,9}$"_s), e));
    else if (kind == BinderKind::Number)
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(u"^-?\\d{0,16}(\\.\\d{0,6})?$"_s), e));
    e->setReadOnly(readOnly);
    m_fields.bind(column, e, kind);
    return e;
}

NullableDateEdit *TFrmPerson_ad::makeDate(const QString &column)
{
    auto *d = new NullableDateEdit;
    d->setObjectName(column.toLower());
    m_fields.bind(column, d, BinderKind::Date);
    return d;
}

QCheckBox *TFrmPerson_ad::makeCheck(const QString &column, const QString &text, BinderKind kind)
{
    auto *c = new QCheckBox(text);
    c->setObjectName(column.toLower());
    m_fields.bind(column, c, kind);
    return c;
}

// Each item carries its text as item data too, giving these lists the same shape as the department
// list, where the data (the code) differs from the text on show.
QComboBox *TFrmPerson_ad::makeList(const QString &column, const QStringList &items)
{
    auto *c = new QComboBox;
    c->setObjectName(column.toLower());
    for (const QString &i : items)
        c->addItem(i, i);
    m_fields.bind(column, c, BinderKind::List);
    return c;
}

QWidget *TFrmPerson_ad::buildEntryPage()
{
    auto *page = new QWidget;
    auto *outer = new QHBoxLayout(page);
    auto *grid = new QGridLayout;
    outer->addLayout(grid, 1);
    int pos = 0;
    Database &d = programDb();

    place(grid, pos, u"员工工号"_s, makeEdit(u"emp_no"_s));
    place(grid, pos, u"员工姓名"_s, makeEdit(u"emp_name"_s));
    place(grid, pos, u"性别"_s, makeList(u"sex"_s, {u"男"_s, u"女"_s}));

    // the ID number with the card reader's button
    QLineEdit *sfz = makeEdit(u"sfz_no"_s);
    auto *sfzBox = new QWidget;
    auto *sfzRow = new QHBoxLayout(sfzBox);
    sfzRow->setContentsMargins(0, 0, 0, 0);
    sfzRow->setSpacing(0);
    sfzRow->addWidget(sfz);
    btnIdCard = new QToolButton;
    btnIdCard->setText(u"..."_s);
    btnIdCard->setToolTip(u"二代居民身份证阅读"_s);
    // The hook is looked at once, while the page is built, so it has to be installed before the
    // editor opens; set later, the button stays disabled for this dialog. The shift and bed
    // buttons work the same way.
    btnIdCard->setEnabled(bool(PersonHooks::readIdCard));
    sfzRow->addWidget(btnIdCard);
    place(grid, pos, u"身份证号"_s, sfz, sfzBox);
    place(grid, pos, u"身份证期限"_s, makeDate(u"sfz_date"_s));
    place(grid, pos, u"出生日期"_s, makeDate(u"birth"_s));
    place(grid, pos, u"学历"_s, makeList(u"edu"_s, PersonEditor::codeNames(d, u"edu"_s, u"edu"_s)));
    place(grid, pos, u"民族"_s, makeList(u"nation"_s, PersonEditor::codeNames(d, u"mz"_s, u"nation"_s)));
    place(grid, pos, u"籍贯"_s, makeList(u"jg"_s, PersonEditor::nativePlaces(d)));
    place(grid, pos, u"地址"_s, makeEdit(u"address"_s));

    // Built by hand and not through makeList because text and data differ: code 01 with the name
    // Office shows as "01 Office" but holds 01. The names are also kept by code in
    // m_departmentNames, from which departmentChosen fills the read-only 部门名称.
    auto *dept = new QComboBox;
    dept->setObjectName(u"dept_no"_s);
    for (const PersonEditor::Department &dp : PersonEditor::departments(d)) {
        dept->addItem(dp.code + u' ' + dp.name, dp.code);
        m_departmentNames.insert(dp.code, dp.name);
    }
    m_fields.bind(u"dept_no"_s, dept, BinderKind::List);
    place(grid, pos, u"部门编号"_s, dept);
    place(grid, pos, u"部门名称"_s, makeEdit(u"deptment"_s, BinderKind::Text, true));
    place(grid, pos, u"计生证期限"_s, makeDate(u"jsz_date"_s));
    place(grid, pos, u"居住证期限"_s, makeDate(u"zzz_date"_s));
    place(grid, pos, u"职务"_s, makeList(u"zw_name"_s, PersonEditor::codeNames(d, u"zwcode"_s, u"zw_name"_s)));
    place(grid, pos, u"卡号"_s, makeEdit(u"card_no"_s));
    place(grid, pos, u"工种"_s, makeList(u"gz_name"_s, PersonEditor::codeNames(d, u"gzcode"_s, u"gz_name"_s)));
    place(grid, pos, u"入职日期"_s, makeDate(u"rz_date"_s));
    place(grid, pos, u"在职状态"_s, makeList(u"emp_status"_s, {u"在职"_s, u"试用"_s}));
    place(grid, pos, u"备注"_s, makeEdit(u"memo"_s));
    place(grid, pos, u"试用期(月)"_s, makeEdit(u"trialpriod"_s, BinderKind::Integer));
    place(grid, pos, u"试用到期"_s, makeDate(u"trialend"_s));
    place(grid, pos, u"转正日期"_s, makeDate(u"fullmemberdate"_s));
    place(grid, pos, u"离职到期"_s, makeDate(u"sqlzend"_s));
    place(grid, pos, u"职称"_s, makeList(u"title"_s, PersonEditor::codeNames(d, u"title"_s, u"title"_s)));
    place(grid, pos, u"毕业院校"_s, makeEdit(u"college"_s));
    place(grid, pos, u"所学专业"_s, makeEdit(u"major"_s));
    place(grid, pos, u"用工性质"_s,
          makeList(u"empstyle"_s, PersonEditor::codeNames(d, u"EmpStyleCode"_s, u"EmpStyle"_s)));
    place(grid, pos, u"调工龄日期"_s, makeDate(u"workagedate"_s));
    // a database from before the work calendars has no calendar table: the year is typed
    if (d.tableExists(u"calendar"_s)) {
        // The list holds only the calendars of AccountYear, so the year beside it is read-only and
        // is set by calendarChosen when a calendar is picked.
        auto *cal = new QComboBox;
        cal->setObjectName(u"rlname"_s);
        for (const PersonEditor::WorkCalendar &c : PersonEditor::workCalendars(d, AccountYear))
            cal->addItem(c.name, c.name);
        m_fields.bind(u"rlname"_s, cal, BinderKind::List);
        place(grid, pos, u"日历年份"_s, makeEdit(u"rlyear"_s, BinderKind::Integer, true));
        place(grid, pos, u"工作日历"_s, cal);
    } else {
        place(grid, pos, u"日历年份"_s, makeEdit(u"rlyear"_s, BinderKind::Integer));
        place(grid, pos, u"工作日历"_s, makeEdit(u"rlname"_s, BinderKind::Text, true));
    }

    // attendance set-up
    place(grid, pos, u"考勤登记号"_s, makeEdit(u"finger_no"_s));
    place(grid, pos, u"默认班次"_s, makeEdit(u"team_no"_s, BinderKind::Text, true));
    btnShift = new QPushButton(u"选择班次..."_s);
    btnShift->setAutoDefault(false);
    btnShift->setEnabled(bool(PersonHooks::pickShift));
    auto *teamBox = new QWidget;
    auto *teamRow = new QHBoxLayout(teamBox);
    teamRow->setContentsMargins(0, 0, 0, 0);
    QLineEdit *teamName = makeEdit(u"team_name"_s, BinderKind::Text, true);
    teamRow->addWidget(teamName);
    teamRow->addWidget(btnShift);
    place(grid, pos, u"班次名称"_s, teamName, teamBox);
    auto *flags = new QHBoxLayout;
    flags->addWidget(makeCheck(u"sqlz"_s, u"申请离职"_s));
    flags->addWidget(makeCheck(u"uncalatt"_s, u"不计考勤"_s));
    flags->addWidget(makeCheck(u"freecard"_s, u"免刷卡"_s));
    flags->addWidget(makeCheck(u"invisible"_s, u"隐藏"_s, BinderKind::Bit));
    flags->addStretch();
    // Rounds up to the first row below the fields. The 34 fields placed above fill rows 0 to 11,
    // and (34 + 2) / 3 = 12 gives the next free one; the rest days follow in row 13 and the
    // stretch in row 14. Adding a field needs no change here.
    const int flagRow = (pos + 2) / 3;
    grid->addLayout(flags, flagRow, 0, 1, 6);
    auto *rest = new QHBoxLayout;
    rest->addWidget(new QLabel(u"默认休息"_s));
    // The position in this list is the number in the column name: week0 is Sunday and week6 is
    // Saturday. Reordering the captions would attach them to the wrong columns.
    const QStringList days{u"周日"_s, u"周一"_s, u"周二"_s, u"周三"_s, u"周四"_s, u"周五"_s, u"周六"_s};
    for (int i = 0; i < 7; ++i)
        rest->addWidget(makeCheck(u"week%1"_s.arg(i), days.at(i)));
    rest->addStretch();
    grid->addLayout(rest, flagRow + 1, 0, 1, 6);
    grid->setRowStretch(flagRow + 2, 1);

    // the photo
    auto *photo = new QVBoxLayout;
    Image1 = new QLabel;
    Image1->setFixedSize(120, 150);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->hide();
    btnPhoto = new QPushButton(u"载入照片..."_s);
    btnDelPhoto = new QPushButton(u"删除照片"_s);
    btnPhoto->setAutoDefault(false);
    btnDelPhoto->setAutoDefault(false);
    photo->addWidget(Image1);
    photo->addWidget(btnPhoto);
    photo->addWidget(btnDelPhoto);
    photo->addStretch();
    outer->addLayout(photo);

    connect(btnIdCard, &QToolButton::clicked, this, [this] { runGuarded([this] { idCardClick(); }); });
    connect(btnShift, &QPushButton::clicked, this, [this] { runGuarded([this] { shiftClick(); }); });
    connect(btnDelPhoto, &QPushButton::clicked, this, [this] { runGuarded([this] { deletePhotoClick(); }); });
    connect(btnPhoto, &QPushButton::clicked, this, [this] {
        runGuarded([this] {
            const QString folder = ConfigPaths::photoFolder(PhotoFolder);
            const QString file = QFileDialog::getOpenFileName(this, u"载入照片"_s, folder,
                                                              u"图片 (*.jpg *.jpeg *.bmp *.png)"_s);
            if (!file.isEmpty())
                loadPhoto(file);
            else
                ShowEditorPhoto();
        });
    });
    return page;
}

QWidget *TFrmPerson_ad::buildPersonalPage()
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    int pos = 0;
    place(grid, pos, u"电话"_s, makeEdit(u"tel"_s));
    place(grid, pos, u"住宅电话"_s, makeEdit(u"res"_s));
    place(grid, pos, u"手机"_s, makeEdit(u"mobile"_s));
    place(grid, pos, u"传真"_s, makeEdit(u"fax"_s));
    place(grid, pos, u"电邮"_s, makeEdit(u"email"_s));
    place(grid, pos, u"紧急联系人姓名"_s, makeEdit(u"spousename"_s));
    place(grid, pos, u"紧急联系人电话"_s, makeEdit(u"spousezy"_s));
    place(grid, pos, u"子女数目"_s, makeEdit(u"kids"_s, BinderKind::Integer));
    place(grid, pos, u"婚姻状况"_s, makeList(u"marital"_s, {u"已婚"_s, u"未婚"_s, u"离异"_s}));
    place(grid, pos, u"短号"_s, makeEdit(u"shortno"_s));
    place(grid, pos, u"QQ"_s, makeEdit(u"qq"_s));
    place(grid, pos, u"MSN"_s, makeEdit(u"msn"_s));
    place(grid, pos, u"介绍人"_s, makeEdit(u"intraducer"_s));
    grid->setRowStretch(pos / 3 + 1, 1);
    return page;
}

// Gives the fill method a column layout with a grid already at its top. The method may put fields
// into the grid and further widgets into the column below it. The stretch is added after the fill
// so that it ends up last and holds the content at the top of the page.
QWidget *TFrmPerson_ad::columnPage(ColumnFill fill)
{
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    auto *grid = new QGridLayout;
    column->addLayout(grid);
    (this->*fill)(column, grid);
    column->addStretch();
    return page;
}

void TFrmPerson_ad::fillSkillsPage(QVBoxLayout *column, QGridLayout *grid)
{
    int pos = 0;
    place(grid, pos, u"电脑技能"_s, makeEdit(u"skillscomputer"_s));
    place(grid, pos, u"其他技能1"_s, makeEdit(u"skills1"_s));
    place(grid, pos, u"其他技能2"_s, makeEdit(u"skills2"_s));
    const QStringList levels{u"优良"_s, u"良好"_s, u"一般"_s, u"有限"_s};
    // Column names are put together from a language and this suffix, for example english with _s
    // gives english_s and with _w gives english_w. A text search for the full names will not find
    // them here.
    const struct {
        const char16_t *title;
        const char *suffix;
    } groups[] = {{u" 会话能力: ", "_s"}, {u" 书写能力 ", "_w"}};
    for (const auto &g : groups) {
        auto *box = new QGroupBox(QString::fromUtf16(g.title));
        auto *boxGrid = new QGridLayout(box);
        int p = 0;
        place(boxGrid, p, u"英文"_s, makeList(u"english"_s + QLatin1String(g.suffix), levels));
        place(boxGrid, p, u"广东话"_s, makeList(u"cantonese"_s + QLatin1String(g.suffix), levels));
        place(boxGrid, p, u"普通话"_s, makeList(u"putohua"_s + QLatin1String(g.suffix), levels));
        column->addWidget(box);
    }
}

void TFrmPerson_ad::fillDormPage(QVBoxLayout *column, QGridLayout *grid)
{
    int pos = 0;
    place(grid, pos, u"宿舍"_s, makeEdit(u"dorm_no"_s, BinderKind::Text, true));
    place(grid, pos, u"房号"_s, makeEdit(u"room_no"_s, BinderKind::Text, true));
    QLineEdit *bed = makeEdit(u"bed_no"_s, BinderKind::Text, true);
    btnBed = new QPushButton(u"..."_s);
    btnBed->setToolTip(u"员工入住"_s);
    btnBed->setAutoDefault(false);
    btnBed->setEnabled(bool(PersonHooks::pickBed));
    auto *bedBox = new QWidget;
    auto *bedRow = new QHBoxLayout(bedBox);
    bedRow->setContentsMargins(0, 0, 0, 0);
    bedRow->addWidget(bed);
    bedRow->addWidget(btnBed);
    place(grid, pos, u"床号"_s, bed, bedBox);
    place(grid, pos, u"床位类型"_s, makeEdit(u"bedstyle"_s, BinderKind::Text, true));
    place(grid, pos, u"入住日期"_s, makeDate(u"dormin_date"_s));
    // the day of moving out, given when 外宿 is ticked for a resident
    place(grid, pos, u"退宿日期"_s, makeDate(u"dormout_date"_s));
    control(u"dormout_date"_s)->setEnabled(false);
    place(grid, pos, u"餐桌号"_s, makeEdit(u"eat_no"_s));
    // the monthly rate; the month's rent (房租费) is the charge run's, from
    // the days lived
    place(grid, pos, u"月房租"_s, makeEdit(u"roomrate"_s, BinderKind::Number));
    auto *flags = new QHBoxLayout;
    flags->addWidget(makeCheck(u"liveout"_s, u"外宿"_s));
    flags->addWidget(makeCheck(u"khotwater"_s, u"扣热水费"_s));
    flags->addWidget(makeCheck(u"kcoolwater"_s, u"扣冷水费"_s));
    flags->addWidget(makeCheck(u"kelect"_s, u"扣电费"_s));
    flags->addWidget(makeCheck(u"kroom"_s, u"扣房租"_s));
    flags->addWidget(makeCheck(u"roomheader"_s, u"寝室长"_s));
    flags->addStretch();
    column->addLayout(flags);
    connect(btnBed, &QPushButton::clicked, this, [this] { runGuarded([this] { bedClick(); }); });
}

QWidget *TFrmPerson_ad::buildPayPage()
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    int pos = 0;
    Database &d = programDb();
    place(grid, pos, u"银行帐号"_s, makeEdit(u"bank_no"_s));
    place(grid, pos, u"基本工资"_s, makeEdit(u"salary"_s, BinderKind::Number));
    place(grid, pos, u"计薪方式"_s, makeList(u"paytype"_s, {u"月薪"_s, u"计时"_s, u"计件"_s}));
    place(grid, pos, u"工资帐套"_s, makeList(m_payAccountColumn, PersonEditor::payAccounts(d)));
    place(grid, pos, u"发薪形式"_s, makeList(u"paystyle"_s, PayStyle::choices()));
    place(grid, pos, u"代发银行"_s, makeList(u"bank"_s, PersonEditor::banks(d)));
    grid->addWidget(makeCheck(u"overflag"_s, u"加班有薪"_s), pos / 3 + 1, 1);
    grid->setRowStretch(pos / 3 + 2, 1);
    return page;
}

void TFrmPerson_ad::fillInsurancePage(QVBoxLayout *column, QGridLayout *grid)
{
    const QStringList heads{u"保险编号"_s, u"开始日期"_s, u"终止日期"_s, u"个人支付"_s, u"单位支付"_s};
    for (int i = 0; i < heads.size(); ++i)
        grid->addWidget(new QLabel(heads.at(i)), 0, i + 1);
    // Each row joins its stem with fixed endings to get the column names: BX_Born gives BX_BornOK,
    // BX_BornNO, BX_BornFrom, BX_BornTo, BX_BornPer and BX_BornUnit. A new kind of insurance needs
    // those six columns, and its number column also belongs in numberColumns if leaving the field
    // is to run the check.
    const struct {
        const char16_t *caption;
        const char *stem;
        const char *no;
    } kinds[] = {
        {u"养老保险", "BX_YangLao", "No"}, {u"工伤保险", "BX_GongShang", "No"}, {u"生育保险", "BX_Born", "NO"},
        {u"医疗保险", "BX_YiLiao", "No"},  {u"意外伤害保险", "BX_YiWai", "NO"},  {u"失业保险", "BX_ShiYe", "No"},
        {u"公积金", "BX_GongJi", "No"},
    };
    int row = 1;
    for (const auto &k : kinds) {
        const QString stem = QString::fromLatin1(k.stem);
        grid->addWidget(makeCheck(stem + u"OK"_s, QString::fromUtf16(k.caption)), row, 0);
        grid->addWidget(makeEdit(stem + QLatin1String(k.no)), row, 1);
        grid->addWidget(makeDate(stem + u"From"_s), row, 2);
        grid->addWidget(makeDate(stem + u"To"_s), row, 3);
        grid->addWidget(makeEdit(stem + u"Per"_s, BinderKind::Number), row, 4);
        grid->addWidget(makeEdit(stem + u"Unit"_s, BinderKind::Number), row, 5);
        ++row;
    }
    column->addWidget(new QLabel(u"注： 在保险类别前打钩表示该项保险已办理"_s));
}

// ------------------------------------------------------- run-time controls ---

void TFrmPerson_ad::clearRunTimeControls(QList<QWidget *> &widgets, QStringList &columns)
{
    // The edited value has to be read before unbind, since the binder gives up the control there.
    // It then lives in m_row, so readRow still returns it even when the newly chosen pay account
    // has no control for that column.
    for (const QString &c : std::as_const(columns)) {
        if (m_fields.isEdited(c))
            m_row.insert(c, m_fields.value(c));  // a typed value survives the rebuild
        m_fields.unbind(c);
        m_captions.remove(c);
    }
    // The widgets are deleted only after their columns are unbound and their captions removed, so
    // neither m_fields nor m_captions is left pointing to a destroyed widget.
    qDeleteAll(widgets);
    widgets.clear();
    columns.clear();
}

QWidget *TFrmPerson_ad::runTimeControl(const PersonEditor::RunTimeField &f, QWidget *panel)
{
    using RK = PersonEditor::RunTimeField::Kind;
    QWidget *w = nullptr;
    switch (f.kind) {
    case RK::Number:
    case RK::Text:
        w = makeEdit(f.column, f.kind == RK::Number ? BinderKind::Number : BinderKind::Text);
        break;
    case RK::List:
        w = makeList(f.column, f.items);
        break;
    case RK::Date:
        w = makeDate(f.column);
        break;
    case RK::Logical:
        w = makeCheck(f.column, QString(), BinderKind::Bit);
        break;
    }
    // The make functions create controls without a parent, and these controls go into no layout
    // that would give them one. The panel becomes the parent here, so positions set with
    // setGeometry are relative to it.
    w->setParent(panel);
    return w;
}

// Rebuilds a panel's run-time controls: a right-aligned caption before each
// control, three to a row; a column another control edits already is left
// out. Returns the fields placed.
QList<PersonEditor::RunTimeField> TFrmPerson_ad::placeRunTimeControls(const QList<PersonEditor::RunTimeField> &fields,
                                                                      QWidget *panel, const RunTimeGrid &grid,
                                                                      QList<QWidget *> &widgets, QStringList &columns)
{
    constexpr int perRow = 3, columnStep = 240, rowStep = 30, top = 20, gap = 5;
    clearRunTimeControls(widgets, columns);
    QList<PersonEditor::RunTimeField> placed;
    int bottom = 0;
    for (const PersonEditor::RunTimeField &f : fields) {
        if (m_fields.has(f.column))
            continue;
        // The position counts the fields placed so far, not those looked at, so a skipped column
        // leaves no gap. On the pay item panel (left 20, caption 90 wide) index 4 gives x = 20 +
        // 240 = 260 and y = 20 + 30 = 50; its control starts at 260 + 90 + 5 = 355, raised by 4 to
        // line up with the caption.
        const int i = int(placed.size());
        const int x = grid.left + (i % perRow) * columnStep, y = top + (i / perRow) * rowStep;
        auto *label = new QLabel(f.caption, panel);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setGeometry(x, y, grid.captionWidth, 17);
        QWidget *control = runTimeControl(f, panel);
        control->setGeometry(x + grid.captionWidth + gap, y - 4, grid.controlWidth, 22);
        // A child added to a panel that is already on the screen stays hidden until it is shown
        // explicitly, and a change of pay account rebuilds the panel while the dialog is open.
        label->show();
        control->show();
        widgets << label << control;
        columns << f.column;
        m_captions.insert(f.column, label);
        // A rebuilt control starts from m_row, which by now also holds the values
        // clearRunTimeControls rescued from the old controls.
        m_fields.show(f.column, m_row.value(f.column));
        bottom = y + rowStep;
        placed << f;
    }
    // The scroll area does not resize these panels, so their size must be set here for the scroll
    // bars to reach the last row. With nothing placed bottom is 0 and the height falls back to 40.
    panel->resize(grid.panelWidth, qMax(bottom, 40));
    return placed;
}

// Places the input pay items of the account now chosen. It runs when the user picks another
// account, and at the end of showRow because the combo box signal is ignored while a row is being
// shown.
void TFrmPerson_ad::payAccountChange()
{
    QComboBox *account = combo(m_payAccountColumn);
    const QString name = account ? account->currentText().trimmed() : QString();
    if (name.isEmpty())
        return;
    placeRunTimeControls(PersonEditor::inputPayItemFields(programDb(), name), PayItemsPanel,
                         {.left = 20, .captionWidth = 90, .controlWidth = 120, .panelWidth = 740}, m_payItemWidgets,
                         m_payItemColumns);
}

void TFrmPerson_ad::BuildUdfControls()
{
    // The yes/no fields among those placed are remembered so that showRow can turn their null into
    // 0. Fields left out because another control edits their column are not in the returned list
    // and so do not get that treatment.
    m_udfLogical.clear();
    const QList<PersonEditor::RunTimeField> placed =
        placeRunTimeControls(PersonEditor::userDefinedFields(programDb()), UdfPanel,
                             {.left = 45, .captionWidth = 65, .controlWidth = 140, .panelWidth = 780}, m_udfWidgets,
                             m_udfColumns);
    for (const PersonEditor::RunTimeField &f : placed)
        if (f.kind == PersonEditor::RunTimeField::Kind::Logical)
            m_udfLogical << f.column;
}

// ------------------------------------------------------------- accessors ---

QLineEdit *TFrmPerson_ad::edit(const QString &column) const
{
    return qobject_cast<QLineEdit *>(control(column));
}

// The cast gives null when the column's control is of another class. calendarChosen relies on this
// to tell the calendar list from the plain edit that stands in for it.
QComboBox *TFrmPerson_ad::combo(const QString &column) const
{
    return qobject_cast<QComboBox *>(control(column));
}

QCheckBox *TFrmPerson_ad::check(const QString &column) const
{
    return qobject_cast<QCheckBox *>(control(column));
}

NullableDateEdit *TFrmPerson_ad::dateEdit(const QString &column) const
{
    return qobject_cast<NullableDateEdit *>(control(column));
}

QVariant TFrmPerson_ad::fieldValue(const QString &column) const
{
    // A value counts as the control's only once it was edited; otherwise it comes from m_row as it
    // was read, without a detour through the control's text. The key is lowered because m_row is
    // looked up by lower-case names.
    const QString c = column.toLower();
    return m_fields.isEdited(c) ? m_fields.value(c) : m_row.value(c);
}

void TFrmPerson_ad::setFieldValue(const QString &column, const QVariant &value)
{
    putRow({{column.toLower(), value}});
}

// ------------------------------------------------------------------- rows ---

bool TFrmPerson_ad::loadRow(qint64 issue)
{
    // An empty map means there is no such person. Returning before any member is touched keeps the
    // current row intact, which navigate depends on when it shows m_row again. On success
    // m_inserting goes off, so a person just added is edited from then on and not inserted twice.
    const QVariantMap row = PersonEditor::readPerson(programDb(), issue);
    if (row.isEmpty())
        return false;
    m_issue = issue;
    m_inserting = false;
    m_original = row;
    m_pendingPhoto.clear();
    showRow(row);
    return true;
}

void TFrmPerson_ad::showRow(const QVariantMap &row)
{
    m_row = row;
    // a yes/no column of the user's own shows false while edited, so it is stored as such
    if (!m_readOnly)
        for (const QString &c : std::as_const(m_udfLogical))
            if (m_row.value(c).isNull())
                m_row.insert(c, 0);
    m_showing = true;
    m_fields.show(m_row);
    m_showing = false;
    // 退宿日期 is given only with 外宿
    if (QWidget *out = control(u"dormout_date"_s))
        out->setEnabled(false);
    // The pay item controls are rebuilt after the row is shown, because the account name is read
    // from the combo box, and after m_row is set, because the new controls take their values from
    // it.
    payAccountChange();
    ShowEditorPhoto();
    // Taken last, once null yes/no fields have become 0 and the pay item controls stand, so that
    // none of this preparation is later mistaken for a change by the user.
    m_shownRow = readRow();
}

bool TFrmPerson_ad::hasUnsavedChanges() const
{
    if (m_readOnly)
        return false;
    if (m_cardPhoto || !m_pendingPhoto.isEmpty())
        return true;
    // a value is the same when it reads the same (a number typed back as
    // it was, an emptied text that was empty)
    const auto text = [](const QVariant &v) { return v.isNull() ? QString() : v.toString(); };
    // The comparison is with m_shownRow and not m_original, so filled-in defaults do not count as
    // changes, while values derived through putRow do. Walking the keys of the current row is
    // enough, since m_row only gains keys after showRow has set it.
    const QVariantMap now = readRow();
    for (auto it = now.cbegin(); it != now.cend(); ++it)
        if (text(it.value()) != text(m_shownRow.value(it.key())))
            return true;
    return false;
}

void TFrmPerson_ad::reject()
{
    if (!MayCloseWithChanges(hasUnsavedChanges(), [this] { return saveRow(); }))
        return;
    QDialog::reject();
}

QVariantMap TFrmPerson_ad::readRow() const
{
    // Starting from m_row carries along the columns that have no control, such as photo and
    // checkin, and those the user left alone. Only edited controls overwrite their column.
    QVariantMap row = m_row;
    m_fields.readEdited(row);
    return row;
}

void TFrmPerson_ad::putRow(const QVariantMap &row)
{
    // The null test stands beside the value test so that a change between null and an empty or
    // zero value is not overlooked. A changed value goes both into m_row and to the control, so
    // fieldValue gives the same answer from either. m_shownRow is left alone, which makes such a
    // change count as unsaved.
    for (auto it = row.cbegin(); it != row.cend(); ++it) {
        const QString c = it.key().toLower();
        const QVariant now = fieldValue(c);
        if (now.isNull() == it.value().isNull() && now == it.value())
            continue;  // unchanged: a typed value stays as typed
        m_row.insert(c, it.value());
        m_fields.show(c, it.value());
    }
}

void TFrmPerson_ad::focusField(PersonEditor::Field f)
{
    static const QHash<PersonEditor::Field, QString> columns = {
        {PersonEditor::Field::Number, u"emp_no"_s},       {PersonEditor::Field::Name, u"emp_name"_s},
        {PersonEditor::Field::Sex, u"sex"_s},             {PersonEditor::Field::HireDate, u"rz_date"_s},
        {PersonEditor::Field::FingerNo, u"finger_no"_s},  {PersonEditor::Field::CardNo, u"card_no"_s},
        {PersonEditor::Field::Bed, u"bed_no"_s},          {PersonEditor::Field::RoomRate, u"roomrate"_s},
        {PersonEditor::Field::BankNo, u"bank_no"_s},      {PersonEditor::Field::IdNumber, u"sfz_no"_s}};
    // The entry page is the starting point, and the loop then switches to whichever page contains
    // the control. The page has to be current before setFocus, because a widget on a hidden tab
    // cannot take the focus at once.
    PageControl1->setCurrentIndex(TabEntry);
    QWidget *w = control(columns.value(f));
    if (!w)
        return;
    // the page that holds the field (宿舍后勤 for the bed and the rate)
    for (int i = 0; i < PageControl1->count(); ++i)
        if (PageControl1->widget(i)->isAncestorOf(w))
            PageControl1->setCurrentIndex(i);
    w->setFocus();
}

// --------------------------------------------------------------- commands ---

void TFrmPerson_ad::btnokClick()
{
    saveRow();
}

// Checks the row, plans the picture's name, stores the row, copies the picture and reads the row
// back, in that order. True means the person was stored and shown again; false means nothing was
// stored, because the editor is read-only, a check failed or the save was refused. Callers that go
// on to close, step or append depend on this answer.
bool TFrmPerson_ad::saveRow()
{
    if (m_readOnly)
        return false;
    Database &d = programDb();
    QVariantMap row = readRow();
    // numbers and names are checked and stored without surrounding blanks,
    // and shown that way
    PersonEditor::trimKeyTexts(row);
    putRow({{u"emp_no"_s, row.value(u"emp_no"_s)},
            {u"emp_name"_s, row.value(u"emp_name"_s)},
            {u"card_no"_s, row.value(u"card_no"_s)},
            {u"finger_no"_s, row.value(u"finger_no"_s)}});
    QString warning;
    // The check answers in two ways: a warning is shown and the save goes on, whereas a problem is
    // shown, moves the focus to its field and ends the save.
    const auto problem = PersonEditor::checkForSave(d, row, m_original, m_inserting, &warning);
    if (!warning.isEmpty())
        Msg::error(warning);
    if (problem) {
        Msg::error(problem->message);
        focusField(problem->field);
        return false;
    }
    // the picture goes into the photo folder only once the row is saved, so
    // a failed save or 退出 leaves the folder as it was
    const QString folder = ConfigPaths::photoFolder(PhotoFolder);
    QString photoSource;
    // The picture from the ID card comes before one chosen by hand. The chosen one is used when no
    // card picture is wanted or when fetching it failed and left photoSource empty.
    if (m_cardPhoto && IdPhotoAsPersonPhoto) {
        try {
            photoSource = PersonEditor::cardPhotoFile(readerFolder);
        } catch (const DbError &e) {
            // the person is saved all the same; the photo can be loaded by hand
            Msg::error(e.reason());
        }
    }
    if (photoSource.isEmpty())
        photoSource = m_pendingPhoto;
    if (!photoSource.isEmpty()) {
        // the picture is named after the number, never after typed text
        try {
            // The name must be in the row before the save, yet the file is copied only afterwards.
            // copyPhoto gets the same source, folder and number as this call, so the stored name
            // and the copied file belong together.
            row.insert(u"photo"_s, PersonEditor::plannedPhotoName(photoSource, folder, row.value(u"emp_no"_s).toString()));
        } catch (const DbError &e) {
            Msg::error(e.reason());
            // Without a usable name there must be no copy later, so the source is emptied. The
            // column goes back to the original name because loadPhoto may already have put a
            // planned name into the row, and that file would not exist.
            photoSource.clear();
            row.insert(u"photo"_s, m_original.value(u"photo"_s));
        }
    }
    qint64 saved = 0;
    int approvedKept = 0;
    try {
        // The busy window lives only inside this block. It is destroyed before the catch below or
        // the messages further down run, so it does not stand in front of them.
        BusyWindow busy;
        saved = PersonEditor::save(d, row, m_original, m_inserting, DMSYS->serverNow().date(), &approvedKept);
    } catch (const PersonEditor::SaveRefused &refused) {
        // another workstation gave the number, attendance number or card meanwhile
        Msg::error(refused.problem.message);
        focusField(refused.problem.field);
        return false;
    }
    // Cleared only after the row is stored: a refused save returns earlier and keeps the chosen
    // picture for the next try. Left set, they would make hasUnsavedChanges report a change on a
    // row just saved.
    m_cardPhoto = false;
    m_pendingPhoto.clear();
    if (!photoSource.isEmpty()) {
        try {
            PersonEditor::copyPhoto(photoSource, folder, row.value(u"emp_no"_s).toString());
        } catch (const DbError &e) {
            // the person is saved; the photo can be loaded again by hand
            Msg::error(e.reason());
        }
    }
    // the row browses again with what the database holds now
    if (!loadRow(saved))
        throw DbError(u"人员不存在!"_s);
    // open person lists requery on the save's table change notice
    Msg::information(u"保存OK!"_s);
    ChangedDays::TellApprovedKept(approvedKept);
    return true;
}

void TFrmPerson_ad::btnAppendClick()
{
    if (m_readOnly)
        return;
    m_cardPhoto = false;
    m_pendingPhoto.clear();
    QVariantMap row;
    AppendPersonDefaults(row);
    // Column keys are lower-case throughout this editor and QVariantMap compares them with case,
    // so the defaults are copied under lowered names. They serve as m_original too, and an issue
    // of 0 stands for a person not stored yet.
    QVariantMap lowered;
    for (auto it = row.cbegin(); it != row.cend(); ++it)
        lowered.insert(it.key().toLower(), it.value());
    m_inserting = true;
    m_issue = 0;
    m_original = lowered;
    showRow(lowered);
}

void TFrmPerson_ad::navigate(PersonNavStep step)
{
    if (!m_navigator)
        return;
    // An issue of 0 or below, or one that can no longer be read, shows m_row again, and m_issue
    // stays on the current person.
    const qint64 to = m_navigator(step);
    // pending changes are dropped either way
    if (to <= 0 || !loadRow(to))
        showRow(m_row);
}

void TFrmPerson_ad::sfzExit()
{
    if (HasIdReader || m_readOnly)
        return;
    // applyIdNumber works on a copy of the row. When it reports an error the copy is dropped and
    // the screen stays as it was; otherwise putRow writes back just the values that differ. With
    // an ID card reader configured, leaving the field derives nothing.
    QVariantMap row = readRow();
    if (row.value(u"sfz_no"_s).isNull() || row.value(u"sfz_no"_s).toString().trimmed().isEmpty())
        return;
    const QString error = PersonEditor::applyIdNumber(programDb(), row);
    if (!error.isEmpty()) {
        Msg::error(error);
        return;
    }
    putRow(row);
}

void TFrmPerson_ad::trialExit()
{
    if (m_readOnly)
        return;
    // Runs after leaving either the trial months or the hire date, so the derived values follow
    // whichever was entered last. The date comes from the server, which keeps a wrong workstation
    // clock out of the calculation.
    QVariantMap row = readRow();
    PersonEditor::applyTrialPeriod(row, DMSYS->serverNow().date());
    putRow(row);
}

void TFrmPerson_ad::numberExit()
{
    if (m_readOnly)
        return;
    // The check gets the whole edited row together with the original one, and the problem names
    // the field to return to, which need not be the one just left. That focus change does not
    // start another check, because leaveField holds m_inExit meanwhile.
    if (const auto p = PersonEditor::checkNumber(programDb(), readRow(), m_original, m_inserting)) {
        Msg::error(p->message);
        focusField(p->field);
    }
}

void TFrmPerson_ad::cardExit()
{
    if (m_readOnly)
        return;
    // This is only a warning: the card number stays as typed and the focus is not pulled back.
    const QString warning = PersonEditor::lostCardWarning(programDb(), fieldValue(u"card_no"_s).toString());
    if (!warning.isEmpty())
        Msg::error(warning);
}

void TFrmPerson_ad::leaveField(const QString &column)
{
    // Set for the whole check, since a message box or focusField changes the focus again and the
    // focusChanged handler would otherwise start a second check inside the first.
    m_inExit = true;
    runGuarded([&] {
        if (numberColumns().contains(column))
            numberExit();
        else if (column == u"sfz_no"_s)
            sfzExit();
        else if (column == u"trialpriod"_s || column == u"rz_date"_s)
            trialExit();
        else if (column == u"card_no"_s || column == u"team_no"_s || column == u"team_name"_s
                 || column == u"roomrate"_s)
            cardExit();
    });
    m_inExit = false;
}

void TFrmPerson_ad::departmentChosen()
{
    // A code that is not in the department list leaves the name as it is, so a person whose
    // department is no longer listed does not lose the stored name.
    const QString code = fieldValue(u"dept_no"_s).toString();
    if (m_departmentNames.contains(code))
        putRow({{u"deptment"_s, m_departmentNames.value(code)}});
}

void TFrmPerson_ad::calendarChosen()
{
    // The combo box exists only where the database has a calendar table. Without it rlname is a
    // plain edit, the cast gives null, and the year typed by hand is kept.
    if (combo(u"rlname"_s))
        putRow({{u"rlyear"_s, AccountYear}});
}

void TFrmPerson_ad::liveOutToggled(bool on)
{
    if (m_readOnly)
        return;
    QWidget *out = control(u"dormout_date"_s);
    // a resident moves out on the day the clerk gives, today unless changed
    const bool resident = m_row.value(u"checkin"_s).toString().trimmed() == YesNo::yes();
    // The date field is enabled only if an earlier tick opened it for a resident. In that case
    // unticking closes it and takes back the date proposed then, restoring the one the row was
    // loaded with.
    if (!on) {
        if (out && out->isEnabled()) {
            out->setEnabled(false);
            putRow({{u"dormout_date"_s, m_original.value(u"dormout_date"_s)}});
        }
        return;
    }
    QVariantMap row = readRow();
    PersonEditor::applyLiveOut(row);
    // Applied after applyLiveOut, so today's date is the value that reaches the control. It is
    // proposed only for a stored person who has checked in; for others the field stays closed and
    // this step leaves the date alone.
    if (resident && !m_inserting)
        row.insert(u"dormout_date"_s, DormStays::today(programDb()));
    putRow(row);
    if (out && resident && !m_inserting)
        out->setEnabled(true);
}

void TFrmPerson_ad::shiftClick()
{
    if (!PersonHooks::pickShift || m_readOnly)
        return;
    QString code;
    // Cancelling the window and returning a blank code both leave the row untouched, so a shift
    // cannot be cleared by this route.
    if (!PersonHooks::pickShift(this, code) || code.trimmed().isEmpty())
        return;
    QVariantMap row = readRow();
    PersonEditor::applyShift(row, code.trimmed());
    putRow(row);
}

void TFrmPerson_ad::idCardClick()
{
    if (!PersonHooks::readIdCard || m_readOnly)
        return;
    // The answer decides whether saveRow looks for a card picture in the reader's folder. It is
    // overwritten at each reading, so a later reading that answers false withdraws the picture of
    // an earlier one.
    m_cardPhoto = PersonHooks::readIdCard(this);
}

void TFrmPerson_ad::bedClick()
{
    if (!PersonHooks::pickBed || m_readOnly)
        return;
    // m_issue is 0 while a new person has not been saved, so the hook has to cope with a person
    // who has no row yet.
    PersonHooks::pickBed(this, m_issue);
}

void TFrmPerson_ad::deletePhotoClick()
{
    if (m_readOnly)
        return;
    const QVariant photo = fieldValue(u"photo"_s);
    if (photo.isNull() || photo.toString().trimmed().isEmpty()) {
        Msg::error(u"该员工还没有贴照片"_s);
        return;
    }
    if (!Msg::confirm(u"确定要删除该员工的照片吗?"_s))
        return;
    // the file stays: another row may still name it
    m_pendingPhoto.clear();
    // Only the value in the edited row becomes null; the database keeps the name until 保存.
    // Dropping the pending picture first makes ShowEditorPhoto fall back to the column, which is
    // now empty, and hide the image.
    putRow({{u"photo"_s, QVariant()}});
    ShowEditorPhoto();
}

void TFrmPerson_ad::loadPhoto(const QString &file)
{
    if (m_readOnly)
        return;
    // Nothing is copied yet, and the name is provisional: saveRow plans it again, since the
    // employee number may still change. It is worked out before m_pendingPhoto is set, so if
    // planning throws, an earlier choice stays in force.
    const QString name = PersonEditor::plannedPhotoName(
        file, ConfigPaths::photoFolder(PhotoFolder),
        fieldValue(u"emp_no"_s).toString());
    m_pendingPhoto = QFileInfo(file).absoluteFilePath();
    putRow({{u"photo"_s, name}});
    ShowEditorPhoto();
}

void TFrmPerson_ad::ShowEditorPhoto()
{
    // a chosen picture shows from its own file until the save puts it in place
    const QString file = !m_pendingPhoto.isEmpty()
                             ? m_pendingPhoto
                             : PersonEditor::photoPath(ConfigPaths::photoFolder(PhotoFolder),
                                                       fieldValue(u"photo"_s));
    // A missing or unreadable file gives a null pixmap just as an empty path does, and the label
    // is then hidden instead of keeping the previous person's picture.
    const QPixmap picture = file.isEmpty() ? QPixmap() : QPixmap(file);
    if (picture.isNull()) {
        Image1->setPixmap(QPixmap());
        Image1->hide();
        return;
    }
    // The label has a fixed size of 120 by 150, and the picture is fitted inside it without
    // distortion: one of 600 by 600 becomes 120 by 120.
    Image1->setPixmap(picture.scaled(Image1->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    Image1->show();
}

// Disables the content of each page and not the tab widget itself, so the tabs can still be turned
// and the step buttons still move between persons. Pay item controls rebuilt while stepping are
// children of a disabled page and are therefore disabled too. A page added after this call would
// stay editable.
void TFrmPerson_ad::applyViewMode()
{
    auto silver = [](QWidget *w) {
        QPalette p = w->palette();
        p.setColor(QPalette::Window, kViewColour);
        p.setColor(QPalette::Base, kViewColour);
        w->setPalette(p);
        w->setAutoFillBackground(true);
    };
    silver(PageControl1);
    for (int i = 0; i < PageControl1->count(); ++i) {
        silver(PageControl1->widget(i));
        PageControl1->widget(i)->setEnabled(false);
    }
    btnok->setEnabled(false);
    btnAppend->setEnabled(false);
}

void TFrmPerson_ad::keyPressEvent(QKeyEvent *event)
{
    // The modifiers must be exactly Ctrl. The shortcut does not go through the 保存 button, so
    // disabling that button does not stop it; in a read-only editor it is the test at the start of
    // saveRow that does. Keys not used here go on to QDialog, which handles Esc.
    if (event->key() == Qt::Key_S && event->modifiers() == Qt::ControlModifier) {
        runGuarded([this] { btnokClick(); });
        return;
    }
    if (EnterToNextControl(this, event))
        return;
    QDialog::keyPressEvent(event);
}

// Blocks until the editor is closed and then returns the dialog's issue, read before dlg is
// destroyed. Stepping, 增加 and saving change the person inside the dialog, so callers should go by
// the returned issue and not by the one they passed in. The caption replaces the title set by the
// constructor.
qint64 ShowPersonEditor(const QString &mode, const QString &caption, qint64 issue, QWidget *parent,
                        PersonNavigator navigator)
{
    TFrmPerson_ad dlg(mode, issue, parent, std::move(navigator));
    dlg.setWindowTitle(caption);
    dlg.exec();
    return dlg.issue();
}
