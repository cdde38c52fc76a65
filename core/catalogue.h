#pragma once

// The column catalogue dbstru + TableSuffix: captions, display order and
// groups of the person table's columns (and of other tables that register
// captions), the pay items' names, and new column codes made from captions.

#include <QString>
#include <QStringList>

class QueryDataSet;

// Every field of the dataset that has a catalogue row of the table gets that
// row's caption; other fields keep theirs. Field names match the catalogue's
// column names whatever their case, with or without the brackets that some
// of them are stored in.
void ApplyFieldCaptions(QueryDataSet &dataSet, const QString &tableName);
// The same, taking the first row whose column name begins with the field's.
void ApplyFieldCaptionsByPrefix(QueryDataSet &dataSet, const QString &tableName);
// The column of the table with that caption; "" when none.
QString FieldNameOfCaption(const QString &caption, const QString &tableName);

// Captions of the person table's displayable columns, by display order.
QStringList ListPersonColumnTitles();  // tags PERSON and USERDEF
QStringList ListAttendColumnTitles();  // tag ATTEND
QStringList ListDormColumnTitles();    // tag DORM

// Names of the pay account's items, by item number.
QStringList ListPayItemNames(const QString &payAccount);
// InputPayItemNos and InputPayItemNames of the pay account's hand-entered
// items ("录入项").
void LoadInputPayItems(const QString &payAccount);

// The pinyin initials of the trimmed text, from the database (At_Getpy).
QString GetPinyinInitials(const QString &text);
// A new column code from a caption's initials, not yet used by the person
// table's catalogue: XM, then XM~1, XM~2 ... Returned without brackets.
QString MakeFieldCode(const QString &caption);

// Tag translations: "1人事项目" for PERSON and USERDEF, "2宿舍项目" for DORM,
// "3考勤项目" for ATTEND, "4工资项目" for SALARY and SYS_SAL; "" otherwise.
QString TagToGroupCaption(const QString &tag);
// "人事项目", "考勤项目", "工资项目"; DORM and any other text give "".
QString TagToItemKind(const QString &tag);
// "1人事项目" -> PERSON, "2宿舍项目" -> DORM, "3考勤项目" -> ATTEND,
// "4工资项目" -> SALARY; "" otherwise.
QString GroupCaptionToTag(const QString &caption);
