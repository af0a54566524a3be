#pragma once
// The About box of the Help menu.

#include <QDialog>

class QLabel;
class QPushButton;

namespace taviro {

class frmAbout : public QDialog {
    Q_OBJECT
public:
    frmAbout(const QString& software_name, const QString& product_name, const QString& corporation_name,
             QWidget* parent = nullptr);

    // "<software> program version <major>.<minor>.<revision>", parts as plain whole numbers.
    static QString version_text(const QString& software_name, int major, int minor, int revision);

    QLabel* lblVersion;
    QLabel* lblDescription;
    QLabel* lblDisclaimer;
    QLabel* lblAuthor;
    QLabel* Image1;
    QPushButton* cmdOk;
};

}  // namespace taviro
