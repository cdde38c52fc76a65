#pragma once

// The layout of the punch files the import reads, kept in the one row of the
// global table gatherformat: the terminal type, and for 自配考勤机 either the
// spreadsheet's header names (指纹) or the fixed columns of a text line
// (感应卡).

#include <QString>

class Database;

struct GatherFormat {
    static inline const QString kChenfeng = QStringLiteral("晨风考勤机");
    static inline const QString kConfigured = QStringLiteral("自配考勤机");
    static inline const QString kFinger = QStringLiteral("指纹");
    static inline const QString kCardReader = QStringLiteral("感应卡");
    // main_id
    static inline const QString kByCard = QStringLiteral("卡号");
    static inline const QString kByEmpNo = QStringLiteral("工号");
    static inline const QString kByDoorId = QStringLiteral("门禁编号");
    // datetimestyle
    static inline const QString kSeparateFields = QStringLiteral("各自分散各占一列");
    static inline const QString kOneField = QStringLiteral("作为整体占据一列");
    // datetimefmt
    static inline const QString kDashed = QStringLiteral("yyyy-mm-dd hh:mm");
    static inline const QString kDigits = QStringLiteral("yyyymmddhhmm");

    // A field of a line: 1-based position and width (GBK bytes).
    struct Field {
        int col = 0;
        int width = 0;
        bool operator==(const Field &) const = default;
    };

    QString macStyle = kChenfeng;
    QString attStyle = kCardReader;
    QString fingerNo = QStringLiteral("考勤登记号");
    QString fingerTime = QStringLiteral("打卡时间");
    QString fingerMacNo = QStringLiteral("打卡机号");
    QString mainId = kByCard;
    Field key{1, 10};
    bool withMacNo = false;
    Field macNo;
    QString dateTimeStyle = kOneField;
    Field year, month, day, hour, minute, second, time;  // second and time are kept, not read
    Field dateTime{12, 16};
    QString dateTimeFmt = kDashed;
    bool skipR1 = false;
    QString sep = QStringLiteral("逗号");  // kept for the format dialog; no layout reads it

    bool isChenfeng() const { return macStyle.trimmed() != kConfigured; }
    bool isFinger() const { return !isChenfeng() && attStyle.trimmed() == kFinger; }
    bool separateFields() const { return dateTimeStyle.trimmed() == kSeparateFields; }

    bool operator==(const GatherFormat &) const = default;
};

// The gatherformat row.
class GatherFormatStore {
public:
    explicit GatherFormatStore(Database &db) : m_db(db) {}

    // The row; an empty table first gets one with the 晨风考勤机 layout.
    GatherFormat read();
    // Writes every column of the row (adding it when the table is empty).
    void write(const GatherFormat &format);
    // The terminal type alone, as the import window posts it.
    void writeMacStyle(const QString &macStyle);

private:
    void ensureRow();
    Database &m_db;
};
