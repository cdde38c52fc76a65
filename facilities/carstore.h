#pragma once

// The vehicle register (car) and each vehicle's four kinds of records:
// insurance (carins), annual inspection (CarNs), traffic violations (Carwz)
// and repairs (Carwx). The tables are global: every account and book sees the
// same vehicles. A record belongs to its vehicle through the plate number, so
// a new plate number is carried into the records in the same transaction,
// and a vehicle goes only together with its records: never an orphan.

#include "database/sqlpart.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

class Database;

// A vehicle change that the input or the rows do not allow: the system's
// message for the user. Nothing has been written when it is thrown.
class CarRefused {
public:
    explicit CarRefused(QString text) : message(std::move(text)) {}
    QString message;
};

struct CarRow {
    qint64 issue = 0;
    QString carNo;     // 车牌号
    QString carStyle;  // 车型
    QString licence;   // 行驶证所有人
    QString per1;      // 第一责任人
    QString per2;      // 第二责任人
    QString usedDept;  // 使用部门
    QString oilNo;     // 油卡号
    QString remark;    // 备注
};

enum class CarRecordKind { Insurance, Inspection, Violation, Repair };

// What a kind of record is made of.
struct CarRecordField {
    QString name;
    QString title;
    enum Type { Text, Date, Amount, Integer, Flag } type = Text;
    int size = 0;  // texts: the most characters
};

struct CarRecordInfo {
    CarRecordKind kind;
    QString table;
    QString page;        // the page of the register: "保险记录" ...
    QString addCaption;  // "保险记录增加" ...
    QString editCaption;
    QString dateField;   // set to today for a new record
    QList<CarRecordField> fields;  // in the grid's order
};

namespace CarRecords {
const QList<CarRecordInfo> &all();
const CarRecordInfo &info(CarRecordKind kind);
}  // namespace CarRecords

// The tree groups of the register: a vehicle list by one of these columns.
enum class CarGroup { All, Style, Dept, FirstPerson };

class CarStore {
public:
    explicit CarStore(Database &db);

    // ---- reading
    // Every vehicle, or those whose group column equals the value.
    SqlPart listQuery(CarGroup group = CarGroup::All, const QString &value = QString()) const;
    // The distinct non-blank values of a group column, trimmed and in order.
    QStringList groupValues(CarGroup group);
    std::optional<CarRow> vehicle(qint64 issue);
    std::optional<CarRow> vehicleByNo(const QString &carNo);
    // The records of one kind for a vehicle, in the order they were added.
    SqlPart recordsQuery(CarRecordKind kind, const QString &carNo) const;
    // One record's values by field name, or nothing.
    std::optional<QVariantMap> record(CarRecordKind kind, qint64 issue);
    // How many records of all four kinds the vehicle has.
    int recordCount(const QString &carNo);

    // ---- vehicles
    // The plate number is required ("该值不能为空!") and unique ("记录已经存在!");
    // texts are stored trimmed. add gives the new row's issue.
    qint64 add(const CarRow &row);
    // Writes the row by its issue; a new plate number is carried into the
    // four record tables. A vehicle another workstation removed meanwhile:
    // "记录不存在!".
    void edit(const CarRow &row);
    // Removes the vehicle. When it has records the clerk must have agreed to
    // remove them too: recordsAgreed is the number of records he was shown.
    // Not agreed ("该车辆还有记录,不能删除!"), or agreed to another number
    // than it has now (another workstation added or removed one since), it
    // is refused and nothing is removed.
    void remove(qint64 issue, int recordsAgreed);

    // ---- records
    // values: field name to value (dates as QDate, amounts as text or
    // Decimal, flags as bool); fields the kind lacks are refused. The vehicle
    // must exist. add gives the new row's issue.
    qint64 addRecord(CarRecordKind kind, const QString &carNo, const QVariantMap &values);
    void editRecord(CarRecordKind kind, qint64 issue, const QVariantMap &values);
    void removeRecord(CarRecordKind kind, qint64 issue);

    // The five tables, as their change is announced.
    static QStringList tables();

private:
    // The vehicle row locked until the transaction ends; nothing when gone.
    std::optional<CarRow> lockedVehicle(const QString &where, const QVariant &key);
    QVariantList recordValues(const CarRecordInfo &info, const QVariantMap &values, QStringList &columns) const;
    void checkPlate(const QString &carNo, qint64 self);

    Database &m_db;
};
