/*
 * Edits a working copy of a filter, one condition at a time. The constructor builds m_conditions
 * from the offered fields and the conditions already set, and the list on the left picks which one
 * the editors show. Each row change stores the editors into the condition named by m_current,
 * moves m_current to the new field and then loads that field's condition. That order is what keeps
 * edits with their own field. The caller's filter is not touched; conditions() hands back the
 * result.
 */
#include "core/ui/grid/frmfilter.h"
#include "core/grid/gridfilter.h"
#include "core/grid/gridmodel.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TFrmFilter::TFrmFilter(const GridFilter &filter, QWidget *parent) : QDialog(parent), m_defaultMatch(filter.defaultMatch)
{
    setWindowTitle(filter.caption);
    // one working condition per offered field, the set ones filled in
    for (const QString &field : filter.fields) {
        FilterCondition c;
        c.field = field;
        c.label = field;
        c.match = filter.defaultMatch;
        // Titles come from the model's columns. Without a model, or for a field that has no column
        // there, the label stays the field name set above.
        if (GridModel *m = filter.model())
            for (const GridColumn &col : m->columns())
                if (col.field == field)
                    c.label = col.title;
        // Names are compared without case. If two set conditions name the same field, the later
        // one overwrites the earlier.
        for (const FilterCondition &set : filter.conditions)
            if (set.field.compare(field, Qt::CaseInsensitive) == 0) {
                // Copying the whole condition also replaces its field and label, so the title is
                // saved first and both are put back. The field then has the spelling of the
                // offered list, which the list rows carry as well.
                const QString label = c.label;
                c = set;
                c.field = field;
                c.label = label;
            }
        m_conditions << c;
    }
    // conditions on fields no longer offered are kept as they are
    for (const FilterCondition &set : filter.conditions)
        if (!conditionOf(set.field))
            m_conditions << set;

    FieldList = new QListWidget(this);
    AlphaRb = new QRadioButton(QStringLiteral("字母顺序[&B]"), this);
    OriginalRb = new QRadioButton(QStringLiteral("原始顺序[&L]"), this);
    OriginalRb->setChecked(true);
    ByValueRb = new QRadioButton(QStringLiteral("按数值[&V]"), this);
    ByRangeRb = new QRadioButton(QStringLiteral("按条件[&R]"), this);
    ByValueRb->setChecked(true);
    ValueEdit = new QLineEdit(this);
    ExactRb = new QRadioButton(QStringLiteral("全部匹配[&E]"), this);
    StartRb = new QRadioButton(QStringLiteral("起始部分匹配[&P]"), this);
    AnywhereRb = new QRadioButton(QStringLiteral("任何位置匹配[&W]"), this);
    CaseCb = new QCheckBox(QStringLiteral("区分大小写[&T]"), this);
    NonMatchCb = new QCheckBox(QStringLiteral("不匹配的记录[&O]"), this);
    FromEdit = new QLineEdit(this);
    ToEdit = new QLineEdit(this);
    NewBtn = new QPushButton(QStringLiteral("新查询[&N]"), this);
    ClearBtn = new QPushButton(QStringLiteral("清除[&C]"), this);
    OKBtn = new QPushButton(QStringLiteral("确定[&O]"), this);
    CancelBtn = new QPushButton(QStringLiteral("取消"), this);
    OKBtn->setDefault(true);

    auto *order = new QGroupBox(QStringLiteral("字段次序"), this);
    auto *orderLayout = new QHBoxLayout(order);
    orderLayout->addWidget(AlphaRb);
    orderLayout->addWidget(OriginalRb);
    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("字段[&F]"), this));
    left->addWidget(FieldList);
    left->addWidget(order);

    auto *kind = new QHBoxLayout;
    kind->addWidget(ByValueRb);
    kind->addWidget(ByRangeRb);
    // Radio buttons exclude each other among children of one parent. The layout makes this box the
    // parent of the three match buttons, so choosing one does not clear the by-value or by-range
    // choice, whose buttons stay children of the dialog.
    auto *valueBox = new QGroupBox(QStringLiteral("查询方式"), this);
    auto *valueLayout = new QVBoxLayout(valueBox);
    for (QWidget *w : std::initializer_list<QWidget *>{ExactRb, StartRb, AnywhereRb, CaseCb, NonMatchCb})
        valueLayout->addWidget(w);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("字段值[&V]"), ValueEdit);
    form->addRow(QStringLiteral("起始范围[&S]"), FromEdit);
    form->addRow(QStringLiteral("终止范围[&D]"), ToEdit);
    auto *right = new QVBoxLayout;
    right->addLayout(kind);
    right->addLayout(form);
    right->addWidget(valueBox);
    right->addStretch();

    auto *top = new QHBoxLayout;
    top->addLayout(left);
    top->addLayout(right);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(NewBtn);
    buttons->addWidget(ClearBtn);
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    auto *all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addLayout(buttons);

    // By value, the value, the match kind and the case box can be edited; by range, only the two
    // bounds. NonMatchCb is left out because it applies to both.
    auto syncKind = [this] {
        const bool range = ByRangeRb->isChecked();
        ValueEdit->setEnabled(!range);
        FromEdit->setEnabled(range);
        ToEdit->setEnabled(range);
        for (QWidget *w : std::initializer_list<QWidget *>{ExactRb, StartRb, AnywhereRb, CaseCb})
            w->setEnabled(!range);
    };
    // The two kind buttons exclude each other, so watching one of them catches a switch in either
    // direction.
    connect(ByValueRb, &QRadioButton::toggled, this, syncKind);
    // The rows are rebuilt in the new order. The editors are stored first because the refill loads
    // the kept field again and would otherwise lose what was just typed.
    connect(AlphaRb, &QRadioButton::toggled, this, [this] {
        storeEditors();
        fillFieldList();
    });
    // storeEditors() must run while m_current still names the field being left. A row of -1 means
    // no current row; m_current is then empty and the editors show a blank condition.
    connect(FieldList, &QListWidget::currentRowChanged, this, [this](int row) {
        storeEditors();
        m_current = row < 0 ? QString() : FieldList->item(row)->data(Qt::UserRole).toString();
        loadEditors();
    });
    // Empties every condition, including those of fields not on display, but keeps their match
    // kind and case setting. The editors are only loaded here: storing them first would be wasted,
    // and storing them afterwards would bring the old texts back.
    connect(NewBtn, &QPushButton::clicked, this, [this] {
        for (FilterCondition &c : m_conditions) {
            c.value.clear();
            c.rangeStart.clear();
            c.rangeEnd.clear();
            c.nonMatching = false;
        }
        loadEditors();
    });
    // Clears the editors of the current field only. Its condition changes at the next
    // storeEditors(), on a row change, a reorder or conditions().
    connect(ClearBtn, &QPushButton::clicked, this, [this] {
        ValueEdit->clear();
        FromEdit->clear();
        ToEdit->clear();
        NonMatchCb->setChecked(false);
    });
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    fillFieldList();
    // Loading the first field does not fire toggled when by-value was already checked, so the
    // enabled states are set once here.
    syncKind();
}

