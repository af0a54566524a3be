#pragma once
// The layout walker: finds controls that cover one another and captions cut off by their
// control, in any window, so every folder's tests can hold their windows to the same rule.

#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QWidget;

namespace taviro::test {

// Every fault of `window` as it stands (shown first if hidden, pending events run):
// - two visible sibling controls whose rectangles meet;
// - a control reaching outside its parent (a child larger than its parent in either direction is
//   taken as scrolled content and left alone);
// - a caption that does not fit the room its control gives it, measured with the widget's own
//   font: label texts, push-button, check-box and radio-button captions (and their indicators),
//   group-box titles and tab texts; a tool bar that hides buttons behind its extension button;
//   a wrapped label that leaves a caption ending in "=" at a line's end and its value below;
// - a table column (of any QTableView, the program's grids included) whose heading or widest
//   cell text, in the font it is drawn with, is wider than the column's text room, or which ends
//   past the table's viewport, behind a horizontal scroll bar.
// Qt's own parts inside compound controls (combo boxes, spin boxes, scroll areas, tab and tool
// bars, line edits) are not walked; their captions and tab texts still are.
QStringList layout_faults(QWidget* window);

// layout_faults with each tab of every tab bar chosen in turn, as a click on it does, and the tab
// bars on the pages a tab shows in every combination with it; the tabs chosen at the start are
// chosen again at the end.
QStringList layout_faults_on_every_tab(QWidget* window);

// layout_faults_on_every_tab with every option button of each set of exclusive options clicked
// as well, in combination with the tabs (an option that shows another equation, another table
// layout); the options chosen at the start are clicked again at the end.
QStringList layout_faults_in_every_state(QWidget* window);

// The least size a window is meant to be whole at: its minimum size hint where it gives one (a
// window that narrows past it as far as its layout holds), else its minimum size.
QSize least_whole_size(const QWidget* window);

// layout_faults_in_every_state at the window's opening (current) size and then at each of `sizes`
// (an empty size stands for least_whole_size); each fault names the size it was seen at.
// At a size smaller than the opening one a table may scroll its columns sideways. The window is
// left at its opening size. With `shot` and $TAVIRO_LAYOUT_SHOTS set, each state other than the
// first is saved at the opening size as "<shot> <state>.png".
QStringList layout_faults_at_sizes(QWidget* window, const std::vector<QSize>& sizes, const QString& shot = {});

// The mouse's read-outs: the mouse moved along three rows across every control of the
// program's own that follows it (mouse tracking: a chart picture; Qt's buttons, boxes and bars
// are left out), then three points picked with the right button (the lists that track them
// fill), the window walked again in every state, and a left drag across the control's middle;
// each label text shown on the way is judged as layout_faults judges captions. The clicks and
// the drag change what the window shows (tracked points, a rubber-band zoom). With `shot` and
// $TAVIRO_LAYOUT_SHOTS set, the window with its tracked points is saved as "<shot> tracked.png".
QStringList readout_faults(QWidget* window, const QString& shot = {});

// A window to walk: its name for the messages and how to make it (nullptr: not made here).
struct WindowFactory {
    QString name;
    std::function<QWidget*()> make;
};

// Walks each window made by `factories` at its opening size, at one and a half times that size,
// and at its least_whole_size where it declares one, in every state of its tabs and options, then
// its mouse read-outs at the opening size; `discard` disposes of each window afterwards (null:
// deletes it). Each fault starts with the window's name.
QStringList walk_windows(const std::vector<WindowFactory>& factories,
                         const std::function<void(const QString& name, QWidget* window)>& discard = {});

// Saves a picture of `window` to $TAVIRO_LAYOUT_SHOTS/<name>.png when that variable names a
// folder (for looking at the windows by eye); does nothing otherwise.
void save_window_shot(QWidget* window, const QString& name);

}  // namespace taviro::test
