#pragma once

class DbError;

// Writes the statement of a failed database call to the log, never into a
// message box: the clerk reads the system's sentence and the reason alone.
void LogFailedStatement(const DbError &e);
