// frmVerify, "Verify Bandwidth": the live profile around 656 nm and its half-height width.
#include "frmVerify.h"

#include "system_calc.h"

#include "core/chart_frame.h"
#include "core/codes.h"
#include "core/format.h"
#include "core/link_helpers.h"
#include "core/shared_state.h"
#include "link/protocol.h"
#include "platform/canvas_surface.h"
#include "platform/window_units.h"

#include <QCloseEvent>
#include <QMdiSubWindow>
#include <QPainter>
#include <cmath>

namespace taviro {

namespace {


// The canvas never shrinks below this, so the result lines under the plot always fit.
constexpr int kMinCanvasWidth = 380;
constexpr int kMinCanvasHeight = 400;

}  // namespace

VerifyPicture::VerifyPicture(QWidget* parent)
    : QWidget(parent), canvas_(std::make_unique<CanvasSurface>(kMinCanvasWidth, kMinCanvasHeight))
{
    setObjectName(QStringLiteral("picVerify"));
}

VerifyPicture::~VerifyPicture() = default;

void VerifyPicture::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.drawImage(0, 0, canvas_->image());
}

void VerifyPicture::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int w = std::max(width(), canvas_->width());
    const int h = std::max(height(), canvas_->height());
    if (w == canvas_->width() && h == canvas_->height())
        return;
    // Growing keeps what is drawn, as a picture box with its own redraw memory does.
    const QImage old = canvas_->image();
    canvas_->resize(w, h);
    QPainter(&canvas_->image()).drawImage(0, 0, old);
}

frmVerify::frmVerify(SharedState& state, QWidget* parent) : QWidget(parent), state_(state)
{
    setObjectName(QStringLiteral("frmVerify"));
    picVerify = new VerifyPicture(this);
    resize(800, 460);

    if (state_.main_form)
        state_.main_form->toolbar_enable_end_of_run();
    saved_wavelength_ = state_.target_wavelength;
    set_form_visible(false);
    picVerify->setGeometry(twips_to_px(this, 75), twips_to_px(this, 300), twips_to_px(this, 5700), twips_to_px(this, 5700));
    setWindowTitle(QStringLiteral("Verify Bandwidth"));
    set_verify_defaults(state_);
    init_verify();
    draw_chart_frame(state_, canvas(), nullptr);
}

frmVerify::~frmVerify()
{
    // Once the main window is gone there is no link left to send anything on.
    if (!unloaded_ && state_.main_form)
        Form_Unload();
}

CanvasSurface& frmVerify::canvas()
{
    return picVerify->canvas();
}

void frmVerify::set_form_visible(bool flag_visible)
{
    picVerify->setVisible(flag_visible);
}

void frmVerify::init_verify()
{
    taviro::init_verify(state_);
}

void frmVerify::read_656()
{
    MainForm* form = state_.main_form;
    if (form) {
        form->toolbar_disable_function();
        form->set_status_bar_enabled(false);
    }
    run_start_wavelength_ = state_.target_wavelength;
    set_verify_defaults(state_);
    init_verify();
    raw_points_.fill(0.0);
    result_ = {};
    draw_chart_frame(state_, canvas(), nullptr);
    picVerify->update();
    restart_link(state_);
    if (form)
        form->send_message(CMD_MEASURE_BANDWIDTH);
}

void frmVerify::show_data(double SampleData)
{
    VerifyState& v = state_.verify_state;
    // The run ends with the 79th point; anything after it is not part of the profile.
    if (v.point_index >= kVerifyPoints)
        return;
    const int p = store_verify_point(state_, raw_points_, SampleData);
    draw_data(p);
    v.point_index = static_cast<int16_t>(p + 1);
    picVerify->update();
    MainForm* form = state_.main_form;
    if (form) {
        form->set_panel_text(1, verify_offset_text(p));
        form->set_panel_text(2, verify_intensity_text(v.point_volts[p]));
    }
    if (v.point_index < kVerifyPoints)
        return;
    show_bandwidth();
    // The instrument stands beyond the line now; the target stays the wavelength before the run.
    set_target_wavelength(state_, run_start_wavelength_);
    if (form) {
        form->toolbar_enable_end_of_run();
        form->set_panel_text(6, QStringLiteral("OK..."));
    }
    if (state_.forms)
        state_.forms->hide_wait_window();
}

// A run cut short before its last point: its points are placed by their count, so after a lost
// one they would stand shifted on the chart. None of them stays.
void frmVerify::instrument_silent()
{
    if (state_.verify_state.point_index >= kVerifyPoints)
        return;
    raw_points_.fill(0.0);
    result_ = {};
    init_verify();
    draw_chart_frame(state_, canvas(), nullptr);
    picVerify->update();
}

void frmVerify::draw_data(int)
{
    draw_verify_curve(state_, canvas());
}

void frmVerify::show_bandwidth()
{
    result_ = compute_bandwidth(raw_points_);
    draw_bandwidth(result_, canvas());
    picVerify->update();
}

void frmVerify::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const QWidget* main = state_.main_form ? state_.main_form->widget() : nullptr;
    if (isMinimized() || (window() && window()->isMinimized()) || (main && main->isMinimized()))
        return;
    picVerify->setGeometry(twips_to_px(this, 75), twips_to_px(this, 300), std::max(0, width() / 2 - twips_to_px(this, 150)),
                           std::max(0, height() - twips_to_px(this, 300)));
}

void frmVerify::Form_Unload()
{
    unloaded_ = true;
    run_to_previous_position(state_, saved_wavelength_);
    if (MainForm* form = state_.main_form) {
        form->toolbar_enable_function();
        form->enable_menus();
        form->set_status_bar_enabled(true);
    }
}

void frmVerify::closeEvent(QCloseEvent* event)
{
    if (!unloaded_)
        Form_Unload();
    event->accept();
    // Closing unloads the window (with its frame in the MDI area).
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        frame->deleteLater();
    else
        deleteLater();
}

}  // namespace taviro
