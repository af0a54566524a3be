#pragma once
// The scaffolding the parameter dialogs share: three pages under a tab bar, the button row along
// the bottom, the report page's boxes, and the rules for a box gaining and leaving the focus.

#include <QDialog>
#include <QList>
#include <QString>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>

class QCheckBox;
class QComboBox;
class QEvent;
class QFrame;
class QGridLayout;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QObject;
class QPushButton;
class QTabBar;
class QWidget;

namespace taviro {

using DialogPages = std::array<QFrame*, 3>;

// The controls every parameter dialog has; the prints, the reports and the batch storage read them.
class ParameterDialog : public QDialog {
public:
    using QDialog::QDialog;

    QTabBar* tsp1 = nullptr;
    DialogPages Frame1{};
    std::array<QLabel*, 5> lblReport{};
    std::array<QLineEdit*, 4> txtReport{};
    QPushButton* cmdClear = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;
};

// The window flags and the 8-point font that the dialogs placed in twips assume.
void fixed_dialog_look(QDialog* dialog);

// The tab bar over the dialog's three pages, and the pages (frameless, children of the dialog).
QTabBar* make_pages(QWidget* dialog, std::initializer_list<const char*> captions, DialogPages& pages);

// Shows page 0 only.
void show_first_page(const DialogPages& pages, int16_t& shown);

// Shows page `index` in place of the shown one; an index off the pages or the shown one does nothing.
void switch_page(const DialogPages& pages, int16_t& shown, int index);

// Where the pages start: 400 twips below the tab area's top, or there but never over the tab bar
// however tall the style draws it.
enum class PagesTop { Fixed, BelowTabBar };

// Places the tab bar 100 twips in from the dialog's top left, and the pages inside its area, which
// ends 1100 twips above the dialog's bottom.
void lay_out_pages(QWidget* dialog, QTabBar* tabs, const DialogPages& pages, PagesTop top);

// A button of the bottom row, `width` x `height` twips; Enter presses it only when made the default.
QPushButton* row_button(QWidget* dialog, const QString& caption, double width, double height);

// Widens the buttons to their captions; with `same_width` each gets the widest one's width.
void fit_buttons_to_captions(std::initializer_list<QPushButton*> buttons, bool same_width);

// One button of the row: its right edge `inset` twips in from the dialog's right side. A `width` in
// twips places it by that width instead of its own.
struct RowButton {
    QPushButton* button;
    double inset;
    double width = 0;
};

// Puts the row 900 twips above the dialog's bottom.
void place_button_row(QWidget* dialog, std::initializer_list<RowButton> row);

// The report page's captions "Laboratory=" .. "Remark=", "Additional printing:", and its four text
// boxes, unplaced, on `page`. With `design_texts` the boxes start as the dialogs are drawn. A
// non-null `filter` watches the boxes.
void make_report_boxes(QWidget* page, std::array<QLabel*, 5>& labels, std::array<QLineEdit*, 4>& boxes,
                       bool design_texts, QObject* filter);

// A report page laid out in `grid`: the captioned boxes, "Additional printing:", then the print
// options (made here from `prints`) in two columns of three.
void fill_report_grid(QGridLayout* grid, QWidget* page, const std::array<QLabel*, 5>& labels,
                      const std::array<QLineEdit*, 4>& boxes, std::array<QCheckBox*, 6>& checks,
                      const char* const (&prints)[6]);

// The controls of a report page filled by fill_report_grid, as they read: the boxes, then the
// print options row by row across the two columns.
QList<QWidget*> report_grid_reading_order(const std::array<QLineEdit*, 4>& boxes,
                                          const std::array<QCheckBox*, 6>& checks);

// The grid of a dialog page: margins of 100 and 60 twips, rows 60 twips apart.
QGridLayout* page_grid(QWidget* page, QWidget* scale);

// On a box of any of `boxes`, or an editable list box of `lists`, gaining the focus, by a click or
// by Tab, selects its text once the click that gave it the focus has placed the cursor, so typing
// replaces the text. True for every focus-in event, of any control.
bool select_on_focus_in(QObject* watched, const QEvent* event,
                        std::initializer_list<std::span<QLineEdit* const>> boxes,
                        std::initializer_list<QComboBox*> lists = {});

// True when `event` is the focus leaving a box; opening its list or a context menu is not leaving.
bool leaves_box(const QEvent* event);

// True when `event` is the focus entering a box; the focus coming back when its list or a context
// menu closes is not entering.
bool enters_box(const QEvent* event);

// Shows `text` in an editable list box and adds it to the list unless an entry already has the
// value of `typed`; `value` reads a number from a text.
void keep_in_list(QComboBox* box, const QString& typed, const QString& text, double (*value)(const QString&));

// Enables or disables a box; a usable box is white, an unusable one grey and still shows its value.
void set_box_usable(QWidget* box, bool usable);

// Selects `unit` in the unit box; a unit not in the list stays as typed.
void select_unit(QComboBox* cmbUnit, const QString& unit);

// True (and the key taken) for Escape, which closes no dialog that has no cancel button.
bool swallow_escape(QKeyEvent* event);

}  // namespace taviro
