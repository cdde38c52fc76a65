/*
 * Builds a filter condition from the user's choices and runs it on the dataset of the calling
 * list. The simple tab makes one comparison; the advanced tab collects terms in m_terms, shown
 * line by line in lstTerms, and joins them. Both tabs end in requery, which wraps the condition in
 * a select on the table and reopens the dataset. restoreAll goes the other way and reopens it with
 * QueryCondition. The dataset is held by reference, so it must outlive the dialog.
 */
#include "core/ui/frmcommqry.h"

#include "core/loginstate.h"
#include "core/messages.h"
#include "database/dberror.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

Tfrmcommqry::Tfrmcommqry(const QList<CondField> &fields, ConditionDataset &dataset, const QString &table, QWidget *parent)
    : QDialog(parent), m_fields(fields), m_dataset(dataset), m_table(table)
{
    setWindowTitle(QStringLiteral("篩選"));
    // All field boxes get the captions in the order of m_fields, so a combo index is also the
    // index fieldAt needs.
    QStringList captions;
    for (const CondField &f : fields)
        captions << f.caption;

    PageControl1 = new QTabWidget(this);
    auto *simple = new QWidget;
    auto *advanced = new QWidget;
    PageControl1->addTab(simple, QStringLiteral("一般"));
    PageControl1->addTab(advanced, QStringLiteral("進階"));

    cbxField1 = new QComboBox(simple);
    cbxField1->addItems(captions);
    cbxOp1 = new QComboBox(simple);
    cbxOp1->addItems(ConditionOperators());
    edtValue1 = new QLineEdit(simple);
    BitBtn8 = new QPushButton(QStringLiteral("篩選"), simple);
    BitBtn10 = new QPushButton(QStringLiteral("還原全部"), simple);
    BitBtn9 = new QPushButton(QStringLiteral("退出"), simple);
    auto *sf = new QFormLayout(simple);
    sf->addRow(QStringLiteral("字段"), cbxField1);
    sf->addRow(QStringLiteral("運算"), cbxOp1);
    sf->addRow(QStringLiteral("值"), edtValue1);
    auto *sb = new QHBoxLayout;
    sb->addWidget(BitBtn8);
    sb->addWidget(BitBtn10);
    sb->addWidget(BitBtn9);
    sf->addRow(sb);

    cbxLeft = new QComboBox(advanced);
    cbxLeft->addItems(ConditionLeftBrackets());
    cbxField2 = new QComboBox(advanced);
    cbxField2->addItems(captions);
    cbxOp2 = new QComboBox(advanced);
    cbxOp2->addItems(ConditionOperators());
    rbValue = new QRadioButton(QStringLiteral("值"), advanced);
    rbField = new QRadioButton(QStringLiteral("對象"), advanced);
    rbValue->setChecked(true);
    edtValue2 = new QLineEdit(advanced);
    cbxField3 = new QComboBox(advanced);
    cbxField3->addItems(captions);
    cbxRight = new QComboBox(advanced);
    cbxRight->addItems(ConditionRightBrackets());
    cbxConn = new QComboBox(advanced);
    cbxConn->addItems(ConditionConnectives());
    lstTerms = new QListWidget(advanced);
    lstTerms->setSelectionMode(QAbstractItemView::ExtendedSelection);
    BitBtn4 = new QPushButton(QStringLiteral("添加條件"), advanced);
    BitBtn5 = new QPushButton(QStringLiteral("刪除條件"), advanced);
    BitBtn6 = new QPushButton(QStringLiteral("替換條件"), advanced);
    BitBtn3 = new QPushButton(QStringLiteral("清除條件"), advanced);
    BitBtn1 = new QPushButton(QStringLiteral("篩選"), advanced);
    BitBtn7 = new QPushButton(QStringLiteral("還原全部"), advanced);
    BitBtn2 = new QPushButton(QStringLiteral("退出"), advanced);
    auto *g = new QGridLayout(advanced);
    g->addWidget(cbxLeft, 0, 0);
    g->addWidget(cbxField2, 0, 1);
    g->addWidget(cbxOp2, 0, 2);
    g->addWidget(rbValue, 0, 3);
    g->addWidget(rbField, 0, 4);
    g->addWidget(edtValue2, 0, 5);
    // Shares cell 0,5 with edtValue2; rb1Click shows just one of the two at a time.
    g->addWidget(cbxField3, 0, 5);
    g->addWidget(cbxRight, 0, 6);
    g->addWidget(cbxConn, 0, 7);
    g->addWidget(lstTerms, 1, 0, 1, 8);
    auto *ab = new QHBoxLayout;
    for (QPushButton *b : {BitBtn4, BitBtn5, BitBtn6, BitBtn3, BitBtn1, BitBtn7, BitBtn2})
        ab->addWidget(b);
    g->addLayout(ab, 2, 0, 1, 8);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);

    connect(BitBtn8, &QPushButton::clicked, this, &Tfrmcommqry::BitBtn8Click);
    connect(BitBtn10, &QPushButton::clicked, this, &Tfrmcommqry::restoreAll);
    connect(BitBtn7, &QPushButton::clicked, this, &Tfrmcommqry::restoreAll);
    connect(BitBtn9, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn4, &QPushButton::clicked, this, [this] { runGuarded([this] { BitBtn4Click(); }); });
    connect(BitBtn5, &QPushButton::clicked, this, &Tfrmcommqry::BitBtn5Click);
    connect(BitBtn6, &QPushButton::clicked, this, [this] { runGuarded([this] { BitBtn6Click(); }); });
    connect(BitBtn3, &QPushButton::clicked, this, &Tfrmcommqry::BitBtn3Click);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { runGuarded([this] { BitBtn1Click(); }); });
    // The two radio buttons exclude each other, so watching rbValue covers both directions.
    connect(rbValue, &QRadioButton::toggled, this, &Tfrmcommqry::rb1Click);
    // rbValue was checked before the connect, so the first show and hide has to be called by hand.
    rb1Click();
}

