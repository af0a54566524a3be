#pragma once
// Paces widgets' paints to the display's frame: a stream of changes paints once a frame.

#include <QRect>

class QWidget;

namespace taviro {

// About 60 paints a second; a scan changes the chart and the status panels every millisecond.
constexpr int kFrameMs = 16;
// A read-out number changing faster than 20 times a second cannot be read.
constexpr int kReadoutMs = 50;

// Call before a change of what `widget` shows. After a quiet frame a change paints as usual;
// changes that follow within the frame hold the widget's updates until the frame ends, when each
// window paints its held widgets at once, with all that changed.
void pace_paint(QWidget* widget);
// Asks for a paint of `rect` (widget coordinates) of `widget`, in place of update(rect): after a
// quiet frame at once, else with the frame's paint, which then paints only the rectangles asked
// for (a live plot's new columns, not the whole chart). `unsettled` changed too but the next
// change may draw on it again (a plot's newest columns): it paints when the stream stops or with
// the frame after a change that settles it. No two frames of a stream then paint the same
// pixels: repainting pixels just sent to the display waits for the display to take them.
void pace_update(QWidget* widget, const QRect& rect, const QRect& unsettled = QRect());
// Call before a change of a read-out's text (a number that follows the scan): the text paints at
// most once every kReadoutMs, with a frame's paint; the last change always paints.
void pace_readout(QWidget* widget);
// Lets the held changes of `widget` paint now, for a text that must show before the event loop
// runs again (repaint() paints nothing while the widget is held).
void release_paint(QWidget* widget);
// Whether `widget`'s updates, or rectangles of it, are held until the frame ends.
bool paint_held(const QWidget* widget);

}  // namespace taviro
