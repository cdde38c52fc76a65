#include "frmperson_ad.h"
#include "dberror.h"
#include "dialect.h"
#include "dmsys.h"
#include "loginstate.h"
#include "messages.h"
#include "personrecord.h"

#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

struct FieldDef {
    const char16_t *column;
    const char16_t *caption;
};

// Columns that hold dates: typed and shown as yyyy-MM-dd.
bool isDateColumn(const QString &c)
{
    static const QStringList dates{u"rz_date"_qs, u"birth"_qs, u"in_date"_qs, u"trialend"_qs, u"fullmemberdate"_qs,
                                   u"sfz_date"_qs, u"dormin_date"_qs};
    return dates.contains(c);
}

}  // namespace

TFrmPerson_ad::TFrmPerson_ad(const QString &mode, qint64 issue, QWidget *parent)
    : QDialog(parent), m_issue(issue)
{
    setObjectName(u"FrmPerson_ad"_qs);
    setWindowTitle(u"人事管理维护"_qs);
    const QString m = mode.toUpper();
    m_inserting = m == u"APPEND"_qs;
    m_readOnly = !m_inserting && m != u"EDIT"_qs;

    PageControl1 = new QTabWidget(this);
    const QList<QPair<QString, QList<FieldDef>>> tabs = {
        {u"入职信息"_qs, {{u"emp_no", u"员工工号"}, {u"emp_name", u"员工姓名"}, {u"sex", u"性别"},
                         {u"sfz_no", u"身份证号"}, {u"birth", u"出生日期"}, {u"jg", u"籍贯"}, {u"address", u"地址"},
                         {u"dept_no", u"部门编号"}, {u"deptment", u"部门名称"}, {u"zw_name", u"职务"},
                         {u"gz_name", u"工种"}, {u"nation", u"民族"}, {u"edu", u"学历"}, {u"title", u"职称"},
                         {u"empstyle", u"用工性质"}, {u"rz_date", u"入职日期"}, {u"trialpriod", u"试用期(月)"},
                         {u"trialend", u"试用期满"}, {u"fullmemberdate", u"转正日期"}, {u"emp_status", u"在职状态"},
                         {u"finger_no", u"考勤登记号"}, {u"card_no", u"卡号"}, {u"team_no", u"默认班次"},
                         {u"team_name", u"班次名称"}}},
        {u"个人信息"_qs, {{u"tel", u"电话"}, {u"mobile", u"手机"}, {u"email", u"电子邮件"}, {u"marital", u"婚否"},
                         {u"spousename", u"配偶姓名"}, {u"kids", u"子女数"}, {u"qq", u"QQ"}, {u"intraducer", u"介绍人"}}},
        {u"语言及技能"_qs, {{u"skillscomputer", u"电脑技能"}, {u"skills1", u"技能1"}, {u"skills2", u"技能2"},
                           {u"english_s", u"英语(说)"}, {u"english_w", u"英语(写)"}}},
        {u"宿舍后勤"_qs, {{u"liveout", u"外宿"}, {u"dorm_no", u"宿舍"}, {u"room_no", u"房间"}, {u"bed_no", u"床位"}}},
        {u"工资信息"_qs, {{u"salary", u"基本工资"}, {u"paytype", u"计薪方式"}, {u"paystyle", u"发放方式"},
                         {u"bank", u"银行"}, {u"bank_no", u"银行帐号"}}},
        {u"录入项目工资"_qs, {}},
        {u"自定义字段"_qs, {}},
        {u"保险"_qs, {{u"bx_yanglaook", u"养老保险"}, {u"bx_yanglaono", u"养老保险号"}, {u"bx_gongshangok", u"工伤保险"},
                     {u"bx_bornok", u"生育保险"}, {u"bx_yiliaook", u"医疗保险"}, {u"bx_yiwaiok", u"意外伤害保险"},
                     {u"bx_shiyeok", u"失业保险"}, {u"bx_gongjiok", u"公积金"}}},
    };
    for (const auto &tab : tabs) {
        auto *page = new QWidget;
        new QGridLayout(page);
        int i = 0;
        for (const FieldDef &f : tab.second)
            addField(page, i++, QString::fromUtf16(f.column), QString::fromUtf16(f.caption));
        PageControl1->addTab(page, tab.first);
    }
    // pay items and user-defined columns come with their own modules
    PageControl1->setTabVisible(5, false);
    PageControl1->setTabVisible(6, false);
    // the dormitory columns are filled by the bed picker of the dormitory module
    for (const char *c : {"dorm_no", "room_no", "bed_no"})
        edit(QLatin1String(c))->setReadOnly(true);

    btnShift = new QPushButton(u"选择班次..."_qs, this);
    btnShift->setEnabled(false);
    btnPhoto = new QPushButton(u"载入照片..."_qs, this);
    Image1 = new QLabel(this);
    Image1->hide();
    btnAppend = new QPushButton(u"增加"_qs, this);
    btnok = new QPushButton(u"保存"_qs, this);
    btnClose = new QPushButton(u"退出"_qs, this);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {btnShift, btnPhoto, btnAppend, btnok, btnClose})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addWidget(Image1);
    layout->addWidget(new QLabel(u"说明：员工工号、员工姓名、性别、入职日期为必选项，录入身份证号后，性别、籍贯、出生日期，地址自动填入，部门、职务、工种、民族必须在基本资料中先定义好，在此才可以选择，照片最好是宽120*高150的像素，尺寸过大会造成显示太慢，宿舍后勤也可以在宿舍管理中录入，录入工资项目也可以在工资管理中录入，但均需有相应权限。如果现有项目仍然不能满足，可以增加自定义字段。"_qs, this));
    layout->addLayout(buttons);
    resize(760, 555);

    connect(btnok, &QPushButton::clicked, this, [this] { runGuarded([this] { btnokClick(); }); });
    connect(btnAppend, &QPushButton::clicked, this, [this] { runGuarded([this] { btnAppendClick(); }); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnPhoto, &QPushButton::clicked, this, [this] {
        runGuarded([this] {
            const QString file = QFileDialog::getOpenFileName(this, u"载入照片"_qs, PhotoFolder,
                                                              u"图片 (*.jpg *.jpeg *.bmp *.png)"_qs);
            if (!file.isEmpty())
                loadPhoto(file);
        });
    });
    connect(edit(u"sfz_no"_qs), &QLineEdit::editingFinished, this, [this] { runGuarded([this] { sfzExit(); }); });
    for (const char *c : {"trialpriod", "rz_date"})
        connect(edit(QLatin1String(c)), &QLineEdit::editingFinished, this, [this] { runGuarded([this] { trialExit(); }); });

    if (m_inserting) {
        btnAppendClick();
    } else {
        QSqlQuery q = DMSYS->ADOConnection1.query(
            u"select * from %1 where issue=?"_qs.arg(PersonRecord::tableName()), {issue});
        QVariantMap row;
        if (q.next()) {
            const QSqlRecord r = q.record();
            for (int i = 0; i < r.count(); ++i)
                row.insert(r.fieldName(i).toLower(), isDateColumn(r.fieldName(i).toLower())
                                                         ? QVariant(Dialect::dateFromDb(r.value(i)))
                                                         : r.value(i));
        }
        m_original = row;
        showRow(row);
    }
    if (m_readOnly) {
        for (int i = 0; i < PageControl1->count(); ++i)
            PageControl1->widget(i)->setEnabled(false);
        btnok->setEnabled(false);
        btnAppend->setEnabled(false);
        btnPhoto->setEnabled(false);
    }
}

