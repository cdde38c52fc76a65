#pragma once

// The facilities' part of the main menu.

// Registers the module's menu commands with the main window (住宿管理).
void RegisterFacilitiesOpeners();
