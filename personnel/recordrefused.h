#pragma once

// A save of one of a person's records (a sub-record, a contract) refused
// because the row is no longer what the editor read: another clerk changed
// or deleted it, or deleted the person, since. Nothing was written; the
// editor shows the message and keeps what the clerk typed.

#include <QString>

struct RecordRefused {
    QString message;
};

namespace RecordRefusal {
inline const QString kChanged = QStringLiteral("该记录已被其他用户修改!");
inline const QString kDeleted = QStringLiteral("该记录已被其他用户删除!");
inline const QString kPersonDeleted = QStringLiteral("该员工已被其他用户删除!");
}  // namespace RecordRefusal