void TFrmPerson_ad::addField(QWidget *page, int index, const QString &column, const QString &caption)
{
    auto *grid = static_cast<QGridLayout *>(page->layout());
    auto *e = new QLineEdit(page);
    e->setObjectName(column);
    grid->addWidget(new QLabel(caption, page), index / 3, (index % 3) * 2);
    grid->addWidget(e, index / 3, (index % 3) * 2 + 1);
    m_edits.insert(column, e);
}

void TFrmPerson_ad::showRow(const QVariantMap &row)
{
    for (auto it = m_edits.cbegin(); it != m_edits.cend(); ++it) {
        const QVariant v = row.value(it.key());
        it.value()->setText(v.typeId() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate) : v.toString().trimmed());
    }
}

QVariantMap TFrmPerson_ad::readRow() const
{
    QVariantMap row = m_original;
    for (auto it = m_edits.cbegin(); it != m_edits.cend(); ++it) {
        const QString t = it.value()->text().trimmed();
        if (isDateColumn(it.key()))
            row.insert(it.key(), t.isEmpty() ? QVariant() : QVariant(QDate::fromString(t, Qt::ISODate)));
        else if (it.key() == u"trialpriod"_qs || it.key() == u"kids"_qs)
            row.insert(it.key(), t.isEmpty() ? QVariant() : QVariant(t.toInt()));
        else if (it.key() == u"salary"_qs)
            row.insert(it.key(), t.isEmpty() ? QVariant(0) : QVariant(t));
        else if (it.key() == u"sex"_qs)
            row.insert(it.key(), t.isEmpty() ? QVariant() : QVariant(t));
        else
            row.insert(it.key(), t);
    }
    return row;
}

