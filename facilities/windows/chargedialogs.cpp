/*
 * Builds the progress row, handing label and bar back through the reference parameters, and
 * refreshes them during a run.
 */
#include "facilities/windows/chargedialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>

QHBoxLayout *PersonProgressRow(QWidget *parent, QLabel *&label, QProgressBar *&bar)
{
    label = new QLabel(QStringLiteral("人员:"), parent);
    bar = new QProgressBar(parent);
    bar->setValue(0);
    auto *row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(bar, 1);
    return row;
}

void ShowPersonProgress(QLabel *label, QProgressBar *bar, const QString &empNo, int done, int total)
{
    // A total of 0 gives the range 0 to 0, which Qt shows as a busy bar.
    bar->setRange(0, total);
    bar->setValue(done);
    label->setText(QStringLiteral("人员: ") + empNo);
    label->repaint();
    bar->repaint();
}
