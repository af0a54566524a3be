// Saving and loading the largest spectrum data batch (20 curves over 320..1110 nm) in a database
// that already holds 50 other batches; the load includes rebuilding the result window.
// Beside each figure, SQLite's own time for the same rows in the same run ("sqlite_ms") and the
// ratio of ours to it: a page copy of the program's file, written through the C API with one
// prepared INSERT reused in one transaction, and read back with every value parsed.
// Goals: the save within 1.5 times SQLite's own, the load with its rebuild within 3 times.
//
// Run: <build>/bin/bench_storage --benchmark_repetitions=5 (read the medians).

#include "bench_main.h"
#include "silent_prompts.h"
#include "core/codes.h"
#include "core/database_access.h"
#include "core/defaults.h"
#include "core/function_module.h"
#include "core/shared_state.h"
#include "platform/database.h"
#include "platform/prompts.h"
#include "spectrum/dlgSpectrum.h"
#include "spectrum/frmSpectrum.h"
#include "spectrum/spectrum_module.h"
#include "storage/batch_storage.h"
#include "storage/storage_host.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <charconv>
#include <chrono>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace taviro;

// The main window's part: the spectrum windows only, the dialog never shown.
class SpectrumHost : public StorageHost, public Forms {
public:
    explicit SpectrumHost(SharedState& state) : state_(state) {}
    void select_function(int16_t code) override
    {
        // Unloaded before the new one is made, as the main window's function switch does.
        dialog_.reset();
        window_.reset();
        window_ = std::make_unique<frmSpectrum>(state_);
        window_->set_form_visible(true);
        state_.current_function = code;
        state_.spectrum_state.skip_dialog_once = false;
    }
    // The spectrum registration reaches its dialog and window by name.
    QWidget* ensure_loaded(const QString& name) override
    {
        if (name == "dlgSpectrum")
            return dialog();
        if (name == "frmSpectrum")
            return static_cast<frmSpectrum*>(result_window(FUNC_SPECTRUM, true));
        return nullptr;
    }
    ResultWindow* result_window(int16_t code, bool load) override
    {
        if (code != FUNC_SPECTRUM)
            return nullptr;
        if (!window_ && load)
            window_ = std::make_unique<frmSpectrum>(state_);
        return window_.get();
    }
    SystemSetupProcs* system_setup() override { return nullptr; }
    void hide_wait_window() override {}

private:
    dlgSpectrum* dialog()
    {
        if (!dialog_)
            dialog_ = std::make_unique<dlgSpectrum>(state_);
        return dialog_.get();
    }
    SharedState& state_;
    std::unique_ptr<frmSpectrum> window_;
    std::unique_ptr<dlgSpectrum> dialog_;
};

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A setting of the program's own connection, as SQLite reports it ("delete", "2").
std::string program_setting(const char* pragma)
{
    return open_recordset(QStringLiteral("PRAGMA %1").arg(QLatin1String(pragma))).value(0, 0).toString().toStdString();
}

