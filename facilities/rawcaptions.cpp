/*
 * Turns a warehouse column name into the title a clerk reads. A static table, built on the first
 * call, holds the captions both variants share; the item's number and name are put together from a
 * noun that depends on the variant.
 */
#include "facilities/rawcaptions.h"

#include <QHash>

namespace Warehouse {

QString columnCaption(WarehouseVariant variant, const QString &column)
{
    static const QHash<QString, QString> shared{
        {QStringLiteral("ststyle"), QStringLiteral("规格")},     {QStringLiteral("unit"), QStringLiteral("单位")},
        {QStringLiteral("bal"), QStringLiteral("余数")},         {QStringLiteral("minbal"), QStringLiteral("库存标准")},
        {QStringLiteral("style_no"), QStringLiteral("类别代号")}, {QStringLiteral("style"), QStringLiteral("类别名称")},
        {QStringLiteral("vend_no"), QStringLiteral("供应商代号")}, {QStringLiteral("vender"), QStringLiteral("供应商名称")},
        {QStringLiteral("deptment"), QStringLiteral("部门")},
    };
    // The table's keys are lower case, so " Unit " finds "unit".
    const QString key = column.trimmed().toLower();
    const QString noun = variant == WarehouseVariant::Materials ? QStringLiteral("材料") : QStringLiteral("物料");
    if (key == QLatin1String("st_no"))
        return noun + QStringLiteral("编号");
    if (key == QLatin1String("stcode"))
        return noun + QStringLiteral("名称");
    // The fallback is the name as passed in, with its own case and spaces, not the key.
    return shared.value(key, column);
}

}  // namespace Warehouse
