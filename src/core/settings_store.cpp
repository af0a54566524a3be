// load_settings, load_baseline, save_baseline, save_comport.

#include "settings_store.h"

#include "database_access.h"
#include "database_failure.h"
#include "defaults.h"
#include "format.h"
#include "shared_state.h"


#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <algorithm>
#include <array>
#include <vector>

namespace taviro {

namespace {

constexpr double kFallbackWavelength = 500.0;  // nm

void show_panel6(SharedState& state, const QString& text)
{
    if (state.main_form)
        state.main_form->show_panel_text_now(6, text);
}

// Commits when every step so far went well; otherwise (or when the commit fails) rolls back and
// shows the error as `task`'s, or hands it to `untold` when the caller tells it later.
bool commit_or_report(SqlTransaction& transaction, SqlResult r, DatabaseTask task, SqlResult* untold = nullptr)
{
    if (r)
        r = transaction.commit();
    if (!r) {
        transaction.rollback();
        if (untold)
            *untold = r;
        else
            tell_database_failure(task, r);
        return false;
    }
    return true;
}

QString baseline_name(int k)
{
    return QStringLiteral("BL") + QString::number(k).rightJustified(3, u'0');
}

// Point index of a row name "BL" + three digits, or -1.
int baseline_index(const QString& name)
{
    if (name.size() != 5 || !name.startsWith(QLatin1String("BL")))
        return -1;
    int k = 0;
    for (int i = 2; i < 5; ++i) {
        if (!name[i].isDigit() || name[i].unicode() > 127)
            return -1;
        k = k * 10 + name[i].digitValue();
    }
    return k < kGridPoints ? k : -1;
}

// Busy pointer for the length of a save.
class BusyCursor {
public:
    BusyCursor()
    {
        active_ = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
        if (active_)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~BusyCursor()
    {
        if (active_)
            QGuiApplication::restoreOverrideCursor();
    }

private:
    bool active_ = false;
};

}  // namespace

void load_settings(SharedState& state)
{
    Recordset rs = open_recordset(
        QStringLiteral("SELECT ParaValue,ParaName FROM system where ParaName NOT like 'BL%'"));
    bool have_default_wl = false;
    if (!rs.ok()) {
        tell_database_failure(DatabaseTask::Load, rs.result());
    } else {
        for (; !rs.eof(); rs.move_next()) {
            const QString name = rs.text(1);
            const QString value = rs.text(0);
            // Names compare exactly: a row that differs in letter case is not ours.
            if (name == QLatin1String("Default WL")) {
                have_default_wl = true;
                double wl = 0;
                if (parse_number(value, &wl) && wl >= 330 && wl <= 1100) {
                    state.default_wavelength = wl;
                } else {
                    state.default_wavelength = kFallbackWavelength;
                    exec_sql(QStringLiteral("update system set ParaValue=? where ParaName=?"),
                             {QStringLiteral("500"), QStringLiteral("Default WL")});
                }
            } else if (name == QLatin1String("Corporation Name")) {
                state.corporation_name = value;
            } else if (name == QLatin1String("Product Name")) {
                state.product_name = value;
            } else if (name == QLatin1String("Software Name")) {
                state.software_name = value;
            } else if (name == QLatin1String("ComPort")) {
                double port = 0;
                const bool number = parse_number(value, &port);
                const int32_t whole = number ? round_to_long(port) : 0;
                state.com_port = int16_t(whole >= 1 && whole <= 4 ? whole : 1);
            }
        }
    }
    if (!have_default_wl) {
        // Without the row the instrument would be sent to 0 nm at the end of start-up.
        state.default_wavelength = kFallbackWavelength;
        if (rs.ok())
            exec_sql(QStringLiteral("Insert into system (ParaName,ParaValue) values (?,?)"),
                     {QStringLiteral("Default WL"), QStringLiteral("500")});
    }

    load_baseline(state);

    set_target_wavelength(state, state.default_wavelength);
    state.link_ready = true;
    state.ready_query_count = 0;

    state.lambda_window_measure_mode = 0;
    state.lambda_window_digits = false;
    state.pending_zero = {};
    state.lambda_window_factor = 1.0f;

    // The records' built-in values also leave the screen curve empty and every curve hidden.
    set_default_parameters(state);

    // The stored curves start empty; row 0 is the baseline.
    for (int row = 1; row <= 20; ++row)
        state.spectra[row].fill(0);
}

bool load_baseline(SharedState& state)
{
    Recordset rs = open_recordset(QStringLiteral(
        "SELECT ParaValue,ParaName FROM system where ParaName like 'BL%' order by paraname"));
    if (!rs.ok()) {
        tell_database_failure(DatabaseTask::Load, rs.result());
        state.baseline_missing = true;
        return false;
    }
    // Points go by their row names; a gap or an unreadable value means no usable baseline,
    // and the start-up scans a new one.
    std::array<double, kGridPoints> points{};
    std::array<bool, kGridPoints> present{};
    int found = 0;
    for (; !rs.eof(); rs.move_next()) {
        const int k = baseline_index(rs.text(1));
        if (k < 0 || present[k])
            continue;
        double v = 0;
        if (!parse_number(rs.text(0), &v))
            continue;
        points[k] = v;
        present[k] = true;
        ++found;
    }
    if (found < kGridPoints) {
        state.baseline_missing = true;
        return false;
    }
    state.spectra[0] = points;
    state.reference_signal = points;
    state.baseline_missing = false;
    return true;
}

bool save_baseline(SharedState& state, SqlResult* untold)
{
    show_panel6(state, QStringLiteral("Saving baseline..."));
    BusyCursor busy;

    SqlTransaction transaction;
    SqlResult r = transaction.begin_result();
    if (r)
        r = exec_sql(QStringLiteral("DELETE from system WHERE ParaName LIKE 'BL%'"));
    constexpr int kBlock = 79;  // rows per progress step: ten steps of 10 %
    for (int first = 0; r && first < kGridPoints; first += kBlock) {
        const int last = std::min(first + kBlock, kGridPoints);
        std::vector<QVariantList> rows;
        rows.reserve(kBlock);
        for (int k = first; k < last; ++k)
            rows.push_back({baseline_name(k), exact_number_text(state.spectra[0][k])});
        r = exec_sql_rows(QStringLiteral("Insert into system (ParaName,ParaValue) values (?,?)"), rows);
        if (r && last - first == kBlock)
            show_panel6(state, QStringLiteral("Saving baseline %1% done...").arg(10 * (last / kBlock)));
    }
    if (!commit_or_report(transaction, r, DatabaseTask::StoreBaseline, untold))
        return false;
    state.baseline_missing = false;
    show_panel6(state, QStringLiteral("Baseline saved..."));
    return true;
}

bool save_comport(SharedState& state)
{
    SqlTransaction transaction;
    SqlResult r = transaction.begin_result();
    if (r)
        r = exec_sql(QStringLiteral("DELETE from system WHERE ParaName =?"), {QStringLiteral("ComPort")});
    if (r)
        r = exec_sql(QStringLiteral("Insert into system (ParaName,ParaValue) values (?,?)"),
                     {QStringLiteral("ComPort"), QString::number(state.com_port)});
    return commit_or_report(transaction, r, DatabaseTask::RememberPort);
}

}  // namespace taviro
