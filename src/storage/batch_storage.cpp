// The File menu's batch commands and the storage procedures of every function with batches.
#include "batch_storage.h"

#include "DlgLoadData.h"
#include "storage_host.h"

#include "core/batch_values.h"
#include "core/codes.h"
#include "core/database_access.h"
#include "core/database_failure.h"
#include "core/function_batches.h"
#include "core/function_module.h"
#include "core/link_helpers.h"
#include "core/shared_state.h"
#include "link/main_reading.h"
#include "platform/modal.h"
#include "platform/prompts.h"
#include "platform/serial_control.h"

#include <QGuiApplication>
#include <vector>

namespace taviro {

namespace {

const QString kSystemMessage = QStringLiteral("System Message");

void message(const QString& text)
{
    prompts().message(text, kSystemMessage, PromptIcon::Information);
}

void report_damaged()
{
    message(QStringLiteral("The batch is damaged and was not loaded."));
}

// The hourglass while a batch is saved or loaded.
class BusyCursor {
public:
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

// The ordinary pointer over a modal dialog opened under the hourglass.
class CursorPause {
public:
    CursorPause() : active_(QGuiApplication::overrideCursor() != nullptr)
    {
        if (active_)
            QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    }
    ~CursorPause()
    {
        if (active_)
            QGuiApplication::restoreOverrideCursor();
    }
    CursorPause(const CursorPause&) = delete;
    CursorPause& operator=(const CursorPause&) = delete;

private:
    bool active_;
};

QString table_name(bool data_table)
{
    return data_table ? QStringLiteral("data") : QStringLiteral("parameter");
}

// Whether the batch exists; the test's failure in `result`.
bool batch_exists(bool data_table, const QString& name, const QString& fn, SqlResult* result)
{
    const Recordset rs = open_recordset(
        QStringLiteral("SELECT 1 FROM %1 WHERE BatchName=? AND FunctionName=? LIMIT 1").arg(table_name(data_table)),
        {name, fn});
    *result = rs.result();
    return rs.ok() && rs.record_count() > 0;
}

// The ParaValue texts of a selection, in its order; none when it failed.
SqlResult select_values(const QString& sql, const QVariantList& params, QStringList* rows)
{
    const SqlResult r = select_rows(sql, params, [rows](const SqlRow& row) { *rows << row.value(0).toString(); });
    if (!r.ok)
        rows->clear();
    return r;
}

// The parameter rows in ParaSeqNo order.
SqlResult select_parameters(bool data_table, const QString& name, const QString& fn, QStringList* rows)
{
    return data_table ? select_values(QStringLiteral("SELECT ParaValue FROM data WHERE ParaType=? AND BatchName=? "
                                                     "AND FunctionName=? ORDER BY ParaSeqNo"),
                                      {QStringLiteral("P"), name, fn}, rows)
                      : select_values(QStringLiteral("SELECT ParaValue FROM parameter WHERE BatchName=? "
                                                     "AND FunctionName=? ORDER BY ParaSeqNo"),
                                      {name, fn}, rows);
}

// Rows per insert: the statement compiles in a moment once per save, and the driver's cost of a run
// is shared by that many rows.
constexpr int kRowsPerStatement = 32;
constexpr std::size_t kRowsReserved = 32768;

// The "D" rows of a data batch; none when the selection failed.
SqlResult select_data_rows(const QString& sql, const QString& name, const QString& fn, std::vector<StoredRow>* data)
{
    // ParaValue comes as its stored UTF-8 bytes: the driver's UTF-16 copy made inside SQLite
    // costs more than the rest of the row.
    const SqlResult r = select_rows(sql, {QStringLiteral("D"), name, fn}, [data](const SqlRow& row) {
        data->emplace_back(QString::fromUtf8(row.value(0).toByteArray()), row.value(1), row.value(2));
    });
    if (!r.ok)
        data->clear();
    return r;
}

// True when the rows stand in strictly rising DataSet, ParaSeqNo order, as ORDER BY DataSet,
// ParaSeqNo would give them: whole numbers, DataSet empty in every row or in none. Anything else
// is left to SQLite's own ordering.
bool in_data_order(const std::vector<StoredRow>& rows)
{
    auto whole = [](const QVariant& v) { return !v.isNull() && v.typeId() == QMetaType::LongLong; };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const StoredRow& row = rows[i];
        const bool with_set = !row.data_set.isNull();
        if ((with_set && !whole(row.data_set)) || !whole(row.seq))
            return false;
        if (i == 0)
            continue;
        const StoredRow& before = rows[i - 1];
        if (before.data_set.isNull() == with_set)
            return false;
        if (with_set) {
            const qlonglong a = before.data_set.toLongLong();
            const qlonglong b = row.data_set.toLongLong();
            if (a > b)
                return false;
            if (a < b)
                continue;
        }
        if (before.seq.toLongLong() >= row.seq.toLongLong())
            return false;
    }
    return true;
}

// The placeholders of the rows of one insert: ":s<i>", ":v<i>", ":d<i>" (ParaSeqNo, ParaValue,
// DataSet of row i), made once for the program's life.
struct RowPlaceholders {
    QString seq;
    QString value;
    QString set;
};

const std::vector<RowPlaceholders>& row_placeholders()
{
    static const std::vector<RowPlaceholders> names = [] {
        std::vector<RowPlaceholders> n;
        for (int i = 0; i < kRowsPerStatement; ++i)
            n.push_back({QStringLiteral(":s%1").arg(i), QStringLiteral(":v%1").arg(i), QStringLiteral(":d%1").arg(i)});
        return n;
    }();
    return names;
}

// Inserts the rows of one kind, many rows to a statement: "<head> FROM (VALUES (:s0,:v0,:d0),...)"
// with the values every row shares already in `head` as placeholders of their own. One
// statement per row would cost more than the rows themselves in a 15,000-row spectrum batch.
class RowInserter {
public:
    RowInserter(const QString& head, bool with_set) : head_(head), with_set_(with_set) {}

