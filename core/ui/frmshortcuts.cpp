/*
 * Edits menu shortcuts in a table and writes them back when the window closes. The rows are loaded
 * once into m_rows, with m_loaded kept as the copy to compare against; F3 and F4 change m_rows and
 * the table only. The way out leads through done(), which saves when the two lists differ and then
 * has the main menu apply its shortcuts. The second dialog edits the text of a single row and lets
 * it out only after MenuShortcutRows has accepted it.
 */
#include "core/ui/frmshortcuts.h"

#include "core/mainmenu.h"
#include "core/messages.h"
#include "core/ui/formhelpers.h"
#include "core/ui/frmmainmenu.h"
#include "core/ui/unsavedchanges.h"
#include "database/dberror.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// ----------------------------------------------------------------- editor ---

TFrmShortCuts::TFrmShortCuts(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"FrmShortCuts"_s);
    setWindowTitle(u"快捷键设置"_s);
    // The rights are looked up by the window title, so the title must be set before this line.
    m_rights = LoadWindowRights(windowTitle());

    DBGrid1 = new QTableWidget(this);
    DBGrid1->setColumnCount(2);
    DBGrid1->setHorizontalHeaderLabels({u"菜单名"_s, u"快捷键"_s});
    DBGrid1->verticalHeader()->hide();
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    const int charWidth = QFontMetrics(DBGrid1->font()).horizontalAdvance(u'0');
    DBGrid1->setColumnWidth(0, 40 * charWidth);
    DBGrid1->setColumnWidth(1, 30 * charWidth);
    FitTableToColumns(DBGrid1);

    auto *commands = new QHBoxLayout;
    F3BTN = KeyButton(u"F3设置快捷键"_s, this, commands);
    F4BTN = KeyButton(u"F4清除快捷键"_s, this, commands);
    ESCBTN = KeyButton(u"ESC退出"_s, this, commands);
    commands->addStretch();
    auto *main = new QVBoxLayout(this);
    main->addWidget(DBGrid1, 1);
    main->addLayout(commands);
    // Setting and clearing both change the table: both need the right.
    F3BTN->setEnabled(m_rights.edit);
    F4BTN->setEnabled(m_rights.edit);

    m_rows = MenuShortcutRows::load(DMSYS->ADOConnection1);
    // A snapshot for done(): editing a shortcut and then putting the old one back leaves the lists
    // equal, and nothing is written.
    m_loaded = m_rows;
    DBGrid1->setRowCount(int(m_rows.size()));
    for (int r = 0; r < m_rows.size(); ++r)
        showRow(r);
    if (!m_rows.isEmpty())
        setCurrentRow(0);

    connect(F3BTN, &QPushButton::clicked, this, [this] { runGuarded([this] { F3BTNClick(); }); });
    connect(F4BTN, &QPushButton::clicked, this, [this] { runGuarded([this] { F4BTNClick(); }); });
    connect(ESCBTN, &QPushButton::clicked, this, [this] { ESCBTNClick(); });
    // A double click reaches F3BTNClick even while the F3 button is disabled, which is why that
    // method tests the edit right itself.
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this] { runGuarded([this] { F3BTNClick(); }); });
}

void TFrmShortCuts::showRow(int row)
{
    DBGrid1->setItem(row, 0, new QTableWidgetItem(m_rows.at(row).menuText));
    DBGrid1->setItem(row, 1, new QTableWidgetItem(m_rows.at(row).shortcut));
}

int TFrmShortCuts::currentRow() const
{
    return DBGrid1->currentRow();
}

void TFrmShortCuts::setCurrentRow(int row)
{
    DBGrid1->setCurrentCell(row, 0);
}

