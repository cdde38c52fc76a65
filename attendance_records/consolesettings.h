#pragma once

// The settings the B-book console switches: whether the person lists show
// the persons marked invisible (attsyssetup.DispHide).

class Database;

namespace ConsoleSettings {

// The first settings row's DispHide; false without a row.
bool readDispHide(Database &db);
// Stores the switch and sets ShowHiddenPersons of the run to it.
void writeDispHide(Database &db, bool show);

}  // namespace ConsoleSettings
