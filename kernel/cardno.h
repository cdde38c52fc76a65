#pragma once

// Card numbers as terminals read them and as the person file stores them.
//
// The rule: blanks around both cards are ignored; a card stored exactly as
// read is that card. Otherwise, when both are all digits, they are the same
// card when they are the same number: leading zeros are no part of a card
// number (a terminal that pads to nine digits reads "000005678" for the
// card 5678, and a clerk may have typed either form).

#include <QString>
#include <QStringList>

namespace CardNo {

// The key by which cards compare: trimmed; all digits without leading
// zeros ("0" for zeros only).
QString cardKey(const QString &card);

// Whether a card read is the stored card by the rule above.
bool sameCard(const QString &read, const QString &stored);

// The row of the card read among stored cards: the first stored exactly as
// read, else the first that is the same number; -1 for none or an empty
// card.
int findCard(const QStringList &cards, const QString &read);

}  // namespace CardNo
