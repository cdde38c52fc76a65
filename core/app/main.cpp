// attend: the program block. Connects with the settings of KServer.ini (the
// settings dialog when that fails), loads the newest attendance account and
// shows the main window.

#include "dberror.h"
#include "dialect.h"
#include "dmsys.h"
#include "frmdbsettings.h"
#include "kserverini.h"
#include "loginstate.h"
#include "messages.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QStatusBar>

static bool connectFromSettings()
{
    try {
        DMSYS->ADOConnection1.open(KServerIni::connectionOf(KServerIni::read()), true);
        return true;
    } catch (const DbError &) {
        return false;
    }
}

static void loadNewestAccount()
{
    SharedQuery &q = DMSYS->ADOQuery1;
    q.open(QStringLiteral("select accname,termfrom,termto from attaccount order by accname desc limit 1"));
    if (q.eof())
        return;
    AccountName = q.fieldByName(QStringLiteral("accname")).toString().trimmed();
    AccountTermFrom = Dialect::dateFromDb(q.fieldByName(QStringLiteral("termfrom")));
    AccountTermTo = Dialect::dateFromDb(q.fieldByName(QStringLiteral("termto")));
    AccountYear = AccountTermFrom.year();
    AccountMonth = AccountTermFrom.month();
    ApplyBookSuffix(AccountName.left(6), DMSYS->BBookMode == 1);
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TDMSYS dmsys;
    DMSYS = &dmsys;

    if (!connectFromSettings()) {
        ShowDbSettings();
        if (!connectFromSettings()) {
            Msg::error(QStringLiteral("服务器登录出错!可能是SQLSERVER没有启动或者是数据库脱机,系统退出!"));
            return 1;
        }
    }
    try {
        loadNewestAccount();
    } catch (const DbError &e) {
        Msg::error(e.message());
        return 1;
    }

    QMainWindow frame;
    frame.setWindowTitle(QStringLiteral("人事考勤管理系统"));
    auto *mdi = new QMdiArea(&frame);
    frame.setCentralWidget(mdi);
    frame.statusBar()->addWidget(new QLabel(AccountName, &frame));
    frame.showMaximized();
    return app.exec();
}
