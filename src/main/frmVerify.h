#pragma once
// frmVerify, "Verify Bandwidth": measures the spectral bandwidth on the 656 nm line, plots the
// 79-point profile as it arrives and shows the full width at half maximum under the chart.

#include "core/forms.h"
#include "verify_calc.h"

#include <QWidget>
#include <memory>

namespace taviro {

class CanvasSurface;
struct SharedState;

// The picture box: paints the chart canvas as it stands.
class VerifyPicture : public QWidget {
    Q_OBJECT
public:
    explicit VerifyPicture(QWidget* parent = nullptr);
    ~VerifyPicture() override;
    CanvasSurface& canvas() { return *canvas_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::unique_ptr<CanvasSurface> canvas_;
};

class frmVerify : public QWidget, public ResultWindow {
    Q_OBJECT
public:
    // Loads the window: only Read enabled, the chart framed and empty, picVerify hidden
    // (set_form_visible(true) shows it).
    explicit frmVerify(SharedState& state, QWidget* parent = nullptr);
    // Unloading sends the instrument back to the wavelength it had when the window loaded.
    ~frmVerify() override;

    void set_form_visible(bool flag_visible);
    // One run: 79 points streamed by the instrument.
    void read_656();
    void init_verify();
    void draw_data(int now_num);
    void show_bandwidth();

    // ResultWindow: the toolbar's Read and the dispatcher's bandwidth points.
    void read() override { read_656(); }
    void show_data(double SampleData) override;
    void instrument_silent() override;
    QWidget* widget() override { return this; }

    double saved_wavelength() const { return saved_wavelength_; }
    const VerifyRawPoints& raw_points() const { return raw_points_; }
    const BandwidthResult& last_result() const { return result_; }
    CanvasSurface& canvas();

    VerifyPicture* picVerify = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Form_Unload();

    SharedState& state_;
    double saved_wavelength_ = 0;
    double run_start_wavelength_ = 0;  // target_wavelength when the run started
    VerifyRawPoints raw_points_{};
    BandwidthResult result_;
    bool unloaded_ = false;
};

}  // namespace taviro
