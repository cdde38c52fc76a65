/*
 * Asks for the code and name of a new shift and has the shift store copy an existing one to it.
 * The dialog closes only when the copy succeeds.
 */
#include "scheduling/windows/teamcopy.h"

#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/ui/unsavedchanges.h"
#include "scheduling/shiftstore.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// The source code is trimmed once, so the label and the later copy use the same value.
TFrmTeamCopy::TFrmTeamCopy(const QString &sourceCode, const QString &sourceName, QWidget *parent)
    : QDialog(parent), m_source(sourceCode.trimmed())
{
    setWindowTitle(QStringLiteral("班次复制"));
    auto *layout = new QGridLayout(this);
    Label1 = new QLabel(QStringLiteral("源班别: ") + m_source + QStringLiteral(" ") + sourceName.trimmed(), this);
    Label2 = new QLabel(QStringLiteral("输入目的班别代号和班别名称:"), this);
    Edit1 = new QLineEdit(this);
    Edit1->setMaxLength(3);
    Edit2 = new QLineEdit(this);
    Edit2->setMaxLength(20);
    BitBtn1 = new QPushButton(QStringLiteral("确定"), this);
    BitBtn2 = new QPushButton(QStringLiteral("取消"), this);
    // Enter in either edit presses 确定.
    BitBtn1->setDefault(true);
    layout->addWidget(Label1, 0, 0, 1, 2);
    layout->addWidget(Label2, 1, 0, 1, 2);
    layout->addWidget(Edit1, 2, 0);
    layout->addWidget(Edit2, 2, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    layout->addLayout(buttons, 3, 0, 1, 2);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { runGuarded([this] { BitBtn1Click(); }); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    new CloseQuestion(this, BitBtn1, BitBtn2);
}

// The code is trimmed and the name goes to the store as typed. A refusal shows its message, puts
// the cursor in the code box and keeps both entries for another try.
void TFrmTeamCopy::BitBtn1Click()
{
    ShiftStore store(DMSYS->ADOConnection1, AccountCode);
    try {
        store.copy(m_source, Edit1->text().trimmed(), Edit2->text());
    } catch (const ShiftRefused &refused) {
        Msg::error(refused.failure.message);
        Edit1->setFocus();
        return;
    }
    accept();
}
