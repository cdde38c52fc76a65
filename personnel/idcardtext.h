#pragma once

// The card's text as the ID-card reader leaves it in "wz.txt": UTF-16
// (little-endian) without a byte-order mark, read up to the first NUL, nine
// fields of fixed width one after another (145 code units in all):
//
//   name 15, sex code 1, nation code 2, birth date YYYYMMDD 8, address 35,
//   ID number 18, issuing authority 15, validity (start and end YYYYMMDD) 16,
//   newest address 35.
//
// Nation names come from the reader's "ICINIT.INI", section "PEOPLE": key
// the two-digit nation code, value the name.

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QVariantMap>

#include <optional>

class IniFile;

namespace IdCardText {

constexpr int kUnits = 145;

// The nine fields, trimmed.
struct Fields {
    QString name;
    QString sexCode;
    QString nationCode;
    QString birth;
    QString address;
    QString idNumber;
    QString authority;
    QString validity;
    QString newAddress;
};

// nullopt when the text holds fewer than kUnits code units before its
// first NUL. A byte-order mark in front is skipped.
std::optional<Fields> parse(const QByteArray &wz);
// The file's fields; nullopt when it is missing, unreadable or short.
std::optional<Fields> readFile(const QString &path);

// The nation's name in [PEOPLE], cut to 32 GBK bytes; "" when the code is
// not there.
QString nationName(const IniFile &icinit, const QString &code);
// The native place: the address's first four GBK bytes (two Chinese
// characters), never half a character.
QString nativePlace(const QString &address);
// YYYYMMDD as YYYY.MM.DD; any other text as it is.
QString dottedDate(const QString &yyyymmdd);

// What the card gives the dialog and the person.
struct Card {
    Fields fields;
    QString sex;     // 男, 女, or empty for any other code (the person's sex is left)
    QString nation;  // name from ICINIT.INI, or empty
    QDate birth;     // null when the field is no date (the person's birth is left)
    QString birthYear, birthMonth, birthDay;  // YYYY, and month and day without a leading zero
    QString nativePlace;
    QString validity;  // "YYYY.MM.DD-YYYY.MM.DD"
    bool showNewAddress = false;

    // The person's columns that the card fills (lower-case names): emp_name,
    // sex, nation, birth, address, jg and sfz_no; sex and birth only when
    // the card gives a value.
    QVariantMap personColumns() const;
};

Card card(const Fields &fields, const QString &nation);

}  // namespace IdCardText
