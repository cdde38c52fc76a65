#pragma once

#include "core/ui/frmflashloc.h"

// 人员查找: the chosen person of the caller's query into FoundEmpNo.
class TFrmFlashFind : public TFlashFindBase {
    Q_OBJECT
public:
    explicit TFrmFlashFind(const QString &query, QWidget *parent = nullptr);

protected:
    void okClick() override;
    void plusKey() override;
};