void Tfrmcommqry::keyPressEvent(QKeyEvent *e)
{
    // Enter moves on to the next control, as in every form of the system
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !qobject_cast<QPushButton *>(focusWidget())) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(e);
}

// An index outside the list, such as -1 from an empty combo, gives a default CondField instead of
// failing. The kind is asked from the dataset again on each call and replaces the stored one.
CondField Tfrmcommqry::fieldAt(int index) const
{
    CondField f = m_fields.value(index);
    f.kind = m_dataset.fieldKind(f.name);
    return f;
}

void Tfrmcommqry::rb1Click()
{
    edtValue2->setVisible(rbValue->isChecked());
    cbxField3->setVisible(!rbValue->isChecked());
}

// Copies both the typed value and the second field whichever is visible; compareWithField tells
// the builder which one counts.
ConditionTerm Tfrmcommqry::currentTerm() const
{
    ConditionTerm t;
    t.leftBracket = cbxLeft->currentText();
    t.field = fieldAt(cbxField2->currentIndex());
    t.op = cbxOp2->currentText();
    t.compareWithField = rbField->isChecked();
    t.value = edtValue2->text();
    t.otherField = fieldAt(cbxField3->currentIndex());
    t.rightBracket = cbxRight->currentText();
    t.connective = cbxConn->currentText();
    return t;
}

// Adds the dataset's own scope to the condition, then closes before changing the command and
// opening again. Errors pass to the caller, which has to handle them.
void Tfrmcommqry::requery(const BoundCondition &condition)
{
    const BoundCondition q = ConditionBuilder::selectFrom(m_table, condition, m_dataset.scope());
    m_dataset.close();
    m_dataset.setCommand(q.sql, q.params);
    m_dataset.open();
}

void Tfrmcommqry::BitBtn8Click()
{
    try {
        ConditionTerm t;
        t.field = fieldAt(cbxField1->currentIndex());
        t.op = cbxOp1->currentText();
        t.value = edtValue1->text();
        requery(ConditionBuilder::comparison(t, false));
    } catch (const DbError &e) {
        Msg::error(QStringLiteral("篩選失敗!") + u'\n' + e.reason());
    }
    accept();
}

void Tfrmcommqry::BitBtn4Click()
{
    // Built before either list is touched, so a throw here leaves m_terms and lstTerms in step.
    const BoundCondition c = ConditionBuilder::term(currentTerm());
    m_terms << c;
    lstTerms->addItem(c.display);
}

void Tfrmcommqry::BitBtn5Click()
{
    // Runs backwards because each removal shifts the later rows down. With rows 1 and 2 selected,
    // a forward loop would remove 1, find the old row 2 at 1 and step past it.
    for (int i = lstTerms->count() - 1; i >= 0; --i)
        if (lstTerms->item(i)->isSelected()) {
            // takeItem hands the item's ownership to the caller, so it must be deleted here.
            delete lstTerms->takeItem(i);
            m_terms.removeAt(i);
        }
}

// Puts the same new term in place of every selected one; with nothing selected, nothing changes.
// Positions stay as they are, so text and term keep the same index.
void Tfrmcommqry::BitBtn6Click()
{
    const BoundCondition c = ConditionBuilder::term(currentTerm());
    for (int i = 0; i < lstTerms->count(); ++i)
        if (lstTerms->item(i)->isSelected()) {
            lstTerms->item(i)->setText(c.display);
            m_terms[i] = c;
        }
}

void Tfrmcommqry::BitBtn3Click()
{
    lstTerms->clear();
    m_terms.clear();
}

void Tfrmcommqry::BitBtn1Click()
{
    BoundCondition condition;
    // An empty list means the user pressed the filter button without adding a term, so the one in
    // the edit controls is used directly.
    if (m_terms.isEmpty()) {
        ConditionTerm t = currentTerm();
        condition = ConditionBuilder::comparison(t, true);
    } else {
        condition = ConditionBuilder::join(m_terms);
    }
    // accept() hides the dialog and ends its loop but does not destroy it: in ShowConditionQuery
    // it is a local variable, so m_dataset and m_table can still be used by the requery below.
    accept();
    requery(condition);
}

// Clears the dataset's filter as well as its command, since either could go on hiding rows.
// QueryCondition and its parameters are not changed by this dialog.
void Tfrmcommqry::restoreAll()
{
    runGuarded([this] {
        m_dataset.close();
        m_dataset.clearFilter();
        m_dataset.setCommand(QueryCondition, QueryConditionParams);
        m_dataset.open();
    });
    accept();
}

void ShowConditionQuery(const QStringList &captions, const QStringList &fieldNames, ConditionDataset &dataset,
                        const QString &table)
{
    QList<CondField> fields;
    // Stops at the shorter list, so five captions with four field names give four fields, each
    // with both parts.
    for (qsizetype i = 0; i < captions.size() && i < fieldNames.size(); ++i)
        fields << CondField{captions.at(i), fieldNames.at(i), dataset.fieldKind(fieldNames.at(i))};
    Tfrmcommqry dlg(fields, dataset, table, QApplication::activeWindow());
    dlg.exec();
}
