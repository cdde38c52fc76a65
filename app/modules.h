#pragma once

// The modules' stored procedures, registered into the procedures component.
// Every program block that runs the system's procedures (attend, the install
// image builder, the tests) calls this once before its first statement.
void RegisterModuleProcedures();
