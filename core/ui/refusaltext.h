#pragma once

// A refusal as an editor shows it: an empty required value named by the
// caption of its box ("物料名称不能为空!" for the stores' bare "该值不能为空!"),
// so the clerk knows which box to fill; any other message, or a box without
// a caption, as it is.

#include <QString>

inline const QString kRequiredMessage = QStringLiteral("该值不能为空!");

inline QString NamedRefusal(const QString &message, const QString &caption)
{
    if (message != kRequiredMessage || caption.trimmed().isEmpty())
        return message;
    return caption.trimmed() + QStringLiteral("不能为空!");
}
