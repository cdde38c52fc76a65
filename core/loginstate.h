#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>

// The login and account state every window reads. Only the core writes it:
// the login, the re-login, the account switch and the A/B switch.

// The current attendance account and its table suffixes.
inline QString AccountName;   // "YYYYMM月份帐套"
inline QString AccountCode;   // "YYYYMM", followed by "K" in the B books
inline QString TableSuffix;   // the account code without "K"
inline int AccountYear = 0;
inline int AccountMonth = 0;
inline QDate AccountTermFrom;
inline QDate AccountTermTo;

// Settings copied from attsyssetup.
inline QString PhotoFolder;
inline QString ScanFolder;
inline bool HasIdReader = false;
inline bool IdPhotoAsPersonPhoto = false;
inline bool AbsentRegEnabled = false;
inline bool ResignNeedsApproval = false;
inline bool ShowHiddenPersons = false;
inline bool UseFuzzyShift = false;

// Rights of the current login on the window that called LoadMenuRights last.
inline bool RightEnable = false;
inline bool RightEdit = false;
inline bool RightExport = false;
inline bool RightPrint = false;

// Display colours of the record styles (font, back), Windows colour values.
struct StyleColors {
    int font = 0;
    int back = 0;
};
struct TRecordColors {
    StyleColors Hide, Qianka, LateCell, EarlyCell, UnNor_Late, UnNor_Early, UnNor_Absent, UnNor_Queka;
    StyleColors *byKey(const QString &key);
};
inline TRecordColors RecordColors;

// emp_no, emp_name, dept_no, deptment of the person the active window points at.
inline std::array<QVariant, 4> CurrentPersonContext;
// Set by every successful save of the fuzzy-shift editor; a caller that needs
// it clears it before opening the editor and reads it afterwards.
inline bool PerTeamSaved = false;
// A list window's own query, kept while the condition builder works on its
// rows ("還原全部" goes back to it), and that query's bound values.
inline QString QueryCondition;
inline QVariantList QueryConditionParams;
inline QStringList PickedList;
inline QString VarText;
inline QStringList InputPayItemNos;
inline QStringList InputPayItemNames;
inline bool LoginFailed = false;
inline QString BrowseFolder;
inline QString FoundEmpNo;
inline QString AppTitle;
// The version text the splash sets ("版本：V2018"); the main window shows it.
inline QString VersionText;

// Applies the book suffix rule to an account code: in the A books the code
// loses a trailing "K"; in the B books it carries one. TableSuffix never does.
// Without a code (no account yet) both stay empty in either book.
void ApplyBookSuffix(const QString &code, bool bBook);

// Whether an attendance account is current. A database may hold none: the
// run then goes on without the windows that work in an account until one is
// created.
inline bool HasCurrentAccount()
{
    return !TableSuffix.isEmpty();
}
// Forgets the current account (the database holds none).
void ClearAccountState();

// Results of the small modal dialogs.
struct Tfrmpubvar {
    bool DialogOk = false;
    QDate DateFrom;
    QDate DateTo;
    QVariant PickedValue;
    int RowsOpened = 0;
    QString FromText;
    QString ToText;
    QString CodeText;
};
inline Tfrmpubvar frmpubvar;
