// frmReport, the report preview window.
#include "frmReport.h"

#include "core/forms.h"
#include "core/main_form.h"
#include "core/shared_state.h"
#include "platform/preview_surface.h"
#include "platform/window_units.h"
#include "preview_calc.h"
#include "report/logging.h"

#include <QAction>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QToolBar>

namespace taviro {

namespace {

// picReport: replays the part of the drawing that is exposed.
class PictureBox : public QWidget {
public:
    PictureBox(PreviewSurface& surface, QWidget* parent) : QWidget(parent), surface_(surface)
    {
        // Qt no longer clears the background before painting, so paintEvent has to cover the whole
        // exposed area itself.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter p(this);
        // Filled before the painter is scaled, because the event's rectangle is in pixels.
        p.fillRect(event->rect(), Qt::white);
        const double scale = pixels_per_twip(this);
        p.scale(scale, scale);
        // The surface draws in twips, so the exposed pixels are divided by the scale: at 15 twips
        // to the pixel, a strip 40 pixels wide asks for 600 twips.
        const QRectF exposed(event->rect().x() / scale, event->rect().y() / scale,
                             event->rect().width() / scale, event->rect().height() / scale);
        surface_.play(p, exposed);
    }

private:
    PreviewSurface& surface_;
};

// Becomes null by itself when the window is deleted, whether by closing, by its parent or by
// close_report_preview, so the next opening creates a new one.
QPointer<frmReport> g_preview;

}  // namespace

frmReport::frmReport(float* preview_zoom, ReportMake report_make, QWidget* parent)
    : QWidget(parent, Qt::Window),
      preview_zoom_(preview_zoom),
      report_make_(std::move(report_make)),
      surface_(std::make_unique<PreviewSurface>())
{
    setWindowTitle(QStringLiteral("Report"));
    // Qt holds back the resize event of a window not yet shown, so Form_Resize does not run while
    // the toolbar and the scroll bar are still null.
    resize(640, 560);
    Toolbar1 = new QToolBar(this);
    const struct {
        const char* key;
        const char* tip;
    } buttons[] = {{"Zoom in", "Zoom in data"}, {"Zoom out", "Zoom out data"}, {nullptr, nullptr},
                   {"PageDn", "Page down"}, {"PageUp", "Page up"}};
    for (const auto& b : buttons) {
        if (!b.key) {
            Toolbar1->addSeparator();
            continue;
        }
        const QString key = QString::fromLatin1(b.key);
        QAction* action = Toolbar1->addAction(key);
        action->setObjectName(key);
        action->setToolTip(QString::fromLatin1(b.tip));
        // The key is captured by value because the loop's string is gone by the time the button is
        // clicked.
        connect(action, &QAction::triggered, this, [this, key] { Toolbar1_ButtonClick(key); });
    }
    PicScroll = new QWidget(this);
    PicScroll->setAutoFillBackground(true);
    PicScroll->setBackgroundRole(QPalette::Dark);
    picReport = new PictureBox(*surface_, PicScroll);
    HScroll1 = new QScrollBar(Qt::Horizontal, this);
    connect(HScroll1, &QScrollBar::valueChanged, this, [this](int v) { HScroll1_Change(v); });

    // Until report_make sizes it: 5700 twips square.
    surface_->set_size(5700, 5700);
    picReport->move(0, 0);
    // Comes last because it uses the toolbar, the viewport, the picture and the scroll bar.
    Form_Resize();
}

// Defined here because the header only declares PreviewSurface, and deleting it through unique_ptr
// needs the full class.
frmReport::~frmReport() = default;

PreviewSurface& frmReport::surface()
{
    return *surface_;
}

void frmReport::begin_drawing()
{
    // Moved directly as well, since a scroll bar already at 0 sends no valueChanged and the bar
    // never touches the vertical position.
    picReport->move(0, 0);
    HScroll1->setValue(0);
}

void frmReport::sync_picture_size()
{
    picReport->resize(twips_to_px(picReport, surface_->width()), twips_to_px(picReport, surface_->height()));
}

void frmReport::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
}

