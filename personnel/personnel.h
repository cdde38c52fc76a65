#pragma once

// The personnel module's part of the main menu.
namespace Personnel {

// Adds the module's openers to the menu commands (部门设定 "N48").
void registerOpeners();

}  // namespace Personnel