// SQLite through its C API on a page copy of the program's file: the same schema, the same
// other batches, the same rows, and the program's journal and sync modes, so that a commit costs
// it the writes and syncs it costs the program.
class SqliteReference {
public:
    // Copies the file at `source` to `path` and keeps the rows of data batch `model` to write again.
    SqliteReference(const QString& source, const QString& path, const QString& model)
    {
        sqlite3* from = nullptr;
        ok_ = sqlite3_open_v2(source.toUtf8().constData(), &from, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
              sqlite3_open(path.toUtf8().constData(), &db_) == SQLITE_OK;
        if (ok_) {
            sqlite3_backup* copy = sqlite3_backup_init(db_, "main", from, "main");
            ok_ = copy && sqlite3_backup_step(copy, -1) == SQLITE_DONE;
            ok_ = sqlite3_backup_finish(copy) == SQLITE_OK && ok_;
        }
        sqlite3_close(from);
        ok_ = ok_ && exec(("PRAGMA journal_mode=" + program_setting("journal_mode")).c_str()) &&
              exec(("PRAGMA synchronous=" + program_setting("synchronous")).c_str()) && exec("PRAGMA busy_timeout=2000");
        sqlite3_stmt* q = nullptr;
        ok_ = ok_ && sqlite3_prepare_v2(db_,
                                        "SELECT FunctionName,ParaSeqNo,ParaValue,ParaType,DataSet FROM data "
                                        "WHERE BatchName=? ORDER BY rowid",
                                        -1, &q, nullptr) == SQLITE_OK;
        if (ok_) {
            const QByteArray name = model.toUtf8();
            sqlite3_bind_text(q, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
            while (sqlite3_step(q) == SQLITE_ROW) {
                function_ = text(q, 0);
                rows_.push_back({sqlite3_column_int(q, 1), text(q, 2), text(q, 3),
                                 sqlite3_column_type(q, 4) == SQLITE_NULL ? -1 : sqlite3_column_int(q, 4)});
            }
        }
        sqlite3_finalize(q);
        ok_ = ok_ && !rows_.empty();
    }
    ~SqliteReference() { sqlite3_close(db_); }
    SqliteReference(const SqliteReference&) = delete;
    SqliteReference& operator=(const SqliteReference&) = delete;

    bool ok() const { return ok_; }
    std::size_t rows() const { return rows_.size(); }

    // Writes the model's rows as batch `name`; milliseconds, or -1 on failure.
    double save(const std::string& name)
    {
        const Clock::time_point start = Clock::now();
        sqlite3_stmt* q = nullptr;
        bool ok = exec("BEGIN") &&
                  sqlite3_prepare_v2(db_,
                                     "INSERT INTO data (BatchName,FunctionName,ParaSeqNo,ParaValue,ParaType,DataSet) "
                                     "VALUES (?,?,?,?,?,?)",
                                     -1, &q, nullptr) == SQLITE_OK;
        for (std::size_t i = 0; ok && i < rows_.size(); ++i) {
            const Row& r = rows_[i];
            sqlite3_bind_text(q, 1, name.data(), int(name.size()), SQLITE_STATIC);
            sqlite3_bind_text(q, 2, function_.data(), int(function_.size()), SQLITE_STATIC);
            sqlite3_bind_int(q, 3, r.seq);
            sqlite3_bind_text(q, 4, r.value.data(), int(r.value.size()), SQLITE_STATIC);
            sqlite3_bind_text(q, 5, r.type.data(), int(r.type.size()), SQLITE_STATIC);
            if (r.data_set < 0)
                sqlite3_bind_null(q, 6);
            else
                sqlite3_bind_int(q, 6, r.data_set);
            ok = sqlite3_step(q) == SQLITE_DONE && sqlite3_reset(q) == SQLITE_OK;
        }
        sqlite3_finalize(q);
        ok = ok && exec("COMMIT");
        if (!ok)
            exec("ROLLBACK");
        return ok ? ms_since(start) : -1;
    }

    // Reads batch `name` back as a load selects it, the parameter rows and then the curve rows,
    // every number parsed; milliseconds, or -1 when the rows are not the model's.
    double load(const std::string& name)
    {
        const Clock::time_point start = Clock::now();
        std::size_t count = 0;
        double sum = 0;
        sqlite3_stmt* q = nullptr;
        bool ok = sqlite3_prepare_v2(db_,
                                     "SELECT ParaValue FROM data WHERE ParaType='P' AND BatchName=? AND "
                                     "FunctionName=? ORDER BY ParaSeqNo",
                                     -1, &q, nullptr) == SQLITE_OK;
        if (ok) {
            bind_batch(q, name);
            std::vector<std::string> parameters;
            while (sqlite3_step(q) == SQLITE_ROW)
                parameters.push_back(text(q, 0));
            count += parameters.size();
        }
        sqlite3_finalize(q);
        ok = ok && sqlite3_prepare_v2(db_,
                                      "SELECT ParaValue,DataSet,ParaSeqNo FROM data WHERE ParaType='D' AND "
                                      "BatchName=? AND FunctionName=? ORDER BY DataSet,ParaSeqNo",
                                      -1, &q, nullptr) == SQLITE_OK;
        if (ok) {
            bind_batch(q, name);
            while (ok && sqlite3_step(q) == SQLITE_ROW) {
                const char* v = reinterpret_cast<const char*>(sqlite3_column_text(q, 0));
                double value = 0;
                ok = std::from_chars(v, v + sqlite3_column_bytes(q, 0), value).ec == std::errc();
                sum += value + sqlite3_column_int(q, 1) + sqlite3_column_int(q, 2);
                ++count;
            }
        }
        sqlite3_finalize(q);
        benchmark::DoNotOptimize(sum);
        return ok && count == rows_.size() ? ms_since(start) : -1;
    }

private:
    struct Row {
        int seq;
        std::string value;
        std::string type;
        int data_set;  // -1: NULL
    };

    static std::string text(sqlite3_stmt* q, int column)
    {
        return std::string(reinterpret_cast<const char*>(sqlite3_column_text(q, column)),
                           std::size_t(sqlite3_column_bytes(q, column)));
    }
    bool exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
    void bind_batch(sqlite3_stmt* q, const std::string& name)
    {
        sqlite3_bind_text(q, 1, name.data(), int(name.size()), SQLITE_STATIC);
        sqlite3_bind_text(q, 2, function_.data(), int(function_.size()), SQLITE_STATIC);
    }

    sqlite3* db_ = nullptr;
    bool ok_ = false;
    std::string function_;
    std::vector<Row> rows_;
};

struct Setup {
    QTemporaryDir dir;
    FunctionModules modules{&spectrum_module()};
    SharedState state;
    SpectrumHost host{state};
    BatchStorage storage{state, host};
    SilentPrompts silent;

    Setup()
    {
        Database::open(dir.path() + "/Taviro_Dorvik.db");
        set_prompts(&silent);
        set_default_parameters(state);
        state.forms = &host;
        state.modules = &modules;
        state.current_function = FUNC_SPECTRUM;
        SpectrumState& s = state.spectrum_state;
        s.start_wavelength = 330;
        s.stop_wavelength = 1100;
        host.select_function(FUNC_SPECTRUM);
        fill(20);
        for (int b = 0; b < 50; ++b) {
            // 50 other spectrum batches of one to three full-range curves.
            fill(1 + b % 3);
            storage.data_save(QStringLiteral("other%1").arg(b));
        }
        fill(20);
    }
    ~Setup() { set_prompts(nullptr); }

    void fill(int curves)
    {
        SpectrumState& s = state.spectrum_state;
        host.result_window(FUNC_SPECTRUM, true)->clear_form();
        for (int c = 1; c <= curves; ++c) {
            s.curve_state[c] = 1;
            for (int k = 0; k < kGridPoints; ++k)
                state.spectra[c][k] = 0.001 * k + c / 7.0;
        }
        s.curve_count = int16_t(curves);
    }
};

// Ours and SQLite's own, one after the other in every iteration, so both see the same load:
// `ours(i)` timed here, `theirs(i)` timing itself (milliseconds, negative on failure). Prints
// SQLite's time and the ratio; false when SQLite's step failed or nothing ran.
template <class Ours, class Theirs>
bool compare_with_sqlite(benchmark::State& bs, Ours ours, Theirs theirs)
{
    int n = 0;
    double ours_ms = 0;
    double theirs_ms = 0;
    bool ok = true;
    for (auto _ : bs) {
        const Clock::time_point start = Clock::now();
        ours(n);
        ours_ms += ms_since(start);
        bs.PauseTiming();
        const double t = theirs(n);
        ok = ok && t >= 0;
        theirs_ms += t;
        ++n;
        bs.ResumeTiming();
    }
    if (n > 0) {
        bs.counters["sqlite_ms"] = theirs_ms / n;
        bs.counters["ratio"] = ours_ms / theirs_ms;
    }
    return ok && n > 0;
}

void BM_SaveLargestSpectrumBatch(benchmark::State& bs)
{
    Setup setup;
    setup.storage.data_save(QStringLiteral("model"));
    SqliteReference sqlite(Database::path(), setup.dir.path() + "/sqlite.db", QStringLiteral("model"));
    if (!sqlite.ok()) {
        bs.SkipWithError("the copy for SQLite failed");
        return;
    }
    bs.SetLabel("journal_mode=" + program_setting("journal_mode") + " synchronous=" + program_setting("synchronous"));
    auto name = [](int n) { return QStringLiteral("big%1").arg(n); };
    const bool ok = compare_with_sqlite(bs, [&](int n) { setup.storage.data_save(name(n)); },
                                        [&](int n) { return sqlite.save(name(n).toStdString()); });
    if (setup.silent.shown || !ok)
        bs.SkipWithError("a box was shown or a save failed");
    const Recordset rs = open_recordset("SELECT COUNT(*) FROM data WHERE BatchName='big0'");
    bs.counters["rows"] = rs.value(0, 0).toDouble();
    if (rs.value(0, 0).toULongLong() != sqlite.rows())
        bs.SkipWithError("SQLite wrote other rows");
}
BENCHMARK(BM_SaveLargestSpectrumBatch)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_LoadLargestSpectrumBatch(benchmark::State& bs)
{
    Setup setup;
    setup.storage.data_save(QStringLiteral("big"));
    SqliteReference sqlite(Database::path(), setup.dir.path() + "/sqlite.db", QStringLiteral("big"));
    if (!sqlite.ok()) {
        bs.SkipWithError("the copy for SQLite failed");
        return;
    }
    const bool ok = compare_with_sqlite(bs, [&](int) { setup.storage.data_load(QStringLiteral("big")); },
                                        [&](int) { return sqlite.load("big"); });
    if (setup.silent.shown || setup.state.spectrum_state.curve_count != 20 || !ok)
        bs.SkipWithError("the batch did not load");
}
BENCHMARK(BM_LoadLargestSpectrumBatch)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv)
{
    return taviro::run_benchmarks<QApplication>(argc, argv);
}
