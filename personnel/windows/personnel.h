#pragma once

// The personnel module's part of the main menu: adds its openers to the menu
// commands (部门设定 "N48", 人事档案 "H1", 员工奖惩记录 "N95", 员工培训 "N22",
// 人事统计 "N13", 离职审核 "N53", the resigned list "N37").
void RegisterPersonnelOpeners();

// The ID-card reader of the person editor and 指纹仪 of the person list,
// with this workstation's devices.
void RegisterPersonnelDeviceHooks();
