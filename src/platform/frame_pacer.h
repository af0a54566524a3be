#pragma once
// Paces widgets' paints to the display's frame: a stream of changes paints once a frame.

#include <QRect>

class QLabel;
class QString;
class QWidget;

namespace taviro {

// About 60 paints a second; a scan changes the chart and the status panels every millisecond.
constexpr int kFrameMs = 16;
// A read-out number changing faster than 20 times a second cannot be read.
constexpr int kReadoutMs = 50;

// These take the place of update(): a paced widget is never kept from painting. Whenever Qt
// paints it (a box closing over it, its window repainting) it shows its current state; what the
// pacer defers is only the paint the change itself asks for.

// Asks for a paint of the whole of `widget`. After a quiet frame it paints as usual; changes that
// follow within the frame paint when the frame ends, when each window paints at once all that
// changed in it.
void pace_paint(QWidget* widget);
// Asks for a paint of `rect` (widget coordinates) of `widget`: after a quiet frame at once, else
// with the frame's paint, which then paints only the rectangles asked for (a live plot's new
// columns, not the whole chart). `unsettled` changed too but the next change may draw on it again
// (a plot's newest columns): it paints when the stream stops or with the frame after a change that
// settles it. No two frames of a stream then paint the same pixels: repainting pixels just sent to
// the display waits for the display to take them.
void pace_update(QWidget* widget, const QRect& rect, const QRect& unsettled = QRect());
// Sets the text of a read-out (a number that follows the mouse or the scan). The label takes the
// text at once; its paint comes at most once every kReadoutMs, with a frame's paint, and the last
// text always paints.
void pace_readout(QLabel* label, const QString& text);
// Whether a paint asked for `widget` still waits for its frame or its read-out time.
bool paint_held(const QWidget* widget);

}  // namespace taviro
