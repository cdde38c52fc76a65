#pragma once

class QObject;

// Qt's own texts (dialog buttons, file dialogs, input boxes, calendars) in
// Chinese, and Chinese dates and month names in the widgets that take the
// default locale. Numbers that the default locale writes keep no group
// separators, as every number the program shows, parses or exports.
// The translators are children of owner: deleting them takes Qt's texts
// back to English. Returns false when Qt's Chinese translations are not
// installed (the locale is set all the same).
bool UseChineseLocale(QObject *owner);
