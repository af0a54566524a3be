// The File menu's batch commands and the storage procedures of every function with batches.
#include "batch_storage.h"

#include "DlgLoadData.h"
#include "storage_host.h"

#include "core/batch_values.h"
#include "core/codes.h"
#include "core/database_access.h"
#include "core/function_batches.h"
#include "core/function_module.h"
#include "core/link_helpers.h"
#include "core/shared_state.h"
#include "link/protocol.h"
#include "platform/modal.h"
#include "platform/prompts.h"
#include "platform/serial_control.h"

#include <QGuiApplication>
#include <algorithm>
#include <iterator>
#include <vector>

namespace taviro {

namespace {

const QString kSystemMessage = QStringLiteral("System Message");

void message(const QString& text)
{
    prompts().message(text, kSystemMessage, PromptIcon::Information);
}

void report_failure(const SqlResult& r)
{
    message(r.error_number + QStringLiteral("\n") + r.error);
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

// 1: the batch exists, 0: it does not, -1: the test failed (reported).
int batch_exists(bool data_table, const QString& name, const QString& fn)
{
    const Recordset rs = open_recordset(
        QStringLiteral("SELECT 1 FROM %1 WHERE BatchName=? AND FunctionName=? LIMIT 1").arg(table_name(data_table)),
        {name, fn});
    if (!rs.ok()) {
        report_failure(rs.result());
        return -1;
    }
    return rs.record_count() > 0 ? 1 : 0;
}

// The parameter rows in ParaSeqNo order; false when there is none or the selection failed.
bool select_parameters(bool data_table, const QString& name, const QString& fn, QStringList* rows)
{
    const Recordset rs =
        data_table ? open_recordset(QStringLiteral("SELECT ParaValue FROM data WHERE ParaType=? AND BatchName=? "
                                                   "AND FunctionName=? ORDER BY ParaSeqNo"),
                                    {QStringLiteral("P"), name, fn})
                   : open_recordset(QStringLiteral("SELECT ParaValue FROM parameter WHERE BatchName=? "
                                                   "AND FunctionName=? ORDER BY ParaSeqNo"),
                                    {name, fn});
    if (!rs.ok()) {
        report_failure(rs.result());
        return false;
    }
    for (int i = 0; i < rs.record_count(); ++i)
        *rows << rs.value(i, 0).toString();
    return !rows->isEmpty();
}

// Inserts rows many to a statement, the values that every row shares bound once per statement:
// "<head> (VALUES (?,?,...),(?,?,...),...)" with `shared` bound before the rows' values. One
// statement per row would cost more than the rows themselves in a 15,000-row spectrum batch.
SqlResult insert_rows(const QString& head, const QVariantList& shared, int columns,
                      const std::vector<QVariantList>& rows)
{
    constexpr int kRowsPerStatement = 200;
    const QString one = QStringLiteral("(") + QStringLiteral("?,").repeated(columns - 1) + QStringLiteral("?)");
    auto statement = [&](int n) {
        QStringList values;
        for (int i = 0; i < n; ++i)
            values << one;
        return head + QStringLiteral(" FROM (VALUES ") + values.join(',') + QStringLiteral(")");
    };
    const int total = int(rows.size());
    std::vector<QVariantList> chunks;
    for (int start = 0; start < total; start += kRowsPerStatement) {
        QVariantList chunk = shared;
        const int end = std::min(total, start + kRowsPerStatement);
        chunk.reserve(shared.size() + (end - start) * columns);
        for (int i = start; i < end; ++i)
            chunk += rows[i];
        chunks.push_back(std::move(chunk));
    }
    const int full = total / kRowsPerStatement;
    if (full > 0) {
        chunks.resize(full + (total % kRowsPerStatement != 0 ? 1 : 0));
        const std::vector<QVariantList> whole(std::make_move_iterator(chunks.begin()),
                                              std::make_move_iterator(chunks.begin() + full));
        const SqlResult r = exec_sql_rows(statement(kRowsPerStatement), whole);
        if (!r.ok)
            return r;
    }
    if (total % kRowsPerStatement != 0)
        return exec_sql_rows(statement(total % kRowsPerStatement), {chunks.back()});
    SqlResult ok;
    ok.ok = true;
    return ok;
}

// Writes the parameter rows and the data rows of one batch in one transaction: the batch lands
// whole or not at all. False after reporting a failure.
bool write_batch(bool data_table, const QString& name, const QString& fn, const QStringList& parameters,
                 const std::vector<BatchRow>& data_rows, const std::vector<BatchRow>& value_rows = {})
{
    SqlTransaction transaction;
    if (!transaction.begin_result().ok) {
        report_failure(transaction.begin_result());
        return false;
    }
    std::vector<BatchRow> parameter_rows;
    parameter_rows.reserve(parameters.size());
    for (int i = 0; i < parameters.size(); ++i)
        parameter_rows.push_back(data_table ? BatchRow{i + 1, parameters[i], QVariant()} : BatchRow{i + 1, parameters[i]});
    SqlResult r;
    if (data_table) {
        const QString head = QStringLiteral("INSERT INTO data (BatchName,FunctionName,ParaSeqNo,ParaValue,ParaType,"
                                            "DataSet) SELECT ?,?,column1,column2,?,column3");
        r = insert_rows(head, {name, fn, QStringLiteral("P")}, 3, parameter_rows);
        if (r.ok && !data_rows.empty())
            r = insert_rows(head, {name, fn, QStringLiteral("D")}, 3, data_rows);
        if (r.ok && !value_rows.empty())
            r = insert_rows(head, {name, fn, QStringLiteral("V")}, 3, value_rows);
    } else {
        r = insert_rows(QStringLiteral("INSERT INTO parameter (BatchName,FunctionName,ParaSeqNo,ParaValue) "
                                       "SELECT ?,?,column1,column2"),
                        {name, fn}, 2, parameter_rows);
    }
    if (r.ok)
        r = transaction.commit();
    if (!r.ok) {
        transaction.rollback();
        report_failure(r);
        return false;
    }
    return true;
}

}  // namespace

BatchStorage::BatchStorage(SharedState& state, StorageHost& host) : state_(state), host_(host) {}

void BatchStorage::closing_reading()
{
    if (state_.comm && state_.comm->port_open() && state_.main_form) {
        state_.reply_route = ROUTE_MAIN;
        state_.main_form->send_message(CMD_GOTO_READ);
    }
}

void BatchStorage::not_available()
{
    restart_link(state_);
    message(QStringLiteral("The function is not available!"));
    closing_reading();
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
    if (check != BatchNameCheck::Accepted) {
        message(batch_name_message(check));
        // Only a name refused for a character still queues the closing reading.
        if (check == BatchNameCheck::BadCharacter)
            closing_reading();
        return;
    }
    BusyCursor busy;
    if (state_.main_form)
        state_.main_form->set_panel_text(6, QStringLiteral("Saving data, please wait..."));
    data_save(name);
    closing_reading();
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
    if (check != BatchNameCheck::Accepted) {
        message(batch_name_message(check));
    } else {
        if (state_.main_form)
            state_.main_form->set_panel_text(6, QStringLiteral("Saving parameter, please wait..."));
        BusyCursor busy;
        parameter_save(name);
    }
    closing_reading();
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
    if (name.isEmpty())
        return;
    BusyCursor busy;
    if (state_.main_form)
        state_.main_form->set_panel_text(6, QStringLiteral("Loading data, please wait..."));
    data_load(name);
    closing_reading();
}

void BatchStorage::load_parameter_command()
{
    if (!batch_function()) {
        not_available();
        return;
    }
    restart_link(state_);
    const QString name = choose_batch(QStringLiteral("P"));
    if (name.isEmpty())
        return;
    BusyCursor busy;
    parameter_load(name);
    closing_reading();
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

// The existence refusal shared by every save; true when the save may go on.
bool name_free(bool data_table, const QString& name, const QString& fn)
{
    const int exists = batch_exists(data_table, name, fn);
    if (exists == 1)
        message(QStringLiteral("The batch name has already existed, please try another!"));
    return exists == 0;
}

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
    if (!name_free(with_data, name, fn))
        return;
    const QStringList parameters = with_data ? module.batches->data_parameter_rows(state_)
                                             : module.batches->parameter_rows(state_);
    std::vector<BatchRow> data_rows;
    std::vector<BatchRow> value_rows;
    if (with_data) {
        data_rows = module.batches->data_rows(state_);
        value_rows = module.batches->value_rows(state_);
    }
    if (write_batch(with_data, name, fn, parameters, data_rows, value_rows))
        saved(state_, with_data);
}

void BatchStorage::load(const FunctionModule& module, const QString& name, bool with_data)
{
    const QString& fn = module.function_name;
    QStringList parameters;
    if (!select_parameters(with_data, name, fn, &parameters))
        return;
    // Every row is read and checked before anything changes.
    std::vector<StoredRow> data;
    if (with_data) {
        const Recordset rs = open_recordset(QStringLiteral("SELECT ParaValue,DataSet,ParaSeqNo FROM data WHERE "
                                                           "ParaType=? AND BatchName=? AND FunctionName=? "
                                                           "ORDER BY DataSet,ParaSeqNo"),
                                            {QStringLiteral("D"), name, fn});
        if (!rs.ok()) {
            report_failure(rs.result());
            return;
        }
        data.resize(rs.record_count());
        for (int i = 0; i < rs.record_count(); ++i)
            data[i] = StoredRow{rs.value(i, 0).toString(), rs.value(i, 1), rs.value(i, 2)};
    }
    QStringList values;
    const bool with_values = with_data && module.batches->has_value_rows();
    if (with_values) {
        const Recordset rs = open_recordset(QStringLiteral("SELECT ParaValue FROM data WHERE ParaType=? AND "
                                                           "BatchName=? AND FunctionName=? ORDER BY ParaSeqNo"),
                                            {QStringLiteral("V"), name, fn});
        if (!rs.ok()) {
            report_failure(rs.result());
            return;
        }
        for (int i = 0; i < rs.record_count(); ++i)
            values << rs.value(i, 0).toString();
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
