#pragma once

#include "core/ui/windowparts.h"
#include "database/sqlpart.h"

#include <QString>
#include <QStringList>
#include <functional>

// Windows of other modules that the person list and the person editor open.
// The program block sets each entry when the program starts, since it is the
// one place that knows both modules; while an entry is unset, the button or
// menu item that needs it is disabled. The person is always named by its row number (column issue).
namespace PersonHooks {

// Shift picker: the chosen shift code (first ticked entry), false when cancelled.
inline std::function<bool(QWidget *parent, QString &shiftCode)> pickShift;

// ID-card reader "二代居民身份证阅读": fills the editor's row from the card;
// returns whether it loaded the card's photo (zp.bmp in the reader's work folder).
inline std::function<bool(QWidget *parent)> readIdCard;

// Bed picker "员工入住" for the person being edited.
inline std::function<void(QWidget *parent, qint64 issue)> pickBed;

// Cards held at the serial card terminal, for the find-by-card window.
inline std::function<QStringList(QWidget *parent)> readTerminalCards;

// Person list commands served by other windows.
inline std::function<void(QWidget *parent, qint64 issue)> showPersonOther;          // F8其他
inline std::function<void(QWidget *parent, qint64 issue)> printRegistrationForm;    // 档案表格
inline std::function<void(QWidget *parent, qint64 issue)> enrolFingerprint;         // 指纹仪
inline std::function<void(QWidget *parent, qint64 issue)> showReinstate;            // 复职
inline std::function<void(QWidget *parent)> exportToOA;                             // 导出为OA数据
inline std::function<void(QWidget *parent)> openPersonStatistics;                   // 统计
inline std::function<void(QWidget *parent)> openPersonUdFlds;                       // 自定义字段
inline std::function<void(QWidget *parent, DataGrid *grid)> batchEditGrid;          // 批量

// The returnable-goods register of one person (by emp_no), read where the
// register is kept: its rows (every column), and what the person still holds
// per item and code, lent minus returned (fields st_no, stcode, barcode, qty,
// unit). Unset: the pages that show them stay empty.
inline std::function<SqlPart(const QString &empNo)> goodsRows;
inline std::function<SqlPart(const QString &empNo)> goodsNotReturned;

}  // namespace PersonHooks
