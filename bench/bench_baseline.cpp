// Baseline save and load through the real SQLite file, against saving it with a new connection
// and a commit for every row.

#include "bench_main.h"
#include "core/settings_store.h"
#include "core/shared_state.h"
#include "core/format.h"

#include "platform/database.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>

namespace {

using namespace taviro;

void fill(SharedState& state)
{
    for (int k = 0; k < kGridPoints; ++k)
        state.spectra[0][k] = 2500000.0 + k * 1234.5678;
}

// One statement on its own connection, committed on its own.
void exec_on_new_connection(const QString& file, const QString& sql, const QVariantList& params)
{
    const QString name = QStringLiteral("bench_row");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        db.open();
        QSqlQuery q(db);
        q.prepare(sql);
        for (const QVariant& v : params)
            q.addBindValue(v);
        q.exec();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// A connection and a commit per statement cost the same for every statement, so the delete and
// the first 79 inserts are timed and scaled to the 792 statements of a full save.
double connection_per_row_save_seconds(const SharedState& state)
{
    constexpr int kTimedRows = 79;
    const QString file = Database::path();
    Database::close();  // every statement opens its own connection
    const auto t0 = std::chrono::steady_clock::now();
    exec_on_new_connection(file, QStringLiteral("DELETE from system WHERE ParaName LIKE 'BL%'"), {});
    for (int k = 0; k < kTimedRows; ++k)
        exec_on_new_connection(file, QStringLiteral("Insert into system (ParaName,ParaValue) values (?,?)"),
                               {QStringLiteral("BL") + QString::number(k).rightJustified(3, u'0'),
                                exact_number_text(state.spectra[0][k])});
    const auto t1 = std::chrono::steady_clock::now();
    Database::open(file);
    return std::chrono::duration<double>(t1 - t0).count() * (kGridPoints + 1) / (kTimedRows + 1);
}

void BM_BaselineSaveLoad(benchmark::State& bench)
{
    QTemporaryDir dir;
    if (!Database::open(dir.filePath(QStringLiteral("Taviro_Dorvik.db")))) {
        bench.SkipWithError("database cannot be opened");
        return;
    }
    auto state = std::make_unique<SharedState>();
    fill(*state);
    save_baseline(*state);  // the file as the program leaves it
    const double per_row = connection_per_row_save_seconds(*state);

    double total = 0;
    double saving = 0;
    for (auto _ : bench) {
        const auto t0 = std::chrono::steady_clock::now();
        const bool saved = save_baseline(*state);
        const auto t1 = std::chrono::steady_clock::now();
        if (!saved || !load_baseline(*state)) {
            bench.SkipWithError("save or load failed");
            break;
        }
        saving += std::chrono::duration<double>(t1 - t0).count();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    bench.counters["save_ms"] = saving / double(bench.iterations()) * 1000;
    const double mean = total / double(bench.iterations());
    bench.counters["save_load_ms"] = mean * 1000;
    bench.counters["connection_per_row_save_ms"] = per_row * 1000;
    bench.counters["ratio"] = per_row / mean;
    Database::close();
}
BENCHMARK(BM_BaselineSaveLoad)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv)
{
    return taviro::run_benchmarks<QCoreApplication>(argc, argv);
}
