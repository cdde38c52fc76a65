#pragma once

// The texts a laid-out report places on a page, in order: what a reader of
// the printed page finds there, without drawing it.

#include "platform/report/reportlayout.h"

#include <QStringList>

inline QStringList ReportPageTexts(const Report::Document &doc, int page)
{
    QStringList out;
    for (const Report::PlacedItem &item : doc.pages.at(page).items)
        if (!item.text.isEmpty())
            out << item.text;
    return out;
}
