#pragma once

// A warehouse movement's kind: stored as a code, "I" a receipt and "O" an
// issue, and shown in every list, print and export as a word, 进 and 出,
// under the title 进出. The stored codes never change.

#include <QHash>
#include <QString>

namespace RawKind {

inline const QString kReceipt = QStringLiteral("I");
inline const QString kIssue = QStringLiteral("O");
// The title of the column or box that shows the kind.
inline const QString kTitle = QStringLiteral("进出");

// The word of a stored code; another code as it is.
inline QString word(const QString &code)
{
    const QString c = code.trimmed();
    if (c == kReceipt)
        return QStringLiteral("进");
    if (c == kIssue)
        return QStringLiteral("出");
    return c;
}

// The code of a kind asked for as the lists show it (进, 出) or by its code.
inline QString code(const QString &typed)
{
    const QString t = typed.trimmed();
    if (t == QStringLiteral("进"))
        return kReceipt;
    if (t == QStringLiteral("出"))
        return kIssue;
    return t;
}

// Code -> word, for a list's column (GridModel::setFieldValueTexts).
inline QHash<QString, QString> words()
{
    return {{kReceipt, word(kReceipt)}, {kIssue, word(kIssue)}};
}

}  // namespace RawKind
