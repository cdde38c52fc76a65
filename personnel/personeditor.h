#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <optional>

class Database;

// The logic of the person editor: reading ID numbers, the trial period, the
// checks before a save in their order, the save itself and the photo file.
// Rows are column -> value maps with the column names of the person table.
namespace PersonEditor {

// What an ID number tells. Numbers of other lengths than 15 and 18 tell
// nothing (recognised false); a number with an impossible birth date or a
// sex character that is not a digit gives an error text and nothing else.
struct IdNumber {
    bool recognised = false;
    QString error;
    QString sex;        // 男 or 女
    QDate birth;
    QString province;   // characters 1-2
    QString area;       // characters 1-6
};
IdNumber parseIdNumber(const QString &raw);

// Writes sex, birth, jg and address into the row from the ID number in
// sfz_no; native place and address are looked up when their tables exist.
// Returns the error text of a bad number (the row stays as it was).
QString applyIdNumber(Database &db, QVariantMap &row);

// The trial period from trialpriod and rz_date.
struct Trial {
    QVariant trialEnd;        // date or null
    QVariant fullMemberDate;  // date or null
    QString status;           // 转正 or 试用
};
Trial trialPeriod(const QVariant &trialMonths, const QDate &hired, const QDate &today);
void applyTrialPeriod(QVariantMap &row, const QDate &today);

// The control a failed check points at.
enum class Field { Number, Name, Sex, HireDate, FingerNo, CardNo };
struct Problem {
    Field field;
    QString message;
};

// The checks of 保存 in their order; the first that fails. Duplicate checks
// run while inserting or when their column changed, against live persons.
// The lost-card warning does not stop a save: it lands in warning.
std::optional<Problem> checkForSave(Database &db, const QVariantMap &row, const QVariantMap &original, bool inserting,
                                    QString *warning = nullptr);
// The number check alone (on leaving the number field).
std::optional<Problem> checkNumber(Database &db, const QVariantMap &row, const QVariantMap &original, bool inserting);
// The lost-card warning alone: empty when the card was never reported lost.
QString lostCardWarning(Database &db, const QString &cardNo);

// Saves the row in one transaction: inserts it (returns its issue) or updates
// the row with that issue, brings its work age up to date and carries the
// changes into the person's other tables. Only person columns are written.
qint64 save(Database &db, const QVariantMap &row, const QVariantMap &original, bool inserting, const QDate &today);

// The photo's file name in the photo folder, made from the employee number
// alone: characters other than letters, digits, '-' and '_' become '_'.
// Empty when the number gives no name or the extension is no picture.
QString photoFileName(const QString &empNo, const QString &sourceFile);
// Copies the chosen picture into the folder (overwriting) and returns the
// file name to store in photo; throws DbError with the reason when it fails.
QString copyPhoto(const QString &sourceFile, const QString &photoFolder, const QString &empNo);

}  // namespace PersonEditor
