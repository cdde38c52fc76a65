#include "attendance_records/windows/attendancerecords.h"

#include "attendance_records/windows/frmaddupcard.h"
#include "attendance_records/windows/frmapplyjb.h"
#include "attendance_records/windows/frmconsole.h"
#include "attendance_records/windows/frmdayflagrec.h"
#include "attendance_records/windows/frmdiaoban.h"
#include "attendance_records/windows/frmgatherrec.h"
#include "attendance_records/windows/frmimportdata.h"
#include "attendance_records/windows/frmleaverec.h"
#include "attendance_records/windows/frmsumleave.h"
#include "attendance_records/windows/frmtxrec.h"
#include "attendance_records/windows/frmviewlog.h"
#include "core/mainmenu.h"

void RegisterAttendanceRecordsOpeners()
{
    // the status bar's pop-up menu > 显示控制台 (B books)
    MenuCommands::add(QStringLiteral("miConsole"), ShowOrRaiseConsole);
    // 考勤处理 > 刷卡记录, and the console's 生成刷卡记录
    MenuCommands::add(QStringLiteral("G2"), ShowGatherRecList);
    ConsoleHooks::showGatherRecList = ShowGatherRecList;
    // 考勤登记 > 缺勤登记
    MenuCommands::add(QStringLiteral("L1"), ShowLeaveRecList);
    // 考勤登记 > 外勤登记, 直落登记, 休息登记
    MenuCommands::add(QStringLiteral("N63"), ShowOutRecList);
    MenuCommands::add(QStringLiteral("N64"), ShowFallRecList);
    MenuCommands::add(QStringLiteral("R1"), ShowRestRecList);
    // 考勤登记 > 调休登记
    MenuCommands::add(QStringLiteral("T1"), ShowTxRecList);
    // 考勤处理 > 查看采集日志
    MenuCommands::add(QStringLiteral("N65"), [] { ShowViewLog(); });
    // 考勤处理 > 导入采集文件
    MenuCommands::add(QStringLiteral("N86"), [] { ShowImportData(); });

    // 考勤登记 > 丢卡补卡登记, and 请假汇总 (a new window each time)
    MenuCommands::add(QStringLiteral("N93"), ShowAddupCardList);
    MenuCommands::add(QStringLiteral("N60"), [] { ShowSumLeave(); });
    // 考勤登记 > 加班申请登记
    MenuCommands::add(QStringLiteral("N19"), ShowApplyJbList);
    // 考勤登记 > 调班登记
    MenuCommands::add(QStringLiteral("D5"), ShowDiaoBanList);
}