void TFrmPerson_ad::focusField(PersonEditor::Field f)
{
    static const QHash<PersonEditor::Field, QString> columns = {
        {PersonEditor::Field::Number, u"emp_no"_qs},   {PersonEditor::Field::Name, u"emp_name"_qs},
        {PersonEditor::Field::Sex, u"sex"_qs},         {PersonEditor::Field::HireDate, u"rz_date"_qs},
        {PersonEditor::Field::FingerNo, u"finger_no"_qs}, {PersonEditor::Field::CardNo, u"card_no"_qs}};
    PageControl1->setCurrentIndex(0);
    if (QLineEdit *e = edit(columns.value(f)))
        e->setFocus();
}

void TFrmPerson_ad::btnokClick()
{
    if (m_readOnly)
        return;
    Database &db = DMSYS->ADOConnection1;
    QVariantMap row = readRow();
    QString warning;
    const auto problem = PersonEditor::checkForSave(db, row, m_original, m_inserting, &warning);
    if (!warning.isEmpty())
        Msg::error(warning);
    if (problem) {
        Msg::error(problem->message);
        focusField(problem->field);
        return;
    }
    m_issue = PersonEditor::save(db, row, m_original, m_inserting, DMSYS->serverNow().date());
    row.insert(u"issue"_qs, m_issue);
    m_original = row;
    m_inserting = false;
    Msg::information(u"保存OK!"_qs);
}

void TFrmPerson_ad::btnAppendClick()
{
    QVariantMap row;
    AppendPersonDefaults(row);
    QVariantMap lower;
    for (auto it = row.cbegin(); it != row.cend(); ++it)
        lower.insert(it.key().toLower(), it.value());
    m_original = {};
    m_inserting = true;
    m_issue = 0;
    showRow(lower);
    m_original = lower;
}

void TFrmPerson_ad::sfzExit()
{
    if (HasIdReader || edit(u"sfz_no"_qs)->text().trimmed().isEmpty())
        return;
    QVariantMap row = readRow();
    const QString error = PersonEditor::applyIdNumber(DMSYS->ADOConnection1, row);
    if (!error.isEmpty()) {
        Msg::error(error);
        return;
    }
    showRow(row);
}

void TFrmPerson_ad::trialExit()
{
    QVariantMap row = readRow();
    PersonEditor::applyTrialPeriod(row, DMSYS->serverNow().date());
    showRow(row);
}

void TFrmPerson_ad::loadPhoto(const QString &file)
{
    const QString empNo = edit(u"emp_no"_qs)->text().trimmed();
    const QString name = PersonEditor::copyPhoto(file, PhotoFolder, empNo);
    m_original.insert(u"photo"_qs, name);
    Image1->setPixmap(QPixmap(QDir(PhotoFolder).filePath(name)));
    Image1->show();
}

void TFrmPerson_ad::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_S && event->modifiers() == Qt::ControlModifier) {
        runGuarded([this] { btnokClick(); });
        return;
    }
    QDialog::keyPressEvent(event);
}

qint64 ShowPersonEditor(const QString &mode, const QString &caption, qint64 issue, QWidget *parent)
{
    TFrmPerson_ad dlg(mode, issue, parent);
    dlg.setWindowTitle(caption);
    dlg.exec();
    return dlg.issue();
}
