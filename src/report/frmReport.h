#pragma once
// frmReport, the report preview window: the report's pages stacked on one picture, zoomed
// 0.25..1.0 and scrolled page by page and sideways.

#include <QWidget>
#include <functional>

class QScrollBar;
class QToolBar;

namespace taviro {

class DrawingSurface;
class PreviewSurface;
struct SharedState;

class frmReport : public QWidget {
    Q_OBJECT
public:
    // Redraws the active window's report at a zoom (its report_make).
    using ReportMake = std::function<void(float zoom)>;

    // `preview_zoom` is the shared state's; not owned.
    frmReport(float* preview_zoom, ReportMake report_make, QWidget* parent = nullptr);
    ~frmReport() override;

    // picReport's drawing, in twips; report_make draws on it.
    PreviewSurface& surface();
    // Puts the picture back at the top left for a new drawing.
    void begin_drawing();

    void Form_Resize();
    // "Zoom in", "Zoom out", "PageDn", "PageUp"; another key does nothing.
    void Toolbar1_ButtonClick(const QString& key);
    void HScroll1_Change(int value);

    // Picture position relative to the viewport, in pixels (0 or negative once scrolled).
    int picture_top() const;
    int picture_left() const;
    int picture_height() const;
    int viewport_height() const;

    QToolBar* Toolbar1 = nullptr;
    QWidget* PicScroll = nullptr;
    QWidget* picReport = nullptr;
    QScrollBar* HScroll1 = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void sync_picture_size();

    float* preview_zoom_;
    ReportMake report_make_;
    std::unique_ptr<PreviewSurface> surface_;
};

// The one preview window: created hidden on first use (parented to the main window when there is
// one), shown modeless, its picture cleared to the top left; redraws call the active function's
// result window's report_make.
frmReport& open_report_preview(SharedState& state);
// report_make's shell: opens the preview, lets `draw` draw the report on its picture, lays the
// window out for the drawn pages.
void draw_report_preview(SharedState& state, const std::function<void(DrawingSurface&)>& draw);
// The preview window when it is open, else nullptr.
frmReport* report_preview_window();
// Closes it (the main window's unload on a function change).
void close_report_preview();

}  // namespace taviro
