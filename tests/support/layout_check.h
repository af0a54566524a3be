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
//   group-box titles and tab texts; a tool bar that hides buttons behind its extension button.
// Qt's own parts inside compound controls (combo boxes, spin boxes, scroll areas, tab and tool
// bars, line edits) are not walked; their captions and tab texts still are.
QStringList layout_faults(QWidget* window);

// layout_faults with each tab of every tab bar chosen in turn, as a click on it does (so frames
// shown by a tab are walked too); the tabs chosen at the start are chosen again at the end.
QStringList layout_faults_on_every_tab(QWidget* window);

// layout_faults_on_every_tab at the window's opening (current) size and then at each of `sizes`
// (an empty size stands for the window's minimum size); each fault names the size it was seen at.
// The window is left at its opening size.
QStringList layout_faults_at_sizes(QWidget* window, const std::vector<QSize>& sizes);

// A window to walk: its name for the messages and how to make it (nullptr: not made here).
struct WindowFactory {
    QString name;
    std::function<QWidget*()> make;
};

// Walks each window made by `factories` at its opening size, at one and a half times that size,
// and at its minimum size where it declares one; `discard` disposes of each window afterwards
// (null: deletes it). Each fault starts with the window's name.
QStringList walk_windows(const std::vector<WindowFactory>& factories,
                         const std::function<void(const QString& name, QWidget* window)>& discard = {});

// Saves a picture of `window` to $TAVIRO_LAYOUT_SHOTS/<name>.png when that variable names a
// folder (for looking at the windows by eye); does nothing otherwise.
void save_window_shot(QWidget* window, const QString& name);

}  // namespace taviro::test
