// The About box.
#include "frmAbout.h"

#include "toolbar_icons.h"

#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#ifndef TAVIRO_VERSION_MAJOR
// Builds a fixed-size dialog that shows the program's name, version, maker and disclaimer, with
// one button to close it. The constructor fills the labels from its arguments and from three
// version macros, which a build may define; otherwise the version is 1.0.0.
#define TAVIRO_VERSION_MAJOR 1
#endif
#ifndef TAVIRO_VERSION_MINOR
#define TAVIRO_VERSION_MINOR 0
#endif
#ifndef TAVIRO_VERSION_PATCH
#define TAVIRO_VERSION_PATCH 0
#endif

namespace taviro {

// Static, so the text can be made without a dialog; for 1, 0, 0 it ends in "program version
// 1.0.0", with no zero padding.
QString frmAbout::version_text(const QString& software_name, int major, int minor, int revision)
{
    return software_name + " program version " + QString::number(major) + "." + QString::number(minor) + "." +
           QString::number(revision);
}

// The labels and the button are created as children of the dialog, which deletes them; the members
// are plain pointers that must not outlive it.
frmAbout::frmAbout(const QString& software_name, const QString& product_name, const QString& corporation_name,
                   QWidget* parent)
    : QDialog(parent),
      lblVersion(new QLabel(this)),
      lblDescription(new QLabel(this)),
      lblDisclaimer(new QLabel(this)),
      lblAuthor(new QLabel(this)),
      Image1(new QLabel(this)),
      cmdOk(new QPushButton(QStringLiteral("OK"), this))
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle("About " + software_name);
    lblVersion->setText(
        version_text(software_name, TAVIRO_VERSION_MAJOR, TAVIRO_VERSION_MINOR, TAVIRO_VERSION_PATCH));
    lblDescription->setText(product_name);
    lblDisclaimer->setText(QStringLiteral("This program is provided as is, without warranty of any kind."));
    lblDisclaimer->setWordWrap(true);
    lblAuthor->setText(corporation_name);
    Image1->setPixmap(toolbar_icon(QStringLiteral("Peak"), 48));

    auto* layout = new QGridLayout(this);
    // The picture spans the three text rows and stays at their top; the disclaimer below takes
    // both columns.
    layout->addWidget(Image1, 0, 0, 3, 1, Qt::AlignTop);
    layout->addWidget(lblVersion, 0, 1);
    layout->addWidget(lblDescription, 1, 1);
    layout->addWidget(lblAuthor, 2, 1);
    layout->addWidget(lblDisclaimer, 3, 0, 1, 2);
    layout->addWidget(cmdOk, 4, 1, Qt::AlignRight);
    // The wrapped disclaimer needs its height at the dialog's width: the box keeps the size its
    // texts ask for.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // accept() hides the dialog and ends a modal run with Accepted; it does not delete the dialog,
    // which stays its creator's task.
    connect(cmdOk, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace taviro
