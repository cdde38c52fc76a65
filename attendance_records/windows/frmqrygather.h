#pragma once

class QWidget;

// 员工刷卡报表列印: the punch report dialog, shown modally.
void ShowQryGather(QWidget *parent = nullptr);
