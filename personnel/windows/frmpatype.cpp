/*
 * Shows the indicator types as a code list and edits one of them at a time in a small dialog. The
 * constructor opens the query; adding or changing runs the dialog, whose OK handler stores the
 * type through KpiCatalogue, and the list is reopened at the stored name when runEditor reports
 * success. Deleting goes to KpiCatalogue directly and reopens the list with no name to look for.
 */
#include "personnel/windows/frmpatype.h"
#include "core/grid/gridmodel.h"
#include "core/messages.h"
#include "core/ui/formhelpers.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/grid/gridtoolbar.h"
#include "database/dberror.h"
#include "personnel/appraisal.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFrmPatype::TFrmPatype(QWidget *parent)
    : PaCodeList(u"FrmPatype"_s, u"考核指标类型"_s, PaCodeListTools(u"patype"_s), u"F2新增"_s, parent)
{
    openCodes(u"patype"_s, u"select patype,memo from patype"_s,
              {GridColumn{u"patype"_s, 12, u"指标类型"_s, true, {}}, GridColumn{u"memo"_s, 40, u"描述"_s, true, {}}},
              u"patype"_s);
}

QString TFrmPatype::currentType() const
{
    return currentValue(u"patype"_s).toString().trimmed();
}

void TFrmPatype::edit(bool adding)
{
    TFrmPatype_ad dialog(adding ? QString() : currentType(),
                         adding ? QString() : currentValue(u"memo"_s).toString(), this);
    // The dialog upper-cases the name but keeps blanks typed around it, so the name to look for is
    // trimmed here as well.
    if (runEditor(dialog, adding))
        reopenAt(u"patype"_s, dialog.edtPatype->text().trimmed().toUpper());
}

void TFrmPatype::removeCurrent()
{
    KpiCatalogue(DMSYS->ADOConnection1).removeType(currentType());
    reopenAt(u"patype"_s, QString());
}

TFrmPatype_ad::TFrmPatype_ad(const QString &storedName, const QString &memo, QWidget *parent)
    : PaCodeEditor(u"FrmPatype_ad"_s, u"指标类型维护"_s, parent), m_storedName(storedName)
{
    edtPatype = new QLineEdit(storedName, this);
    edtPatype->setMaxLength(20);
    // typed in upper case
    connect(edtPatype, &QLineEdit::textEdited, this, [this](const QString &t) {
        // setText puts the cursor at the end, so its place is kept and restored for typing in the
        // middle. setText does not emit textEdited, so the handler does not call itself.
        const int pos = edtPatype->cursorPosition();
        edtPatype->setText(t.toUpper());
        edtPatype->setCursorPosition(pos);
    });
    edtMemo = new QLineEdit(memo, this);
    auto *box = new QGroupBox(u" 编辑 "_s, this);
    auto *form = new QFormLayout(box);
    form->addRow(u"指标类型："_s, edtPatype);
    form->addRow(u"描述："_s, edtMemo);
    layOut(box);
    ApplyUserIme(this);
}

void TFrmPatype_ad::btnOkClick()
{
    try {
        // The name from the opening goes along with the new text, so a renamed type is still
        // found. On a refusal or database error the dialog stays open with what was typed.
        KpiCatalogue(DMSYS->ADOConnection1).saveType(m_storedName, {edtPatype->text(), edtMemo->text()});
    } catch (const PaRefused &r) {
        Msg::error(r.message);
        edtPatype->setFocus();
        return;
    } catch (const DbError &e) {
        Msg::error(u"执行该操作发生错误,数据保存失败!"_s + u'\n' + e.reason());
        return;
    }
    accept();
}

void OpenPatypeList()
{
    ExecPaWindow<TFrmPatype>();
}
