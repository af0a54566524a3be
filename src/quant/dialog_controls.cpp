// The standards dialogs' shared controls.

#include "dialog_controls.h"

#include "standards_entry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QTabBar>

namespace taviro {

// Builds the controls that standards dialogs have in common: pictured fit tabs, an editable unit
// box and ticked print options. make_fit_tabs puts the picture of fit type t on tab t - 1, so a
// dialog gets the type by adding 1 to the tab index. rewrite_standard_number works on a text box
// already in use and may run that box's change handler before it returns.
QPixmap fit_picture(int fit_type)
{
    QPixmap pm(24, 24);
    pm.fill(QColor(192, 192, 192));
    QPainter p(&pm);
    p.setPen(Qt::black);
    p.drawLine(3, 2, 3, 21);
    p.drawLine(3, 21, 22, 21);
    auto model = [fit_type](double x) {  // x and the result 0..1
        switch (fit_type) {
        case 1: return x;
        case 2: return 0.3 + 0.7 * x;
        // This bends from 0 to 1 and is flat at x = 1, so it stays within the picture.
        case 3: return 2 * x - x * x;
        default: return 0.3 + 0.7 * x * x;
        }
    };
    // Model 0, 0 falls on the corner of the axes at 3, 21 and 1, 1 on 21, 3; y is subtracted
    // because it grows downwards.
    auto point = [&](double x) { return QPointF(3 + 18 * x, 21 - 18 * model(x)); };
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 0, 255), 1.2));
    for (int i = 0; i < 10; ++i)
        p.drawLine(point(i / 10.0), point((i + 1) / 10.0));
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QColor(255, 0, 0));
    for (double x : {0.25, 0.55, 0.85}) {
        const QPointF c = point(x);
        p.drawRect(int(c.x()) - 1, int(c.y()) - 1, 2, 2);
    }
    return pm;
}

QTabBar* make_fit_tabs(QWidget* page)
{
    auto* tabs = new QTabBar(page);
    tabs->setIconSize(QSize(24, 24));
    for (int t = 1; t <= 4; ++t)
        tabs->addTab(QIcon(fit_picture(t)), QString());
    tabs->setToolTip("Select fit type");
    return tabs;
}

QComboBox* make_unit_box(QWidget* page)
{
    auto* box = new QComboBox(page);
    box->setEditable(true);
    // Typed units are not added to the list, and without a completer they are not completed to a
    // listed one.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setCompleter(nullptr);
    box->addItems(concentration_units());
    box->setToolTip("Select unit");
    return box;
}

void make_standard_prints(QWidget* page, std::array<QCheckBox*, 4>& checks)
{
    const char* const prints[4] = {"Print present date.", "Print page number.", "Print parameter setup.",
                                   "Print standard data."};
    for (size_t i = 0; i < checks.size(); ++i) {
        checks[i] = new QCheckBox(prints[i], page);
        checks[i]->setChecked(true);
    }
}

bool rewrite_standard_number(QLineEdit* box)
{
    const QString text = box->text();
    const QString fixed = standard_number_text(text);
    // Leaving an already correct text alone ends the chain of change signals that setText starts.
    if (fixed == text)
        return false;
    box->setText(fixed);
    return true;
}

}  // namespace taviro
