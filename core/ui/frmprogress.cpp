/*
 * Runs a wait window and the hourglass cursor around long work. BusyWindow owns the form, paints
 * it on construction and hides it on destruction.
 */
#include "core/ui/frmprogress.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

TFrmProgress::TFrmProgress(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("处理进程"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    Label1 = new QLabel(QStringLiteral("程式处理中，请稍候..."), this);
    Label1->setAlignment(Qt::AlignCenter);
    Animate1 = new QProgressBar(this);
    Animate1->setRange(0, 0);  // runs without a value
    Animate1->setTextVisible(false);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Animate1);
    resize(320, 100);
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

TFrmProgress::~TFrmProgress()
{
    // Override cursors stack, so this takes off just the one the constructor pushed.
    QApplication::restoreOverrideCursor();
}

void TFrmProgress::closeEvent(QCloseEvent *event)
{
    event->ignore();
}

void TFrmProgress::reject()
{
    // Esc does not end the wait.
}

BusyWindow::BusyWindow()
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    m_form = std::make_unique<TFrmProgress>(QApplication::activeWindow());
    m_form->show();
    // Work that blocks the event loop would leave the window blank, so it is painted at once.
    m_form->repaint();
}

BusyWindow::~BusyWindow()
{
    if (!m_form)
        return;
    m_form->hide();
    // The form is already hidden, so the parent can redraw the area it covered.
    if (QWidget *p = m_form->parentWidget())
        p->repaint();
}
