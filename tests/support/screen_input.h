#pragma once
// An operator's mouse and keyboard on a window shown on the X server: the window is made active
// first, clicks go where the pointer is, keys to the widget that has the focus, and a list box's
// entries are picked from its open pop-up. Focus moves as Qt moves it for real input.

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QWidget>

namespace taviro::test {

// Generous: a loaded machine may take long to map a window; the waits end as soon as it holds.
constexpr int kScreenWaitMs = 10000;

inline bool on_x_server()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// Shows the window and waits until the X server has given it the focus. (A dialog counts as
// active for QTest::qWaitForWindowActive while its owner is, so the wait asks for the window itself.)
inline bool show_active(QWidget* window)
{
    window->show();
    window->raise();
    window->activateWindow();
    return QTest::qWaitFor([window] {
        return window->isActiveWindow() && QGuiApplication::focusWindow() == window->windowHandle();
    }, kScreenWaitMs);
}

// A left click in the middle of `w`, or at `at`.
inline void click(QWidget* w, QPoint at = {})
{
    QTest::mouseClick(w, Qt::LeftButton, {}, at.isNull() ? w->rect().center() : at);
}

// A click that the window has handled by the time the next key comes, as between two real input
// events: what the click left to be done once it was handled (posted events) has run.
inline void click_and_settle(QWidget* w, QPoint at = {})
{
    click(w, at);
    QCoreApplication::processEvents();
}

// Keys go to the widget with the focus, as the keyboard's do.
inline void type_keys(const QString& text)
{
    QTest::keyClicks(QApplication::focusWidget(), text);
}

inline void press_key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
}

// Clicks into a text box (an editable list box's: its line edit), selects it all and types `text`.
inline void type_into(QWidget* box, const QString& text)
{
    click(box);
    press_key(Qt::Key_A, Qt::ControlModifier);
    type_keys(text);
}

// Opens the list with a click on the box's arrow; true once the pop-up is shown.
inline bool open_list(QComboBox* box)
{
    QStyleOptionComboBox opt;
    opt.initFrom(box);
    opt.editable = box->isEditable();
    opt.subControls = QStyle::SC_All;
    const QRect arrow = box->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxArrow, box);
    click(box, arrow.center());
    return QTest::qWaitFor([box] { return box->view()->isVisible(); }, kScreenWaitMs) &&
           QTest::qWaitForWindowExposed(box->view()->window(), kScreenWaitMs);
}

// Moves the pointer onto entry `row` of the open list and clicks it; true once the list closed.
// A list opened by a click takes a click on an entry only once the pointer has moved away from
// where the list was opened: the move is delivered as the clicks are, so it is handled first.
inline bool click_entry(QComboBox* box, int row)
{
    QAbstractItemView* view = box->view();
    QWidget* viewport = view->viewport();
    const QPoint at = view->visualRect(box->model()->index(row, box->modelColumn())).center();
    QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    click(viewport, at);
    return QTest::qWaitFor([view] { return !view->isVisible(); }, kScreenWaitMs);
}

// Walks the open list's highlight to entry `row` with the arrow keys and takes it with Enter;
// true once the list closed.
inline bool key_to_entry(QComboBox* box, int row)
{
    QAbstractItemView* view = box->view();
    for (int guard = 0; view->currentIndex().row() != row && guard < box->count(); ++guard)
        press_key(view->currentIndex().row() < row ? Qt::Key_Down : Qt::Key_Up);
    press_key(Qt::Key_Return);
    return QTest::qWaitFor([view] { return !view->isVisible(); }, kScreenWaitMs);
}

// The menus from `menu` down to the one that holds `item`, outermost first; empty when none does.
inline QList<QMenu*> menus_to(QMenu* menu, QAction* item)
{
    if (menu->actions().contains(item))
        return {menu};
    for (QAction* a : menu->actions()) {
        if (QMenu* sub = a->menu(); sub && sub != menu) {
            const QList<QMenu*> below = menus_to(sub, item);
            if (!below.isEmpty())
                return QList<QMenu*>{menu} + below;
        }
    }
    return {};
}

// Picks `item` as the operator does: a click on its menu's title in the menu bar, on each
// submenu's entry as it drops down, then on the item. The item's handler runs before this
// returns. False when no menu of the bar holds the item or a menu did not drop down.
inline bool pick_menu_item(QMenuBar* bar, QAction* item)
{
    for (QAction* title : bar->actions()) {
        const QList<QMenu*> path = title->menu() ? menus_to(title->menu(), item) : QList<QMenu*>{};
        if (path.isEmpty())
            continue;
        click(bar, bar->actionGeometry(title).center());
        for (qsizetype i = 0; i < path.size(); ++i) {
            QMenu* menu = path[i];
            if (!QTest::qWaitFor([menu] { return menu->isVisible(); }, kScreenWaitMs))
                return false;
            QAction* next = i + 1 < path.size() ? path[i + 1]->menuAction() : item;
            click(menu, menu->actionGeometry(next).center());
        }
        return true;
    }
    return false;
}

}  // namespace taviro::test