    // Binds the values every row shares in the statements still to come.
    void share(const QString& placeholder, const QVariant& value) { shared_.push_back({placeholder, value}); }

    SqlResult insert(const std::vector<BatchRow>& rows)
    {
        const int total = int(rows.size());
        const int full = total / kRowsPerStatement;
        if (full > 0) {
            const SqlResult r = run(rows, 0, full * kRowsPerStatement, kRowsPerStatement);
            if (!r.ok)
                return r;
        }
        const int rest = total - full * kRowsPerStatement;
        if (rest > 0)
            return run(rows, full * kRowsPerStatement, total, rest);
        SqlResult ok;
        ok.ok = true;
        return ok;
    }

private:
    // Rows [from, to) through one statement of `per` rows.
    SqlResult run(const std::vector<BatchRow>& rows, int from, int to, int per)
    {
        const std::vector<RowPlaceholders>& names = row_placeholders();
        QString sql = head_ + QStringLiteral(" FROM (VALUES ");
        for (int i = 0; i < per; ++i) {
            sql += (i ? QStringLiteral(",(") : QStringLiteral("(")) + names[i].seq + u',' + names[i].value;
            if (with_set_)
                sql += u',' + names[i].set;
            sql += u')';
        }
        sql += u')';
        SqlStatement statement(sql);
        for (const auto& [placeholder, value] : shared_)
            statement.bind(placeholder, value);
        for (int start = from; start < to && statement.result().ok; start += per) {
            for (int i = 0; i < per; ++i) {
                const BatchRow& row = rows[start + i];
                statement.bind(names[i].seq, row[0]);
                statement.bind(names[i].value, row[1]);
                if (with_set_)
                    statement.bind(names[i].set, row[2]);
            }
            statement.exec();
        }
        return statement.result();
    }

