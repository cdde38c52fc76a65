#pragma once

// The fingerprint templates of a person: one text column per finger,
// ZKFinger0 (left little finger) ... ZKFinger4 (left thumb), ZKFinger5
// (right thumb) ... ZKFinger9 (right little finger) of the person
// table; NULL means no template. The text is the terminals' form of the
// template, stored unchanged.
//
// The person is always named by its row (issue), never by its attendance
// registration number alone, which two persons may share; a person without
// a registration number gets no templates. Reading follows the book's
// hidden rule: a hidden person's templates are not shown or saved to files
// where the book leaves hidden persons out.

#include "core/personscope.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <array>
#include <optional>

class Database;

namespace FingerTemplates {

constexpr int kFingers = 10;
// The longest template a file may bring, in bytes.
constexpr int kMaxTemplateBytes = 8192;

struct Person {
    qint64 issue = 0;
    QString fingerNo;  // 考勤登记号
    QString name;
};

// The person of that row; nullopt when there is none.
std::optional<Person> person(Database &db, qint64 issue);

// "ZKFinger" + n for a finger 0-9; throws DbError for any other.
QString column(int finger);

// The fingers that hold a template.
std::array<bool, kFingers> enrolled(Database &db, const Person &p, PersonScope::Hidden hidden);
// The finger's template, or a null text when it has none.
QString templateText(Database &db, const Person &p, int finger, PersonScope::Hidden hidden);

// Each write throws DbError when the person has no registration number.
void store(Database &db, const Person &p, int finger, const QString &text);
void clear(Database &db, const Person &p, int finger);
void clearAll(Database &db, const Person &p);

// A template file's content as the template to store: surrounding blanks
// and line ends are dropped, the rest must be base64 text of at most
// kMaxTemplateBytes. nullopt, with the reason in *reason, otherwise.
std::optional<QString> fromFile(const QByteArray &content, QString *reason);
// The content of a template file: the text alone, in GBK.
QByteArray toFile(const QString &text);

}  // namespace FingerTemplates