// The pointer leads into m_conditions and holds only until that list is changed. Null when no
// condition has the field.
FilterCondition *TFrmFilter::conditionOf(const QString &field)
{
    for (FilterCondition &c : m_conditions)
        if (c.field.compare(field, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

void TFrmFilter::fillFieldList()
{
    QList<const FilterCondition *> order;
    for (const FilterCondition &c : m_conditions)
        order << &c;
    // The sort is stable, so fields with equal titles keep their order in m_conditions. Only
    // pointers are sorted; m_conditions itself keeps the offered order.
    if (AlphaRb->isChecked())
        std::stable_sort(order.begin(), order.end(),
                         [](const FilterCondition *a, const FilterCondition *b) { return a->label < b->label; });
    const QString keep = m_current;
    // Clearing the list would report row changes, and the handler would then reset m_current and
    // the editors in the middle of the refill.
    FieldList->blockSignals(true);
    FieldList->clear();
    for (const FilterCondition *c : order) {
        auto *item = new QListWidgetItem(c->label, FieldList);
        item->setData(Qt::UserRole, c->field);
    }
    FieldList->blockSignals(false);
    // With no current field, the store step of the row change that follows finds nothing to write
    // and only the load step counts. The first row is chosen when no field was current before.
    m_current.clear();
    selectField(keep.isEmpty() && FieldList->count() > 0 ? FieldList->item(0)->data(Qt::UserRole).toString() : keep);
}

void TFrmFilter::selectField(const QString &field)
{
    for (int i = 0; i < FieldList->count(); ++i)
        if (FieldList->item(i)->data(Qt::UserRole).toString() == field) {
            FieldList->setCurrentRow(i);
            return;
        }
}

// Writes the editors into the current field's condition. By range, the value text is dropped; the
// bounds are stored in both kinds.
void TFrmFilter::storeEditors()
{
    FilterCondition *c = conditionOf(m_current);
    if (!c)
        return;
    if (ByRangeRb->isChecked()) {
        c->match = MatchType::Range;
        c->value.clear();
    } else {
        c->match = ExactRb->isChecked() ? MatchType::Exact : StartRb->isChecked() ? MatchType::StartsWith : MatchType::Anywhere;
        c->value = ValueEdit->text();
    }
    c->rangeStart = FromEdit->text();
    c->rangeEnd = ToEdit->text();
    c->caseSensitive = CaseCb->isChecked();
    c->nonMatching = NonMatchCb->isChecked();
}

// Shows the current condition, or a blank one with the default match when no field is current.
void TFrmFilter::loadEditors()
{
    const FilterCondition *c = conditionOf(m_current);
    const FilterCondition empty{QString(), QString(), m_defaultMatch};
    const FilterCondition &d = c ? *c : empty;
    ValueEdit->setText(d.value);
    FromEdit->setText(d.rangeStart);
    ToEdit->setText(d.rangeEnd);
    CaseCb->setChecked(d.caseSensitive);
    NonMatchCb->setChecked(d.nonMatching);
    (d.match == MatchType::Range ? ByRangeRb : ByValueRb)->setChecked(true);
    // A range or unset condition has no match kind of its own to show, so the buttons take the
    // default. A Range condition with default StartsWith checks ByRangeRb and StartRb, ready for a
    // switch to by-value.
    const MatchType m = d.match == MatchType::Range || d.match == MatchType::None ? m_defaultMatch : d.match;
    (m == MatchType::Exact ? ExactRb : m == MatchType::StartsWith ? StartRb : AnywhereRb)->setChecked(true);
}

QList<FilterCondition> TFrmFilter::conditions()
{
    // The field on display has not been stored yet, as that otherwise waits for a row change.
    storeEditors();
    QList<FilterCondition> out;
    for (const FilterCondition &c : m_conditions)
        if (!c.isEmpty())
            out << c;
    return out;
}
