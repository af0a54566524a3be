// The parameter dialogs' shared scaffolding.

#include "param_dialog.h"

#include "window_units.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>

#include <algorithm>

namespace taviro {

// Builds and places the controls the parameter dialogs share, and decides how their boxes react to
// focus, typing and being disabled. Nothing is stored here: the caller owns the arrays and the
// `shown` index, which show_first_page sets and switch_page then relies on. The layout functions
// read the dialog's current size, so it must be sized first. Bottom buttons go through row_button,
// then fit_buttons_to_captions, then place_button_row, which may use the fitted width. On a report
// page, make_report_boxes must run before fill_report_grid, which makes the check boxes the
// reading order lists.
void fixed_dialog_look(QDialog* dialog)
{
    // This replaces all the window flags, and Qt hides a visible window when they change, so call
    // it before the dialog is shown.
    dialog->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint);
    QFont f = dialog->font();
    f.setPointSizeF(8.25);
    dialog->setFont(f);
}

QTabBar* make_pages(QWidget* dialog, std::initializer_list<const char*> captions, DialogPages& pages)
{
    auto* tabs = new QTabBar(dialog);
    for (const char* caption : captions)
        tabs->addTab(caption);
    // The dialog is the parent and deletes the pages. Tab index and page index must agree, so the
    // captions come in page order.
    for (QFrame*& page : pages) {
        page = new QFrame(dialog);
        page->setFrameShape(QFrame::NoFrame);
    }
    return tabs;
}

void show_first_page(const DialogPages& pages, int16_t& shown)
{
    shown = 0;
    pages[0]->show();
    pages[1]->hide();
    pages[2]->hide();
}

void switch_page(const DialogPages& pages, int16_t& shown, int index)
{
    // Without the test for the shown page, the show and hide below would leave that page hidden.
    if (index < 0 || index >= int(pages.size()) || index == shown)
        return;
    pages[size_t(index)]->show();
    pages[size_t(shown)]->hide();
    shown = int16_t(index);
}

void lay_out_pages(QWidget* dialog, QTabBar* tabs, const DialogPages& pages, PagesTop top)
{
    auto px = [dialog](double twips) { return twips_to_px(dialog, twips); };
    // Worked in twips from the current size: a dialog of 6000 x 5000 gives a tab area at (100,
    // 100) of 5700 x 3800, and a fixed page at (200, 500) of 5500 x 3300. The lower limit of 1
    // pixel keeps a tiny dialog from giving negative sizes.
    const double W = px_to_twips(dialog, dialog->width());
    const double H = px_to_twips(dialog, dialog->height());
    const QRect tab(px(100), px(100), std::max(px(W - 300), 1), std::max(px(H - 1200), 1));
    tabs->setGeometry(tab.left(), tab.top(), tab.width(), tabs->sizeHint().height());
    for (QFrame* page : pages) {
        if (top == PagesTop::Fixed) {
            page->setGeometry(tab.left() + px(100), tab.top() + px(400), std::max(tab.width() - px(200), 1),
                              std::max(tab.height() - px(500), 1));
        } else {
            // QRect::bottom() is the last row inside, hence the + 1. With the tab area's top at 7
            // px, 400 twips as 27 px and a bar 30 px high, the page starts at max(34, 37) = 37;
            // its bottom edge does not move with it.
            const int page_top = std::max(tab.top() + px(400), tabs->geometry().bottom() + 1);
            page->setGeometry(tab.left() + px(100), page_top, std::max(tab.width() - px(200), 1),
                              std::max(tab.bottom() - px(100) - page_top, 1));
        }
    }
}

QPushButton* row_button(QWidget* dialog, const QString& caption, double width, double height)
{
    auto* button = new QPushButton(caption, dialog);
    // A push button in a QDialog is auto-default from the start, so Enter would press whichever
    // one has the focus.
    button->setAutoDefault(false);
    button->setDefault(false);
    button->resize(twips_to_px(dialog, width), twips_to_px(dialog, height));
    return button;
}

void fit_buttons_to_captions(std::initializer_list<QPushButton*> buttons, bool same_width)
{
    // Buttons only grow. Widths of 80 and 80 with hints of 60 and 95 become 95 and 95 with
    // `same_width`, otherwise 80 and 95.
    int widest = 0;
    for (QPushButton* b : buttons)
        widest = std::max({widest, b->width(), b->sizeHint().width()});
    for (QPushButton* b : buttons)
        b->resize(same_width ? widest : std::max(b->width(), b->sizeHint().width()),
                  std::max(b->height(), b->sizeHint().height()));
}

void place_button_row(QWidget* dialog, std::initializer_list<RowButton> row)
{
    auto px = [dialog](double twips) { return twips_to_px(dialog, twips); };
    const double W = px_to_twips(dialog, dialog->width());
    const int top = px(px_to_twips(dialog, dialog->height()) - 900);
    for (const RowButton& b : row) {
        // With a width of 6000, an inset of 1300 and a `width` of 1000, the left edge is at 3700
        // twips; a button wider than that extends to the right. Without `width`, the real pixel
        // width is subtracted, so the right edge stays at the inset.
        const int left = b.width > 0 ? px(W - b.inset - b.width) : px(W - b.inset) - b.button->width();
        b.button->move(left, top);
    }
}

void make_report_boxes(QWidget* page, std::array<QLabel*, 5>& labels, std::array<QLineEdit*, 4>& boxes,
                       bool design_texts, QObject* filter)
{
    const char* const captions[5] = {"Laboratory=", "Subject=", "Operator=", "Remark=", "Additional printing:"};
    const char* const texts[4] = {"My laboratory", "Sample", "Operator", ""};
    for (size_t i = 0; i < labels.size(); ++i)
        labels[i] = new QLabel(captions[i], page);
    // The fifth label has no box: it heads the print options.
    for (size_t i = 0; i < boxes.size(); ++i) {
        boxes[i] = new QLineEdit(design_texts ? texts[i] : "", page);
        boxes[i]->setToolTip("Enter text");
        if (filter)
            boxes[i]->installEventFilter(filter);
    }
}