void TFrmShortCuts::F3BTNClick()
{
    const int row = currentRow();
    // Without a current row the table gives -1, which must not reach m_rows.at().
    if (!m_rights.edit || row < 0 || row >= m_rows.size())
        return;
    TFrmShortCuts_ad dialog(m_rows.at(row), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The change stays in memory until the window closes; showRow only renews the two cells.
    m_rows[row].shortcut = dialog.shortcut();
    showRow(row);
}

void TFrmShortCuts::F4BTNClick()
{
    const int row = currentRow();
    if (!m_rights.edit || row < 0 || row >= m_rows.size())
        return;
    m_rows[row].shortcut.clear();
    showRow(row);
}

void TFrmShortCuts::ESCBTNClick()
{
    reject();
}

// QDialog sends accept, reject and the closing of a visible window through here, so one override
// covers these ways out. A refused right or a failed save does not keep the window open:
// QDialog::done still runs at the end.
void TFrmShortCuts::done(int r)
{
    if (!m_saved && m_rows != m_loaded) {
        // Set before the work starts, so that a second call of done() does not save again or
        // repeat the messages.
        m_saved = true;
        runGuarded([this] {
            // The right may have been withdrawn while the window was open, so it is read again
            // instead of using m_rights. The return leaves only the lambda.
            if (!LoadWindowRights(windowTitle()).edit) {
                Msg::error(u"你没有权限访问此功能!"_s);
                return;
            }
            try {
                MenuShortcutRows::save(DMSYS->ADOConnection1, m_rows);
            } catch (const DbError &e) {
                Msg::error(u"保存快捷键时发生错误,快捷键未改变!"_s + u'\n' + e.reason());
            }
            // Reached after a failed save as well, because the DbError is caught above.
            if (frmmainmenu)
                frmmainmenu->ApplyMenuShortcuts();
        });
    }
    QDialog::done(r);
}

void TFrmShortCuts::keyPressEvent(QKeyEvent *event)
{
    if (PressKeyButton(event, {{Qt::Key_F3, F3BTN}, {Qt::Key_F4, F4BTN}}))
        return;
    QDialog::keyPressEvent(event);
}

void OpenShortCuts()
{
    TFrmShortCuts editor(frmmainmenu);
    editor.exec();
}

// ----------------------------------------------------------------- dialog ---

TFrmShortCuts_ad::TFrmShortCuts_ad(const ShortcutRow &row, QWidget *parent) : QDialog(parent)
{
    setObjectName(u"FrmShortCuts_ad"_s);
    setWindowTitle(u"快捷键设置维护"_s);
    edtMenuText = new QLineEdit(row.menuText.trimmed(), this);
    edtMenuText->setReadOnly(true);
    cbxShortCut = new QComboBox(this);
    cbxShortCut->setEditable(true);
    cbxShortCut->setInsertPolicy(QComboBox::NoInsert);
    cbxShortCut->addItems(MenuShortcutRows::keyTexts());
    // Adding items selects the first one, and dropping the index clears the edit text. The row's
    // own shortcut must therefore be set after this, or the dialog would open with an empty field.
    cbxShortCut->setCurrentIndex(-1);
    cbxShortCut->setEditText(row.shortcut);
    auto *form = new QFormLayout;
    form->addRow(u"菜单名："_s, edtMenuText);
    form->addRow(u"快捷键："_s, cbxShortCut);
    auto *main = new QVBoxLayout(this);
    main->addLayout(form);
    main->addLayout(OkCancelRow(this, BitBtn1, BitBtn2));
    connect(BitBtn1, &QPushButton::clicked, this, [this] { runGuarded([this] { BitBtn1Click(); }); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    new CloseQuestion(this, BitBtn1, BitBtn2);
}

QString TFrmShortCuts_ad::shortcut() const
{
    return cbxShortCut->currentText().trimmed();
}

void TFrmShortCuts_ad::BitBtn1Click()
{
    // Tests the same trimmed text that the caller will read. A refused text keeps the dialog open
    // with the focus back in the field.
    if (!MenuShortcutRows::isValidText(shortcut())) {
        Msg::error(kBadShortcutMessage);
        cbxShortCut->setFocus();
        return;
    }
    accept();
}

void TFrmShortCuts_ad::keyPressEvent(QKeyEvent *event)
{
    // Asked first, because QDialog would take Enter as a press of the default button.
    if (EnterToNextControl(this, event))
        return;
    QDialog::keyPressEvent(event);
}
