// The parameter dialogs' shared control helpers.

#include "dialog_controls.h"

#include <QComboBox>
#include <QPainter>
#include <QPalette>
#include <QWidget>

namespace taviro {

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
        case 3: return 2 * x - x * x;
        default: return 0.3 + 0.7 * x * x;
        }
    };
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

void set_box_usable(QWidget* box, bool usable)
{
    QPalette pal = box->palette();
    pal.setColor(QPalette::Base, usable ? QColor(0xFF, 0xFF, 0xFF) : QColor(0xC0, 0xC0, 0xC0));
    pal.setColor(QPalette::Disabled, QPalette::Text, QColor(0x80, 0x80, 0x80));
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
        cmbUnit->setEditText(unit);
    }
}

}  // namespace taviro
