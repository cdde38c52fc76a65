/*
 * One editor form serves all six kinds of sub-record: the column list of the kind decides which
 * inputs are built, and row() reads them back over a copy of the row passed in.
 * EditPersonSubRecord builds the form and runs it modally; OK saves through a Store, where an id
 * of 0 means add and any other id means change. A scan passes through two stages: choosing it only
 * remembers the path and shows a name, and OK copies the file before the database is written.
 */
#include "personnel/windows/frmpersonsub_ad.h"

#include "core/configpaths.h"
#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/ui/formhelpers.h"
#include "core/ui/runchange.h"
#include "core/ui/unsavedchanges.h"
#include "database/dberror.h"
#include "personnel/recordrefused.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using SubRecords::Kind;

namespace {

QString objectNameOf(Kind kind)
{
    switch (kind) {
    case Kind::Edu: return QStringLiteral("FrmPersonEdu_ad");
    case Kind::Tra: return QStringLiteral("FrmPersonTra_ad");
    case Kind::Exp: return QStringLiteral("FrmPersonExp_ad");
    case Kind::Fam: return QStringLiteral("FrmPersonFam_ad");
    case Kind::Ref: return QStringLiteral("FrmPersonRef_ad");
    case Kind::Sca: return QStringLiteral("FrmPersonSca_ad");
    }
    // Reached only by a value outside the cases above; without a default label a compiler can
    // point out a kind that was added but not handled here.
    return QString();
}

}  // namespace

bool EditPersonSubRecord(Kind kind, const QString &mode, const QString &caption, const SubRecords::Row &row,
                         QWidget *parent)
{
    SubRecords::Row r = row;
    // Append keeps the issue of the row passed in, which ties the new record to its person. The id
    // 0 is what makes BitBtn1Click add, and the cleared values leave the inputs blank.
    if (mode.toUpper() == QStringLiteral("APPEND")) {
        r.id = 0;
        r.values.clear();
    }
    TFrmPersonSub_ad dlg(kind, r, parent);
    // Replaces the caption that the constructor took from the kind.
    dlg.setWindowTitle(caption);
    return dlg.exec() == QDialog::Accepted;
}

TFrmPersonSub_ad::TFrmPersonSub_ad(Kind kind, const SubRecords::Row &row, QWidget *parent)
    : QDialog(parent), m_kind(kind), m_row(row)
{
    const SubRecords::KindInfo &k = SubRecords::info(kind);
    setObjectName(objectNameOf(kind));
    setWindowTitle(k.editorCaption);
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    for (const SubRecords::Column &c : k.columns) {
        if (kind == Kind::Sca && c.name == QStringLiteral("style")) {
            // The scan type is offered from the styles already in ScanWare but stays editable, so
            // a new one can be typed. It is not entered in m_edits, which is why row() reads it
            // separately.
            cbxstyle = new QComboBox(this);
            cbxstyle->setEditable(true);
            FillDBComboBox(cbxstyle, QStringLiteral("select style from ScanWare order by style"),
                           QStringLiteral("style"));
            // Set after the fill, so that the row's own style shows even when the list does not
            // hold it.
            cbxstyle->setCurrentText(row.values.value(c.name).toString());
            form->addRow(c.caption, cbxstyle);
            continue;
        }
        auto *e = new QLineEdit(row.values.value(c.name).toString(), this);
        e->setMaxLength(c.maxLength);
        m_edits.insert(c.name, e);
        if (kind == Kind::Sca && c.name == QStringLiteral("photo")) {
            // The name has to match the file that OK will copy, so it comes from loadScan and
            // cannot be typed.
            e->setReadOnly(true);
            BitBtn3 = new QPushButton(QStringLiteral("载入扫描件..."), this);
            BitBtn3->setAutoDefault(false);
            auto *line = new QHBoxLayout;
            line->addWidget(e, 1);
            line->addWidget(BitBtn3);
            form->addRow(c.caption, line);
            connect(BitBtn3, &QPushButton::clicked, this, guardedSlot(this, &TFrmPersonSub_ad::BitBtn3Click));
            continue;
        }
        form->addRow(c.caption, e);
    }
    layout->addLayout(form);
    // This call sets BitBtn1 and BitBtn2, which have no initial value in the class, so the
    // connections and CloseQuestion must come after it.
    layout->addLayout(OkCancelRow(this, BitBtn1, BitBtn2));
    connect(BitBtn1, &QPushButton::clicked, this, guardedSlot(this, &TFrmPersonSub_ad::BitBtn1Click));
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    new CloseQuestion(this, BitBtn1, BitBtn2);
}

