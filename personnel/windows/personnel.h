#pragma once

// The personnel module's part of the main menu: adds its openers to the menu
// commands (部门设定 "N48", 人事档案 "H1").
void RegisterPersonnelOpeners();
