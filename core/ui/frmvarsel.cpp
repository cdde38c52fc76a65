/*
 * Lets the user edit a line of text and insert report variables from a list. The list is filled
 * from GridReportMacros, and an entry carries its explanation with it, so moving through the list
 * needs no further lookup. ChooseReportVariable runs the dialog and returns the result through
 * VarText.
 */
#include "core/ui/frmvarsel.h"

#include "core/loginstate.h"
#include "core/printreport.h"
#include "core/ui/formhelpers.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TFrmVarSel::TFrmVarSel(const QString &text, int caret, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("变量选择"));
    edtText = new QLineEdit(text, this);
    // The caret is held within the text: for five characters, -1 and 9 both give position 5, while
    // 2 stays 2.
    edtText->setCursorPosition(caret < 0 ? int(text.size()) : std::min(caret, int(text.size())));
    lstVars = new QListWidget(this);
    for (const GridReportMacro &m : GridReportMacros()) {
        auto *item = new QListWidgetItem(m.name, lstVars);
        // Kept in the item itself, where showExplanation reads it back.
        item->setData(Qt::UserRole, m.explanation);
    }
    lblExplain = new QLabel(this);
    lblExplain->setWordWrap(true);
    lblExplain->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblExplain->setFrameShape(QFrame::StyledPanel);
    lblExplain->setMinimumHeight(48);
    lblExplain->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblHint = new QLabel(QStringLiteral("说明： 先将光标定位在文本框中需要插入变量的位置，然后在变量列表框中选择变量并双击。"), this);
    lblHint->setWordWrap(true);
    btnOk = new QPushButton(QStringLiteral("确定"), this);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnOk->setDefault(true);
    // titles and footers are typed in Chinese
    SetImeMode(edtText, ImeMode::Chinese);

    auto *textRow = new QHBoxLayout;
    textRow->addWidget(new QLabel(QStringLiteral("文本："), this));
    textRow->addWidget(edtText, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(textRow);
    layout->addWidget(lblHint);
    layout->addWidget(new QLabel(QStringLiteral("变量列表："), this));
    layout->addWidget(lstVars, 1);
    layout->addWidget(new QLabel(QStringLiteral("变量含义："), this));
    layout->addWidget(lblExplain);
    layout->addLayout(buttons);
    ApplyUserIme(this);

    connect(lstVars, &QListWidget::currentRowChanged, this, [this] { showExplanation(); });
    connect(lstVars, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) { insertVariable(item->text()); });
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Comes after the connections, so that selecting the first row also fills in its explanation.
    // With an empty list nothing is selected and the explanation stays blank.
    lstVars->setCurrentRow(0);
    // the list starts with the focus: a focused edit selects its whole text
    // when the dialog shows, and the caret would be lost
    lstVars->setFocus();
}

QString TFrmVarSel::text() const
{
    return edtText->text();
}

// QLineEdit::insert replaces selected text, if there is some, and otherwise inserts at the caret.
// The focus then goes to the edit, so typing goes on behind the variable.
void TFrmVarSel::insertVariable(const QString &name)
{
    // the edit keeps its caret while the list has the focus
    edtText->insert(name);
    edtText->setFocus();
}

void TFrmVarSel::showExplanation()
{
    const QListWidgetItem *item = lstVars->currentItem();
    // There is no current item when the list is empty; the explanation is then cleared.
    lblExplain->setText(item ? item->data(Qt::UserRole).toString() : QString());
}

void ChooseReportVariable(const QString &text, int caret)
{
    // Set before the dialog opens, so a cancelled dialog leaves the caller's own text here and not
    // the result of an earlier call.
    VarText = text;
    TFrmVarSel dlg(text, caret, QApplication::activeWindow());
    if (dlg.exec() == QDialog::Accepted)
        VarText = dlg.text();
}