SubRecords::Row TFrmPersonSub_ad::row() const
{
    // Starting from m_row carries the id, the issue and the values of columns without an input
    // through unchanged.
    SubRecords::Row r = m_row;
    for (auto it = m_edits.cbegin(); it != m_edits.cend(); ++it)
        r.values.insert(it.key(), it.value()->text().trimmed());
    if (cbxstyle)
        r.values.insert(QStringLiteral("style"), cbxstyle->currentText().trimmed());
    return r;
}

void TFrmPersonSub_ad::BitBtn3Click()
{
    const QString folder = ConfigPaths::scanFolder(ScanFolder);
    const QString filter = SubRecords::scanFileFilter();
    const QString file = chooseScanFile ? chooseScanFile(this, folder, filter)
                                        : QFileDialog::getOpenFileName(this, QStringLiteral("载入扫描件"), folder, filter);
    // An empty path means the dialog was cancelled; a scan chosen earlier then stays pending.
    if (!file.isEmpty())
        loadScan(file);
}

void TFrmPersonSub_ad::loadScan(const QString &file)
{
    const QString folder = ConfigPaths::scanFolder(ScanFolder);
    if (!QFileInfo(file).isFile()) {
        Msg::error(QStringLiteral("扫描件文件不存在: %1").arg(file));
        return;
    }
    const QString name = SubRecords::scanFileName(file, folder);
    if (name.isEmpty()) {
        Msg::error(QStringLiteral("扫描件文件名不正确: %1").arg(file));
        return;
    }
    // Set only after both checks, so a file that is turned down leaves the earlier choice and its
    // shown name as they were.
    m_scanSource = file;
    m_edits.value(QStringLiteral("photo"))->setText(name);
}

void TFrmPersonSub_ad::BitBtn1Click()
{
    SubRecords::Row r = row();
    QString copied;
    if (!m_scanSource.isEmpty()) {
        const QString folder = ConfigPaths::scanFolder(ScanFolder);
        // The copy is made before the save because the row must hold the name that copyScan
        // returns, which replaces the one shown since loadScan.
        const QString name = SubRecords::copyScan(m_scanSource, folder);
        // a file that already lay in the folder is not ours to remove
        if (QFileInfo(m_scanSource).absoluteFilePath() != QDir(folder).absoluteFilePath(name))
            copied = QDir(folder).absoluteFilePath(name);
        r.values.insert(QStringLiteral("photo"), name);
    }
    // refused or failed: the editor stays open with what the clerk typed
    const bool saved = RunRefusableChange<RecordRefused>(
        [&] {
            SubRecords::Store store(DMSYS->ADOConnection1, AccountCode);
            if (m_row.id == 0)
                store.add(m_kind, m_row.issue, r.values);
            else
                store.change(m_kind, m_row, r.values);
        },
        kSaveFailedText);
    // No row refers to the new copy, so it is removed again. m_scanSource stays set, and the next
    // OK copies the file anew.
    if (!saved) {
        if (!copied.isEmpty())
            QFile::remove(copied);
        return;
    }
    if (!m_scanSource.isEmpty())
        m_edits.value(QStringLiteral("photo"))->setText(r.values.value(QStringLiteral("photo")).toString());
    m_scanSource.clear();
    accept();
}

void TFrmPersonSub_ad::keyPressEvent(QKeyEvent *event)
{
    // Asked first, because QDialog's own handler would take Enter as a press of the default
    // button.
    if (EnterToNextControl(this, event))
        return;
    QDialog::keyPressEvent(event);
}
