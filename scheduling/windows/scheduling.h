#pragma once

// The shifts and calendars module's part of the main menu.

// Registers the module's menu commands with the main window (班次设定, ...).
void RegisterSchedulingOpeners();
