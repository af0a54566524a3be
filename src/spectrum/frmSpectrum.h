#pragma once
// The spectrum result window: the scrollable chart with cross-hairs and rubber band, the two
// read-outs, and the track, peak and valley lists under a tab strip.

#include "derivative_graph.h"
#include "spectrum_peaks.h"
#include "spectrum_procs.h"
#include "spectrum_store.h"

#include "core/chart_frame.h"
#include "core/forms.h"

#include "core/report_texts.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QFrame;
class QLabel;
class QPushButton;
class QScrollBar;
class QTabBar;

namespace taviro {

class ChartPicture;
class Grid;
class SpectrumScan;
struct SharedState;

class frmSpectrum : public QWidget, public ResultWindow, public ChartFrameControls, public SpectrumProcs {
    Q_OBJECT
public:
    // Loads the window hidden-in-part: empties the store and draws the empty chart.
    explicit frmSpectrum(SharedState& state, QWidget* parent = nullptr);
    ~frmSpectrum() override;

    // Result-window procedures.
    void zoom_auto() override;
    void zoom_data() override;
    void clear_form() override;
    void init() override;
    void zoom_cursor() override;
    void set_track(bool flag_visible) override;
    void copy_org_data() override;
    void clear_array() override;
    void save_org_data(int16_t datacount) override;
    void load_org_data(int16_t intDataset, int16_t intNum, double dblData) override;
    QWidget* widget() override { return this; }

    // The scan run: Zero and Read start it, the reply dispatcher hands in each point.
    void read() override;
    void read_base_line() override;
    void show_data(double value) override;
    void show_base_line(double value) override;
    void scan_completed() override;
    void instrument_silent() override;
    // Nothing stops a running scan; it stays empty.
    void stop_now() override {}

    // Reports, quick prints and export.
    void print_report() override;
    void report_make(double zoom_factor) override;
    void ExportExcel() override;
    void QuickPrintGraph() override;
    void QuickPrintData() override;
    // The parameter dialog's report boxes; without it the stored report texts head the report.
    std::function<ReportTexts()> report_texts;

    // Peaks and valleys of the screen curve, marked and listed.
    void search_peak() override;
    void search_valley() override;

    // Filters of the active curve (smoothing redraws; a derivative draws its pane).
    void Smooth9Point() override;
    void Smooth17Point() override;
    void Derivate17Point1st() override;
    void Derivate17Point2nd() override;
    void Derivate17Point3rd() override;
    void Derivate17Point4th() override;
    // The derivative pane under the chart: range, layout and labels, curve.
    void DerivateDrawData();
    void DerivateDrawWindow();
    const DerivativePane& derivative_pane() const { return derivative_; }

    // What the scan asks beside the procedures above.
    void draw_empty_chart() override;
    void hide_track() override;

    // What the chart frame does to this window's controls.
    void size_chart_picture() override;
    void layout_scroll_bars() override;
    void reset_value_labels() override;
    void set_value_caption(const QString& caption) override;

    void set_form_visible(bool flag_visible);
    void init_data_area() override;
    // Extends the live plot of the curve being scanned.
    void draw_data() override;

    // Handlers that a click runs; public so the toolbar and tests reach them as the operator would.
    void lblValue_Click(int index);
    void tspData_Click(int tab);  // 1..3
    void list_row_click(int list, int row);  // list 0 track, 1 peak, 2 valley

    const OrgData& org_data() const { return *org_data_; }
    int16_t current_tab = 0;

    QPushButton* cmdQuickPrint[2]{};
    QScrollBar* VScroll1 = nullptr;
    QScrollBar* HScroll1 = nullptr;
    QWidget* picScroll = nullptr;
    ChartPicture* picSpectrum = nullptr;
    QFrame* Frame1[3]{};
    Grid* fgdTrack = nullptr;
    Grid* fgdPeak = nullptr;
    Grid* fgdValley = nullptr;
    QTabBar* tspData = nullptr;
    QLabel* lblValue[2]{};

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build_controls();
    void place_scroll_bars();
    int value_label_height() const;
    int chart_top() const;  // pixels: the strip of read-outs and Quick print buttons lies above
    void place_value_labels();
    QSize minimum_layout_size() const;
    void scrolled();
    void picSpectrum_MouseDown(Qt::MouseButton button, QPointF pos);
    void picSpectrum_MouseMove(QPointF pos);
    void picSpectrum_MouseUp(Qt::MouseButton button, QPointF pos);
    void follow_crosshair(double x, int column);
    // Lists the point at chart column `column`, marked at x; false when the list is full.
    bool add_track_point(double x, int column, double wavelength);
    Grid* list(int index) const;
    void list_marks(Grid* grid, const std::vector<MarkRowTexts>& rows);
    void derivate(bool computed);
    // Redraws after a smoothing, or says why a smoothing of the active curve was refused.
    void smoothed(bool done);

    SharedState& state_;
    std::unique_ptr<OrgData> org_data_;
    DerivativePane derivative_;
    std::unique_ptr<SpectrumScan> scan_;
};

}  // namespace taviro
