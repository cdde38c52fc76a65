/*
 * Walks a dialog through count rows by index, settling the shown row before it moves off it. A
 * step button calls moveTo, which asks leave (by default saveClick) and on success sets m_index
 * and calls the derived load. makeStepRow has to run before the first showPosition, which uses the
 * buttons made there.
 */
#include "attendance_results/windows/stepeditdialog.h"

#include "core/messages.h"
#include "core/ui/unsavedchanges.h"

#include <QHBoxLayout>
#include <QPushButton>

StepEditDialog::StepEditDialog(const QString &caption, const QString &untitled, int count, int index,
                               MayWrite mayWrite, QWidget *parent)
    : QDialog(parent), m_count(count), m_index(index), m_mayWrite(std::move(mayWrite))
{
    setWindowTitle(caption.isEmpty() ? untitled : caption);
}

QHBoxLayout *StepEditDialog::makeStepRow()
{
    btnFirst = new QPushButton(QStringLiteral("头笔"), this);
    btnPrior = new QPushButton(QStringLiteral("上笔"), this);
    btnNext = new QPushButton(QStringLiteral("下笔"), this);
    btnLast = new QPushButton(QStringLiteral("末笔"), this);
    btnSave = new QPushButton(QStringLiteral("保存"), this);
    btnExit = new QPushButton(QStringLiteral("退出"), this);
    auto *row = new QHBoxLayout;
    for (QPushButton *b : {btnFirst, btnPrior, btnNext, btnLast, btnSave, btnExit}) {
        b->setAutoDefault(false);
        row->addWidget(b);
        if (b == btnLast)
            row->addStretch();
    }
    connect(btnSave, &QPushButton::clicked, this, [this] { runGuarded([this] { saveClick(); }); });
    // Goes to reject without saveClick, so 退出 does not save by itself.
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnFirst, &QPushButton::clicked, this, [this] { runGuarded([this] { moveTo(0); }); });
    connect(btnPrior, &QPushButton::clicked, this, [this] { runGuarded([this] { moveTo(m_index - 1); }); });
    connect(btnNext, &QPushButton::clicked, this, [this] { runGuarded([this] { moveTo(m_index + 1); }); });
    connect(btnLast, &QPushButton::clicked, this, [this] { runGuarded([this] { moveTo(m_count - 1); }); });
    return row;
}

void StepEditDialog::showPosition()
{
    // With 3 rows at index 2, 2 + 1 < 3 fails and 下笔 and 末笔 are disabled; with one row all four
    // are.
    btnFirst->setEnabled(m_index > 0);
    btnPrior->setEnabled(m_index > 0);
    btnNext->setEnabled(m_index + 1 < m_count);
    btnLast->setEnabled(m_index + 1 < m_count);
}

void StepEditDialog::moveTo(int index)
{
    if (index < 0 || index >= m_count || index == m_index)
        return;
    if (!leave())
        return;
    // load reads the row at index(), so m_index changes before it, but after leave, whose save
    // must still see the old index.
    m_index = index;
    load();
    // a dialog that asks on closing takes the row shown now as unchanged
    CloseQuestion::stored(this);
}

bool StepEditDialog::finishSave()
{
    m_saved = true;
    // When a move saves, this reloads the row being left; moveTo then loads the new one.
    load();
    CloseQuestion::stored(this);
    return true;
}
