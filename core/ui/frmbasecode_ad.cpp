/*
 * Edits one code and its name and saves them from within the dialog. The confirm button reads both
 * boxes through row(), has BaseCodes check them against the original, then inserts or updates and
 * accepts. The caller can therefore take an accepted result as a row already written.
 */
#include "core/ui/frmbasecode_ad.h"
#include "core/datahelpers.h"
#include "core/messages.h"
#include "core/ui/formhelpers.h"
#include "core/ui/unsavedchanges.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

// Any mode other than "Append" counts as editing and fills the boxes from original.
TFrmBaseCode_ad::TFrmBaseCode_ad(const BaseCodeTable &table, const QString &mode, const BaseCodeRow &original,
                                 QWidget *parent)
    : QDialog(parent), m_table(table), m_original(original),
      m_adding(mode.compare(u"Append"_s, Qt::CaseInsensitive) == 0)
{
    setObjectName(u"FrmBaseCode_ad"_s);
    setWindowTitle(u"基本资料维护"_s);
    lblfld = new QLabel(table.caption, this);
    edtcode = new QLineEdit(this);
    edtcode->setMaxLength(10);
    SetImeMode(edtcode, ImeMode::Close);
    edtfld = new QLineEdit(this);
    SetImeMode(edtfld, ImeMode::Open);
    fcShapeBtn1 = new QPushButton(u"确定"_s, this);
    fcShapeBtn2 = new QPushButton(u"取消"_s, this);
    fcShapeBtn1->setAutoDefault(false);
    fcShapeBtn2->setAutoDefault(false);
    if (!m_adding) {
        edtcode->setText(original.code);
        edtfld->setText(original.name);
    }

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(u"代码"_s, this), 0, 0);
    grid->addWidget(edtcode, 0, 1);
    grid->addWidget(lblfld, 1, 0);
    grid->addWidget(edtfld, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(fcShapeBtn1);
    buttons->addWidget(fcShapeBtn2);
    auto *main = new QVBoxLayout(this);
    main->addLayout(grid);
    main->addLayout(buttons);

    connect(fcShapeBtn1, &QPushButton::clicked, this, [this] { runGuarded([this] { fcShapeBtn1Click(); }); });
    connect(fcShapeBtn2, &QPushButton::clicked, this, &QDialog::reject);
    new CloseQuestion(this, fcShapeBtn1, fcShapeBtn2);
    ApplyUserIme(this);
}

// Trimmed here, so the check, the write and the caller's search use the same text.
BaseCodeRow TFrmBaseCode_ad::row() const
{
    return {edtcode->text().trimmed(), edtfld->text().trimmed()};
}

void TFrmBaseCode_ad::fcShapeBtn1Click()
{
    const BaseCodeRow r = row();
    const BaseCodes::Check check = BaseCodes::checkRow(m_table, m_adding, m_original, r);
    if (!check.ok()) {
        Msg::error(check.message);
        (check.focus == BaseCodes::Field::Code ? edtcode : edtfld)->setFocus();
        return;
    }
    // An update finds its row by the original code, since the code itself may have been edited:
    // changing A01 to A02 must look for A01.
    if (m_adding)
        BaseCodes::insertRow(m_table, r);
    else
        BaseCodes::updateRow(m_table, m_original.code, r);
    // Reached only when the write did not throw; otherwise the dialog stays open with the input.
    accept();
}

void TFrmBaseCode_ad::keyPressEvent(QKeyEvent *event)
{
    if (EnterToNextControl(this, event))
        return;
    QDialog::keyPressEvent(event);
}
