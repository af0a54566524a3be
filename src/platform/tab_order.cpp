// The Tab order of a window's controls.
#include "tab_order.h"

#include <QAbstractButton>
#include <QWidget>

#include <algorithm>

namespace taviro {

void set_tab_order(const QList<QWidget*>& controls)
{
    for (qsizetype i = 1; i < controls.size(); ++i)
        QWidget::setTabOrder(controls[i - 1], controls[i]);
}

void tab_to_chosen_option(const QList<QAbstractButton*>& options)
{
    // Qt itself moves Tab's stop only to an option that gets the focus, so until the operator has
    // been in the group Tab would stop at its first option, chosen or not.
    auto follow = [options] {
        const bool any = std::any_of(options.begin(), options.end(), [](QAbstractButton* o) { return o->isChecked(); });
        for (QAbstractButton* o : options)
            o->setFocusPolicy(!any || o->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
    };
    for (QAbstractButton* o : options)
        QObject::connect(o, &QAbstractButton::toggled, o, follow);
    follow();
}

}  // namespace taviro
