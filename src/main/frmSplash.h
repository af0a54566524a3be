#pragma once
// The splash window: the program's picture in the middle of the screen while settings load.

#include <QSplashScreen>

class QTimer;

namespace taviro {

class frmSplash : public QSplashScreen {
    Q_OBJECT
public:
    // Shows itself at once; after `hide_after_ms` it hides itself if nobody unloaded it before.
    explicit frmSplash(int hide_after_ms = 1000);

private:
    QTimer* Timer1;
};

}  // namespace taviro