// Fits the picture to the drawing's size and lays out the toolbar, the viewport and the scroll
// bar; it must run after every drawing that may have changed the size, not only when the window is
// resized.
void frmReport::Form_Resize()
{
    if (isMinimized() || (parentWidget() && parentWidget()->window()->isMinimized()))
        return;
    // The picture's size comes first because the scroll range and the bar's visibility below
    // depend on it.
    sync_picture_size();
    const int bar_height = Toolbar1->sizeHint().height();
    const int scroll_height = HScroll1->sizeHint().height();
    Toolbar1->setGeometry(0, 0, width(), bar_height);
    PicScroll->setGeometry(0, bar_height, width(), std::max(0, height() - scroll_height - bar_height));
    HScroll1->setGeometry(0, bar_height + PicScroll->height(), PicScroll->width(), scroll_height);
    // Lowering the maximum below the current value makes the bar reduce the value, and
    // HScroll1_Change then moves the picture. With a viewport of 600, a picture shrinking from 900
    // to 500 takes the maximum from 300 to 0 and brings the left edge back into view.
    HScroll1->setMaximum(int(preview_hscroll_max(picReport->width(), PicScroll->width())));
    HScroll1->setPageStep(PicScroll->width());
    HScroll1->setVisible(preview_hscroll_visible(picReport->width(), PicScroll->width()));
    // The drawing may have changed while its size did not, in which case the resize alone would
    // repaint nothing.
    picReport->update();
}

void frmReport::HScroll1_Change(int value)
{
    picReport->move(-value, picReport->y());
}

void frmReport::Toolbar1_ButtonClick(const QString& key)
{
    // Errors in a step are passed over.
    try {
        if (key == QLatin1String("Zoom in") || key == QLatin1String("Zoom out")) {
            *preview_zoom_ = key == QLatin1String("Zoom in") ? preview_zoom_in(*preview_zoom_)
                                                             : preview_zoom_out(*preview_zoom_);
            // Caught separately so that a failed redraw still reaches Form_Resize below. The new
            // zoom is already stored and stays.
            try {
                if (report_make_)
                    report_make_(*preview_zoom_);
            } catch (...) {
                log_caught(lcReport(), "Redrawing the preview at the new zoom");
            }
            Form_Resize();
        } else if (key == QLatin1String("PageDn")) {
            picReport->move(picReport->x(), int(preview_page_down(picReport->y(), PicScroll->height(),
                                                                  picReport->height())));
        } else if (key == QLatin1String("PageUp")) {
            picReport->move(picReport->x(), int(preview_page_up(picReport->y(), PicScroll->height())));
        }
    } catch (...) {
        log_caught(lcReport(), QStringLiteral("Preview toolbar button \"%1\"").arg(key));
    }
}

int frmReport::picture_top() const
{
    return picReport->y();
}

int frmReport::picture_left() const
{
    return picReport->x();
}

int frmReport::picture_height() const
{
    return picReport->height();
}

int frmReport::viewport_height() const
{
    return PicScroll->height();
}

frmReport& open_report_preview(SharedState& state)
{
    if (!g_preview) {
        QWidget* owner = state.main_form ? state.main_form->widget() : nullptr;
        SharedState* s = &state;
        // The window keeps pointers to the state and its zoom, so `state` must outlive it.
        g_preview = new frmReport(
            &state.preview_zoom,
            [s](float zoom) {
                if (!s->forms)
                    return;
                // The function is looked up at each zoom click, so the redraw follows the function
                // current then, not the one that opened the preview.
                if (ResultWindow* window = s->forms->result_window(s->current_function, false))
                    window->report_make(zoom);
            },
            owner);
        g_preview->setAttribute(Qt::WA_DeleteOnClose);
        // Opens over the main window rather than wherever the desktop puts a new window.
        if (owner)
            g_preview->move(owner->frameGeometry().center() - g_preview->rect().center());
    }
    // Also done for a window already open, so a new drawing does not start at the old scroll
    // position.
    g_preview->begin_drawing();
    g_preview->show();
    return *g_preview;
}

void draw_report_preview(SharedState& state, const std::function<void(DrawingSurface&)>& draw)
{
    frmReport& preview = open_report_preview(state);
    draw(preview.surface());
    // The layout waits until `draw` has set the picture's size. If `draw` throws, this is skipped
    // and the exception goes to the caller.
    preview.Form_Resize();
}

frmReport* report_preview_window()
{
    return g_preview.data();
}

void close_report_preview()
{
    // Deletes the window at once instead of waiting for the event loop, and the pointer is null
    // afterwards.
    if (g_preview)
        delete g_preview.data();
}

}  // namespace taviro