void fill_report_grid(QGridLayout* grid, QWidget* page, const std::array<QLabel*, 5>& labels,
                      const std::array<QLineEdit*, 4>& boxes, std::array<QCheckBox*, 6>& checks,
                      const char* const (&prints)[6])
{
    for (int i = 0; i < 4; ++i) {
        grid->addWidget(labels[size_t(i)], i, 0);
        grid->addWidget(boxes[size_t(i)], i, 1, 1, 2);
    }
    grid->addWidget(labels[4], 4, 0, 1, 3);
    for (int i = 0; i < 6; ++i) {
        checks[size_t(i)] = new QCheckBox(prints[i], page);
        // Options 0 to 2 fill rows 5 to 7 on the left, 3 to 5 the same rows on the right; option 4
        // lands in row 6, column 2.
        grid->addWidget(checks[size_t(i)], 5 + i % 3, i < 3 ? 0 : 2, 1, i < 3 ? 2 : 1);
    }
    // The empty row 8 takes the spare height, so the rows above stay together.
    grid->setRowStretch(8, 1);
    grid->setColumnStretch(1, 1);
}

QList<QWidget*> report_grid_reading_order(const std::array<QLineEdit*, 4>& boxes,
                                          const std::array<QCheckBox*, 6>& checks)
{
    QList<QWidget*> order(boxes.begin(), boxes.end());
    // Gives the options as 0, 3, 1, 4, 2, 5.
    for (size_t row = 0; row < 3; ++row)
        order << checks[row] << checks[row + 3];
    return order;
}

QGridLayout* page_grid(QWidget* page, QWidget* scale)
{
    // Constructed with `page`, the grid becomes its layout, so the page must not have one yet.
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(twips_to_px(scale, 100), twips_to_px(scale, 60), 0, 0);
    grid->setVerticalSpacing(twips_to_px(scale, 60));
    return grid;
}

bool select_on_focus_in(QObject* watched, const QEvent* event,
                        std::initializer_list<std::span<QLineEdit* const>> boxes,
                        std::initializer_list<QComboBox*> lists)
{
    if (event->type() != QEvent::FocusIn)
        return false;
    QLineEdit* edit = nullptr;
    if (auto* box = qobject_cast<QLineEdit*>(watched)) {
        if (std::any_of(boxes.begin(), boxes.end(), [box](std::span<QLineEdit* const> set) {
                return std::find(set.begin(), set.end(), box) != set.end();
            }))
            edit = box;
    } else if (auto* list = qobject_cast<QComboBox*>(watched)) {
        // A list box's line edit hands the focus to the list box; the focus coming back when its
        // open list closes is not entering it.
        if (enters_box(event) && std::find(lists.begin(), lists.end(), list) != lists.end())
            edit = list->lineEdit();
    }
    // `edit` is the timer's context, so the call is dropped if the box is deleted first. A list
    // box that is not editable has no line edit and is skipped.
    if (edit)
        QTimer::singleShot(0, edit, [edit] { edit->selectAll(); });
    return true;
}

bool leaves_box(const QEvent* event)
{
    // An opening pop-up takes the focus twice: first with the pop-up's reason, then once more for
    // the list inside it, while it is already the active pop-up.
    return event->type() == QEvent::FocusOut &&
           static_cast<const QFocusEvent*>(event)->reason() != Qt::PopupFocusReason &&
           !QApplication::activePopupWidget();
}

bool enters_box(const QEvent* event)
{
    // The type is tested first because the cast holds only for focus events.
    return event->type() == QEvent::FocusIn &&
           static_cast<const QFocusEvent*>(event)->reason() != Qt::PopupFocusReason;
}

void keep_in_list(QComboBox* box, const QString& typed, const QString& text, double (*value)(const QString&))
{
    const double typed_value = value(typed);
    bool listed = false;
    // Compares numbers, not spelling: if `value` reads "5" and "5.0" as equal, no second entry is
    // added.
    for (int i = 0; i < box->count() && !listed; ++i)
        listed = value(box->itemText(i)) == typed_value;
    box->setEditText(text);
    if (!listed) {
        box->addItem(text);
        box->setEditText(text);
    }
}

void set_box_usable(QWidget* box, bool usable)
{
    const QColor base = usable ? QColor(0xFF, 0xFF, 0xFF) : QColor(0xC0, 0xC0, 0xC0);
    QPalette pal = box->palette();
    pal.setColor(QPalette::Base, base);
    pal.setColor(QPalette::Disabled, QPalette::Base, base);
    // The style's disabled text is as light as the grey box: a darker grey keeps the value readable.
    pal.setColor(QPalette::Disabled, QPalette::Text, QColor(0x50, 0x50, 0x50));
    box->setPalette(pal);
    box->setEnabled(usable);
}

void select_unit(QComboBox* cmbUnit, const QString& unit)
{
    const int index = cmbUnit->findText(unit, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0) {
        cmbUnit->setCurrentIndex(index);
        cmbUnit->setEditText(cmbUnit->itemText(index));
    } else {
        // The current index still points at the earlier entry here, so read the unit from the
        // text, not the index.
        cmbUnit->setEditText(unit);
    }
}

bool swallow_escape(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Escape)
        return false;
    // QDialog's own key handler rejects the dialog on Escape, so the caller must not pass the
    // event on after true.
    event->accept();
    return true;
}

}  // namespace taviro
