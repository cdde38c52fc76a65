/*
 * Edits one department's code and name in a modal dialog, for both adding and changing. The
 * caller's state carries the parent in and the cancel flag out: the constructor clears the flag
 * and reject() sets it. BitBtn1Click checks the input, saves through Departments and closes the
 * dialog only when the check passes.
 */
#include "personnel/windows/frmperdettree_ad.h"
#include "core/datahelpers.h"
#include "core/messages.h"
#include "core/ui/formhelpers.h"
#include "core/ui/unsavedchanges.h"
#include "database/dberror.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFrmPerDetTree_ad::TFrmPerDetTree_ad(DeptEditState &state, bool inserting, const DepartmentRow &row, QWidget *parent)
    : QDialog(parent), m_state(state), m_inserting(inserting), m_row(row)
{
    setObjectName(u"FrmPerDetTree_ad"_s);
    setWindowTitle(u"部门设定维护"_s);
    m_state.DeptEditCancelled = false;
    DBEdit1 = new QLineEdit(this);
    // Room for the longest code, three digits plus two plus two, as in 0010101.
    DBEdit1->setMaxLength(7);
    SetImeMode(DBEdit1, ImeMode::Close);
    DBEdit2 = new QLineEdit(this);
    DBEdit2->setMaxLength(10);
    SetImeMode(DBEdit2, ImeMode::Open);
    Label3 = new QLabel(u"说明：部门最多不超过3级。1级部门的编号为3位，二、三级部门编号为2位。例如：\n"
                        "001 生产部, 00101 一车间, 0010101 一组"_s,
                        this);
    Label3->setWordWrap(true);
    BitBtn1 = new QPushButton(u"确定"_s, this);
    BitBtn2 = new QPushButton(u"取消"_s, this);
    // Enter would otherwise press a button in a QDialog; here keyPressEvent uses it to move to the
    // next control.
    BitBtn1->setAutoDefault(false);
    BitBtn2->setAutoDefault(false);
    // A new department starts with its parent's code to type on from: under 001 the field shows
    // 001, under the root it is empty.
    DBEdit1->setText(inserting ? state.ParentDeptCode : row.code);
    DBEdit2->setText(inserting ? QString() : row.name);

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(u"部门编号"_s, this), 0, 0);
    grid->addWidget(DBEdit1, 0, 1);
    grid->addWidget(new QLabel(u"部门名称"_s, this), 1, 0);
    grid->addWidget(DBEdit2, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto *main = new QVBoxLayout(this);
    main->addLayout(grid);
    main->addWidget(Label3);
    main->addLayout(buttons);

    connect(BitBtn1, &QPushButton::clicked, this, [this] { runGuarded([this] { BitBtn1Click(); }); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    new CloseQuestion(this, BitBtn1, BitBtn2);
    ApplyUserIme(this);
}

void TFrmPerDetTree_ad::BitBtn1Click()
{
    const QString code = DBEdit1->text();
    const QString name = DBEdit2->text();
    const Departments::Check check = Departments::checkRow(m_state, m_inserting, code, name);
    if (!check.ok()) {
        Msg::error(check.message);
        (check.focus == Departments::Field::Name ? DBEdit2 : DBEdit1)->setFocus();
        return;
    }
    if (m_inserting) {
        // An exception from here skips accept(), so the dialog stays open. A DbError from an edit
        // is reported below and still closes it as not cancelled, which makes the caller refill
        // the tree.
        Departments::add(m_state, code, name);
    } else {
        try {
            Departments::saveEdit(m_state, m_row.nkey, code, name);
        } catch (const DbError &e) {
            // Nothing was saved; the tree shows the database as it is.
            Msg::error(u"执行该操作发生错误,数据保存失败!"_s + u'\n' + e.reason(), u"错误"_s);
        }
    }
    m_state.DeptEditCancelled = false;
    accept();
}

void TFrmPerDetTree_ad::BitBtn2Click()
{
    reject();
}

// QDialog routes Escape and the window's close button through this virtual function, and the
// cancel button's connection reaches this override too.
void TFrmPerDetTree_ad::reject()
{
    // Closing in any way but 确定 saves nothing.
    m_state.DeptEditCancelled = true;
    QDialog::reject();
}

void TFrmPerDetTree_ad::keyPressEvent(QKeyEvent *event)
{
    if (EnterToNextControl(this, event))
        return;
    QDialog::keyPressEvent(event);
}
