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
// sfz_no: the native place of province by the first two characters, the
// address of addr by the first six; a code without a row gives an empty
// text. Returns the error text of a bad number (the row stays as it was).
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
enum class Field { Number, Name, Sex, HireDate, FingerNo, CardNo, Bed, RoomRate, BankNo, IdNumber };
struct Problem {
    Field field;
    QString message;
};

// Trims the number, name, card and attendance numbers in the row: they are
// compared and stored without blanks around them.
void trimKeyTexts(QVariantMap &row);

// The checks of 保存 in their order; the first that fails. The number,
// name, bank account and ID number may hold no line break or other control
// character (a bank file carries each as one field). Duplicate checks
// run while inserting or when their column changed, against live persons
// (a card by the card rule of kernel/cardno.h).
// The lost-card warning does not stop a save: it lands in warning.
std::optional<Problem> checkForSave(Database &db, const QVariantMap &row, const QVariantMap &original, bool inserting,
                                    QString *warning = nullptr);
// The number check alone (on leaving the number field).
std::optional<Problem> checkNumber(Database &db, const QVariantMap &row, const QVariantMap &original, bool inserting);
// The lost-card warning alone: empty when the card was never reported lost.
QString lostCardWarning(Database &db, const QString &cardNo);

// The person row with that issue, columns by lower-case name; empty when none.
QVariantMap readPerson(Database &db, qint64 issue);

// A save refused by a check that runs again inside its transaction: nothing
// was written.
struct SaveRefused {
    Problem problem;
};

// Saves the row in one transaction: inserts it (returns its issue) or updates
// the row with that issue, brings its work age up to date and carries the
// changes into the person's other tables. A number, name, account or ID
// number holding a control character throws SaveRefused before anything is
// written. Only person columns are written;
// the texts of trimKeyTexts are stored trimmed. A new or changed number,
// attendance number or card is checked again under the value's lock
// (core/liveholders.h), so that another editor, 复职 or a lost-card
// replacement giving the same value at once cannot give it to two live
// persons: the later one throws SaveRefused with the check's message.
qint64 save(Database &db, const QVariantMap &row, const QVariantMap &original, bool inserting, const QDate &today,
            int *approvedKept = nullptr);

// The photo's file name in the photo folder, made from the employee number
// alone: characters other than letters, digits, '-' and '_' become '_'.
// Empty when the number gives no name or the extension is no picture.
QString photoFileName(const QString &empNo, const QString &sourceFile);
// The name the chosen picture will have in the folder; throws DbError with
// the reason when it cannot go there. Nothing is copied.
QString plannedPhotoName(const QString &sourceFile, const QString &photoFolder, const QString &empNo);
// Copies the chosen picture into the folder (replacing the person's file)
// and returns the file name to store in photo; throws DbError with the
// reason when it fails, leaving the file already there as it was.
QString copyPhoto(const QString &sourceFile, const QString &photoFolder, const QString &empNo);

// The stored photo's file to show: a plain file name inside the folder that
// exists; empty otherwise (a name with a folder part is never followed).
QString photoPath(const QString &photoFolder, const QVariant &photo);
// The card reader's picture zp.bmp in its folder; throws DbError when the
// reader left none.
QString cardPhotoFile(const QString &readerFolder);

// Person columns by lower-case name, as the database reports them.
QStringList personColumns(Database &db);

// ---- the editor's lists

// The names of a base code list in code order; the person column keeps the
// name. Empty when the table does not exist.
QStringList codeNames(Database &db, const QString &table, const QString &nameColumn);
struct Department {
    QString code;
    QString name;
};
// The departments below the root, by code.
QList<Department> departments(Database &db);
// Native places (province.jg by pro_no).
QStringList nativePlaces(Database &db);
struct WorkCalendar {
    QVariant year;
    QString name;
};
// The work calendars of a year; empty without the calendar table.
QList<WorkCalendar> workCalendars(Database &db, int year);
// Pay accounts of the current account by accno; empty without the table.
QStringList payAccounts(Database &db);
// Paying banks by name.
QStringList banks(Database &db);
// The person column of the pay account: Accname_K in the B books, else Accname.
QString payAccountColumn(bool bBooks);

// A control made at run time: the person column (lower case) and its caption.
struct RunTimeField {
    enum class Kind { Number, Text, List, Date, Logical };
    QString column;
    QString caption;
    Kind kind = Kind::Number;
    QStringList items;  // the list of a List
};
// The hand-entered pay items of the pay account whose column the person
// table has, in the order LoadInputPayItems gives them.
QList<RunTimeField> inputPayItemFields(Database &db, const QString &payAccount);
// The user-defined person columns in item order, those the person table has.
QList<RunTimeField> userDefinedFields(Database &db);
// Whether any user-defined column is declared.
bool hasUserDefinedFields(Database &db);

// ---- changes the editor makes to its row

// 外宿: no bed and no room head; the 扣… ticks stay as they are, since the
// days lived before moving out are charged (and the later terms 0.00).
void applyLiveOut(QVariantMap &row);
// The shift's code (its first 3 characters) and name into the row.
void applyShift(QVariantMap &row, const QString &pickedCode);

}  // namespace PersonEditor
