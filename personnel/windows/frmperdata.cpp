/*
 * Builds a read-only dialog from one person's record and shows it modally. ShowPersonCard reads
 * the record by employee number and stops with an error message when none is found; otherwise the
 * constructor puts the values into text fields and looks up the photo file. Nothing is written
 * back, and closing the dialog gives no result to check.
 */
#include "personnel/windows/frmperdata.h"

#include "core/accounttables.h"
#include "core/configpaths.h"
#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "personnel/personeditor.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

TFrmPerData::TFrmPerData(const PersonCard &card, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("人事信息"));
    setObjectName(QStringLiteral("FrmPerData"));
    auto *facts = new QGroupBox(QStringLiteral(" 简要信息 "), this);
    auto *grid = new QGridLayout(facts);
    int i = 0;
    // Lays the fields out two per row, each a label followed by its edit, in the order of the
    // calls below. With i = 3 the row is 3 / 2 = 1 and the columns are 2 and 3, so inserting a
    // field shifts those after it.
    auto field = [&](const QString &title, const QString &value) {
        auto *e = new QLineEdit(value, facts);
        e->setReadOnly(true);
        grid->addWidget(new QLabel(title, facts), i / 2, (i % 2) * 2);
        grid->addWidget(e, i / 2, (i % 2) * 2 + 1);
        ++i;
        return e;
    };
    edtemp_no = field(QStringLiteral("工号"), card.empNo);
    edtemp_name = field(QStringLiteral("姓名"), card.empName);
    edtsex = field(QStringLiteral("性别"), card.sex);
    edtrz_date = field(QStringLiteral("入职日期"), card.rzDate);
    edtdept_no = field(QStringLiteral("部门编号"), card.deptNo);
    edtdeptment = field(QStringLiteral("部门名称"), card.deptment);
    edtzw_name = field(QStringLiteral("职务"), card.zwName);
    edtcard_no = field(QStringLiteral("卡号"), card.cardNo);
    edtgz_name = field(QStringLiteral("工种"), card.gzName);
    edtin_date = field(QStringLiteral("入厂日期"), card.inDate);

    Image1 = new QLabel(this);
    Image1->setFixedSize(120, 150);
    Image1->setFrameShape(QFrame::Box);
    Image1->setScaledContents(true);
    // a photo named but missing shows an empty frame; none named, no frame
    if (card.photo.isNull()) {
        Image1->hide();
    } else {
        // The test above is for a null name, so an empty but non-null one still gets here. A file
        // that cannot be loaded gives a null pixmap, which leaves the frame empty.
        const QString file = PersonEditor::photoPath(ConfigPaths::photoFolder(PhotoFolder), card.photo);
        if (!file.isEmpty())
            Image1->setPixmap(QPixmap(file));
    }
    btnExit = new QPushButton(QStringLiteral("退出"), this);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);

    auto *top = new QHBoxLayout;
    top->addWidget(facts, 1);
    top->addWidget(Image1);
    auto *keys = new QHBoxLayout;
    keys->addStretch();
    keys->addWidget(btnExit);
    auto *all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addLayout(keys);
}

void ShowPersonCard(QWidget *parent, const QString &empNo)
{
    const std::optional<PersonCard> card =
        ReadPersonCard(DMSYS->ADOConnection1, AccountTables::sharedTable(QStringLiteral("person")), empNo);
    if (!card) {
        Msg::error(QStringLiteral("没有记录可操作!"));
        return;
    }
    TFrmPerData dialog(*card, parent);
    dialog.exec();
}
