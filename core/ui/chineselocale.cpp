/*
 * Makes simplified Chinese the default locale, then loads and installs Qt's base translations for
 * it.
 */
#include "core/ui/chineselocale.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

bool UseChineseLocale(QObject *owner)
{
    QLocale chinese(QLocale::Chinese, QLocale::SimplifiedHanScript, QLocale::China);
    // "38000.50", never "38,000.50": spin boxes and item views write numbers
    // through the default locale
    chinese.setNumberOptions(QLocale::OmitGroupSeparator);
    // The default is a copy, so the number options have to be set before this call.
    QLocale::setDefault(chinese);

    auto *qtTexts = new QTranslator(owner);
    if (!qtTexts->load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // Nothing was installed, so the translator goes at once instead of staying with its owner.
        delete qtTexts;
        return false;
    }
    QCoreApplication::installTranslator(qtTexts);
    return true;
}