    QString head_;
    bool with_set_;
    std::vector<std::pair<QString, QVariant>> shared_;
};

// Writes the parameter rows and the data rows of one batch, inside the caller's transaction.
SqlResult write_batch(bool data_table, const QString& name, const QString& fn, const QStringList& parameters,
                      const std::vector<BatchRow>& data_rows, const std::vector<BatchRow>& value_rows)
{
    std::vector<BatchRow> parameter_rows;
    parameter_rows.reserve(parameters.size());
    for (int i = 0; i < parameters.size(); ++i)
        parameter_rows.push_back(data_table ? BatchRow{i + 1, parameters[i], QVariant()} : BatchRow{i + 1, parameters[i]});
    SqlResult r;
    if (data_table) {
        RowInserter rows(QStringLiteral("INSERT INTO data (BatchName,FunctionName,ParaSeqNo,ParaValue,ParaType,"
                                        "DataSet) SELECT :batch,:function,column1,column2,:type,column3"),
                         true);
        rows.share(QStringLiteral(":batch"), name);
        rows.share(QStringLiteral(":function"), fn);
        auto write = [&](const QString& type, const std::vector<BatchRow>& kind) {
            RowInserter typed = rows;
            typed.share(QStringLiteral(":type"), type);
            return typed.insert(kind);
        };
        r = write(QStringLiteral("P"), parameter_rows);
        if (r.ok)
            r = write(QStringLiteral("D"), data_rows);
        if (r.ok)
            r = write(QStringLiteral("V"), value_rows);
    } else {
        RowInserter rows(QStringLiteral("INSERT INTO parameter (BatchName,FunctionName,ParaSeqNo,ParaValue) "
                                        "SELECT :batch,:function,column1,column2"),
                         false);
        rows.share(QStringLiteral(":batch"), name);
        rows.share(QStringLiteral(":function"), fn);
        r = rows.insert(parameter_rows);
    }
    return r;
}

}  // namespace

BatchStorage::BatchStorage(SharedState& state, StorageHost& host) : state_(state), host_(host) {}

// The readiness query stops the instrument's own reading: the reading is asked for again, or the
// idle line falls silent.
void BatchStorage::not_available()
{
    restart_link(state_);
    message(QStringLiteral("The function is not available!"));
    read_again_for_status_bar(state_);
}

const FunctionModule* BatchStorage::batch_function() const
{
    const FunctionModule* m = function_module(state_, state_.current_function);
    return m && !m->function_name.isEmpty() ? m : nullptr;
}

bool BatchStorage::data_empty() const
{
    const FunctionModule* m = batch_function();
    if (!m)
        return true;
    return m->data_empty && m->data_empty(state_);
}

// ---- File menu ----

namespace {

const QString kNamePrompt = QStringLiteral("Key in a batch name less than 20 characters.\n(Ex., myscan20030902)");

}  // namespace

void BatchStorage::save_data_command()
{
    if (!batch_function()) {
        not_available();
        return;
    }
    if (data_empty()) {
        message(QStringLiteral("The data is empty!"));
        return;
    }
    restart_link(state_);
    const QString name = prompts().input_box(kNamePrompt, QStringLiteral("Save data"), QString()).value_or(QString());
    const BatchNameCheck check = check_batch_name(name);
    failed_ = false;
    if (check != BatchNameCheck::Accepted) {
        message(batch_name_message(check));
    } else {
        BusyCursor busy;
        if (state_.main_form)
            state_.main_form->set_panel_text(6, QStringLiteral("Saving data, please wait..."));
        data_save(name);
    }
    // The readiness query stopped the instrument's reading: asked again however the name fared.
    read_again_for_status_bar(state_);
    keep_failure_told();
}

void BatchStorage::save_parameter_command()
{
    if (!batch_function()) {
        not_available();
        return;
    }
    restart_link(state_);
    const QString name =
        prompts().input_box(kNamePrompt, QStringLiteral("Save parameter"), QString()).value_or(QString());
    const BatchNameCheck check = check_batch_name(name);
    failed_ = false;
    if (check != BatchNameCheck::Accepted) {
        message(batch_name_message(check));
    } else {
        if (state_.main_form)
            state_.main_form->set_panel_text(6, QStringLiteral("Saving parameter, please wait..."));
        BusyCursor busy;
        parameter_save(name);
    }
    read_again_for_status_bar(state_);
    keep_failure_told();
}

QString BatchStorage::choose_batch(const QString& kind)
{
    state_.batch_name.clear();
    state_.batch_kind = kind;
    DlgLoadData chooser(state_);
    const int result = run_modal(&chooser);
    // Only OK hands a name back, however the dialog was closed.
    if (result != QDialog::Accepted || !chooser.ok_pressed)
        state_.batch_name.clear();
    return state_.batch_name;
}

void BatchStorage::load_data_command()
{
    if (!batch_function()) {
        not_available();
        return;
    }
    restart_link(state_);
    const QString name = choose_batch(QStringLiteral("D"));
    failed_ = false;
    if (!name.isEmpty()) {
        BusyCursor busy;
        if (state_.main_form)
            state_.main_form->set_panel_text(6, QStringLiteral("Loading data, please wait..."));
        data_load(name);
    }
    // Also after a cancelled chooser: the readiness query stopped the instrument's reading.
    read_again_for_status_bar(state_);
    keep_failure_told();
}

void BatchStorage::load_parameter_command()
{
    if (!batch_function()) {
        not_available();
        return;
    }
    restart_link(state_);
    const QString name = choose_batch(QStringLiteral("P"));
    failed_ = false;
    if (!name.isEmpty()) {
        BusyCursor busy;
        parameter_load(name);
    }
    read_again_for_status_bar(state_);
    keep_failure_told();
}

void BatchStorage::fail(DatabaseTask task, const SqlResult& result)
{
    failed_ = true;
    failure_status_ = database_failure_status(task);
    state_.failure_told = true;
    if (state_.main_form)
        state_.main_form->set_panel_text(6, failure_status_);
    CursorPause pause;
    tell_database_failure(task, result);
}

void BatchStorage::keep_failure_told()
{
    // The closing reading is no step of the operator's: the failure stays in panel 6.
    if (!failed_)
        return;
    state_.failure_told = true;
    if (state_.main_form)
        state_.main_form->set_panel_text(6, failure_status_);
}

// ---- Storage procedures ----

void BatchStorage::data_save(const QString& strBatchName)
{
    const FunctionModule* m = batch_function();
    if (m && m->batches)
        save(*m, strBatchName, true);
}

void BatchStorage::parameter_save(const QString& strBatchName)
{
    const FunctionModule* m = batch_function();
    if (m && m->batches)
        save(*m, strBatchName, false);
}

void BatchStorage::data_load(const QString& strBatchName)
{
    const FunctionModule* m = batch_function();
    if (m && m->batches)
        load(*m, strBatchName, true);
}

void BatchStorage::parameter_load(const QString& strBatchName)
{
    const FunctionModule* m = batch_function();
    if (m && m->batches)
        load(*m, strBatchName, false);
}

namespace {

void saved(SharedState& state, bool data_table)
{
    if (state.main_form)
        state.main_form->set_panel_text(6, data_table ? QStringLiteral("Save data completed!")
                                                      : QStringLiteral("Save parameter completed!"));
}

}  // namespace

void BatchStorage::save(const FunctionModule& module, const QString& name, bool with_data)
{
    const QString& fn = module.function_name;
    // The name's test and the rows are one transaction that holds the write lock from its start:
    // another program saving the same name meanwhile waits for it, then finds the name taken.
    SqlTransaction transaction(TransactionLock::Immediate);
    SqlResult r = transaction.begin_result();
    if (r && batch_exists(with_data, name, fn, &r)) {
        // The lock goes before the box: the other program is not held while the operator reads.
        transaction.rollback();
        message(QStringLiteral("The batch name has already existed, please try another!"));
        return;
    }
    if (r) {
        const QStringList parameters = with_data ? module.batches->data_parameter_rows(state_)
                                                 : module.batches->parameter_rows(state_);
        std::vector<BatchRow> data_rows;
        std::vector<BatchRow> value_rows;
        if (with_data) {
            data_rows = module.batches->data_rows(state_);
            value_rows = module.batches->value_rows(state_);
        }
        r = write_batch(with_data, name, fn, parameters, data_rows, value_rows);
    }
    if (r)
        r = transaction.commit();
    if (!r) {
        transaction.rollback();
        fail(DatabaseTask::Save, r);
        return;
    }
    saved(state_, with_data);
}

void BatchStorage::load(const FunctionModule& module, const QString& name, bool with_data)
{
    const QString& fn = module.function_name;
    QStringList parameters;
    if (const SqlResult r = select_parameters(with_data, name, fn, &parameters); !r) {
        fail(DatabaseTask::Load, r);
        return;
    }
    if (parameters.isEmpty())
        return;
    // Every row is read and checked before anything changes.
    std::vector<StoredRow> data;
    if (with_data) {
        // Room for the largest batch the functions write (32,767 readings) from the start: no
        // copy of the rows as they come in, and room never written costs no memory.
        data.reserve(kRowsReserved);
        // The index gives a batch's rows in the order they were written, which for every batch
        // this program saves is DataSet, ParaSeqNo order; SQLite sorts only rows stored otherwise.
        const QString select = QStringLiteral("SELECT CAST(ParaValue AS BLOB),DataSet,ParaSeqNo FROM data WHERE "
                                              "ParaType=? AND BatchName=? AND FunctionName=?");
        SqlResult r = select_data_rows(select, name, fn, &data);
        if (r && !in_data_order(data)) {
            data.clear();
            r = select_data_rows(select + QStringLiteral(" ORDER BY DataSet,ParaSeqNo"), name, fn, &data);
        }
        if (!r) {
            fail(DatabaseTask::Load, r);
            return;
        }
    }
    QStringList values;
    const bool with_values = with_data && module.batches->has_value_rows();
    if (with_values) {
        const SqlResult r = select_values(QStringLiteral("SELECT ParaValue FROM data WHERE ParaType=? AND BatchName=? "
                                                         "AND FunctionName=? ORDER BY ParaSeqNo"),
                                          {QStringLiteral("V"), name, fn}, &values);
        if (!r) {
            fail(DatabaseTask::Load, r);
            return;
        }
    }
    const std::unique_ptr<LoadedBatch> loaded =
        with_values ? module.batches->read_with_values(state_, parameters, &data, values)
                    : module.batches->read(state_, parameters, with_data ? &data : nullptr);
    if (!loaded) {
        report_damaged();
        return;
    }

    loaded->take_parameters(state_);
    const int16_t code = module.code;
    if (!with_data) {
        {
            CursorPause pause;
            host_.select_function(code);
        }
        module.batches->reload_parameter(state_);
        if (ResultWindow* w = state_.forms ? state_.forms->result_window(code, true) : nullptr)
            w->clear_form();
        module.batches->after_parameter_load(state_);
        return;
    }

    if (module.skip_flag)
        if (bool* skip = module.skip_flag(state_))
            *skip = true;
    host_.select_function(code);
    module.batches->reload_parameter(state_);
    ResultWindow* w = state_.forms ? state_.forms->result_window(code, true) : nullptr;
    if (w)
        w->clear_form();
    loaded->show_data(state_, w);
    if (state_.main_form) {
        if (module.end_of_run)
            state_.main_form->toolbar_enable_end_of_run();
        state_.main_form->set_panel_text(6, QStringLiteral("Load data completed!"));
    }
}

}  // namespace taviro
