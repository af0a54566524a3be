#pragma once
// The File menu's batch commands and the four storage procedures (data_save, parameter_save,
// data_load, parameter_load) of the active function. The rows themselves are the function's:
// the frame reaches them through the function's registration (FunctionModule::batches).

#include <QString>
#include <QStringList>

namespace taviro {

class StorageHost;
enum class DatabaseTask;
struct FunctionModule;
struct SharedState;
struct SqlResult;

class BatchStorage {
public:
    BatchStorage(SharedState& state, StorageHost& host);

    // The whole of the File menu's "Load parameter", "Load data", "Save parameter" and
    // "Save data": function test, link restart, name prompt or chooser, the procedure, and the
    // closing reading at the target wavelength (queued only where the command gets that far).
    void load_parameter_command();
    void load_data_command();
    void save_parameter_command();
    void save_data_command();

    // The storage procedures; the name has passed the File menu's test. A save lands whole or
    // not at all; a load of a damaged batch changes nothing.
    void data_save(const QString& strBatchName);
    void parameter_save(const QString& strBatchName);
    void data_load(const QString& strBatchName);
    void parameter_load(const QString& strBatchName);

    // "Save data"'s test: the active function has no result to store.
    bool data_empty() const;

    // A File command with no function to serve: "The function is not available!", with the
    // link restarted and the reading asked for again around the box.
    void not_available();

private:
    // A save or load the database failed: its box, and panel 6 saying nothing was done.
    void fail(DatabaseTask task, const SqlResult& result);
    // After the command's closing reading: a failure stays told in panel 6.
    void keep_failure_told();
    // Shows the chooser for `kind` ("D" or "P") and returns the name it left in batch_name.
    QString choose_batch(const QString& kind);
    // The active function's registration when it has a batch format; nullptr otherwise.
    const FunctionModule* batch_function() const;
    void save(const FunctionModule& module, const QString& name, bool with_data);
    void load(const FunctionModule& module, const QString& name, bool with_data);

    SharedState& state_;
    StorageHost& host_;
    bool failed_ = false;  // the current command's save or load failed
    QString failure_status_;
};

}  // namespace taviro
