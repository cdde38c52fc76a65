/*
 * Draws the start-up window and measures how long it has been in view. Building it sets AppTitle,
 * and showing it sets VersionText and starts the clock. WaitForSplash uses that clock to hold the
 * caller back, and HideSplash then frees the shared FrmStart pointer.
 */
#include "core/ui/frmstart.h"

#include "core/loginstate.h"

#include <QApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QThread>
#include <QVBoxLayout>

TFrmStart::TFrmStart(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FrmStart"));
    AppTitle = QString::fromLatin1(kBrandWord) + QString::fromLatin1(kProductTitle);
    setFixedSize(480, 300);

    lblBrand = new QLabel(QString::fromLatin1(kBrandWord), this);
    lblBrand->setObjectName(QStringLiteral("lblBrand"));
    lblBrand->hide();

    lblTitle = new QLabel(AppTitle, this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont titleFont = lblTitle->font();
    titleFont.setPointSize(20);
    titleFont.setBold(true);
    lblTitle->setFont(titleFont);
    lblTitle->setAlignment(Qt::AlignCenter);

    auto *subtitle = new QLabel(QStringLiteral("人事考勤工资管理系统"), this);
    subtitle->setAlignment(Qt::AlignCenter);

    lblVersion = new QLabel(this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblVersion->setAlignment(Qt::AlignRight | Qt::AlignBottom);

    auto *layout = new QVBoxLayout(this);
    layout->addStretch(2);
    layout->addWidget(lblTitle);
    layout->addWidget(subtitle);
    layout->addStretch(3);
    layout->addWidget(lblVersion);

    // keep the texts readable on the dark picture
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    setPalette(pal);
}

qint64 TFrmStart::shownFor() const
{
    return m_shown.isValid() ? m_shown.elapsed() : 0;
}

void TFrmStart::showEvent(QShowEvent *event)
{
    VersionText = kVersionText;
    lblVersion->setText(VersionText);
    // Only the first showing starts the clock and places the window; a later one keeps both.
    if (!m_shown.isValid()) {
        m_shown.start();
        // The window is 480 by 300, so its own centre is (239, 149). On a free area of 1920 by
        // 1080 at the origin the centre is (959, 539), which puts the corner at (720, 390).
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
    }
    QWidget::showEvent(event);
}

void TFrmStart::paintEvent(QPaintEvent *)
{
    // the built-in picture
    QPainter p(this);
    QLinearGradient g(rect().topLeft(), rect().bottomRight());
    g.setColorAt(0, QColor(0x1F, 0x4E, 0x79));
    g.setColorAt(1, QColor(0x0B, 0x25, 0x3D));
    p.fillRect(rect(), g);
}

void WaitForSplash()
{
    if (!FrmStart)
        return;
    // The pointer is tested again in each round, because an event handled below may free the
    // splash. A splash shown 1200 ms ago holds the caller for about 1800 ms more; a hidden one
    // does not hold it.
    while (FrmStart && FrmStart->isVisible() && FrmStart->shownFor() < 3000) {
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QThread::msleep(30);
    }
}

void HideSplash()
{
    if (!FrmStart)
        return;
    FrmStart->hide();
    delete FrmStart;
    // Reset so that a later HideSplash or WaitForSplash returns at once instead of using a freed
    // window.
    FrmStart = nullptr;
}
