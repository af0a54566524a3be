#pragma once
// The one rule for telling the operator of a failed database statement: what was not done and
// why, in words, in a "System Message" box with the critical icon. The engine's number and text
// go to the log only.

#include <QString>

namespace taviro {

struct SqlResult;

// What the failed statement was doing for the operator: a save, load, deletion or listing the
// operator asked for, or what the program keeps for the next start by itself (the COM port that
// went on line, a baseline scanned and in use).
enum class DatabaseTask { Save, Load, Delete, List, RememberPort, StoreBaseline };

// "Nothing was saved: the disk is full." and the like.
QString database_failure_text(DatabaseTask task, const SqlResult& result);
// Panel 6 after a failed save or load: "Nothing was saved." / "Nothing was loaded."
QString database_failure_status(DatabaseTask task);
// The box of database_failure_text.
void tell_database_failure(DatabaseTask task, const SqlResult& result);
// The box saying that another file stood at the database's path and is used from now on.
void tell_database_replaced();

}  // namespace taviro
