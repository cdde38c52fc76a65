#pragma once

// Every module's menu commands and the hooks by which modules serve each
// other's windows. The program calls it once before the run starts; the
// tests that walk the whole menu call it too, so they see exactly what the
// program offers.
void RegisterModuleOpeners();
