#pragma once

// The personnel module's part of the main menu: adds its openers to the menu
// commands (部门设定 "N48", 人事档案 "H1", 员工奖惩记录 "N95", 员工培训 "N22",
// 人事统计 "N13", 人事提醒管理 "N7", 员工调动 "P1", 离职审核 "N53", 离职资料 "N37",
// and 绩效管理's six: 考核指标类型 "N27", 关键绩效指标KPI "N25", 分级标准 "L4",
// 考核项目 "N26", 考核表模板 "N28", 考核评分 "N29") and the person list's 批量.
void RegisterPersonnelOpeners();

// The ID-card reader of the person editor and 指纹仪 of the person list,
// with this workstation's devices.
void RegisterPersonnelDeviceHooks();
