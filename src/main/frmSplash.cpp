// The splash window.
#include "frmSplash.h"

#include "toolbar_icons.h"

#include <QBitmap>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

namespace taviro {

frmSplash::frmSplash(int hide_after_ms) : QSplashScreen(splash_picture()), Timer1(new QTimer(this))
{
    // Pure white pixels of the picture leave the screen as it is.
    setMask(pixmap().createMaskFromColor(Qt::white));
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.center().x() - width() / 2, area.center().y() - height() / 2);
    }
    show();
    Timer1->setSingleShot(true);
    Timer1->setInterval(hide_after_ms);
    connect(Timer1, &QTimer::timeout, this, &QWidget::hide);
    Timer1->start();
}

}  // namespace taviro
