#pragma once
// The go-to-wavelength window's input rules: wavelength box and factor box, without widgets.

#include <QString>
#include <QStringList>

namespace taviro {

// Lowest and highest wavelength (nm) the window sends the instrument to.
constexpr int lambda_min_nm = 330;
constexpr int lambda_max_nm = 1100;

struct LambdaWavelengthInput {
    int wavelength = lambda_min_nm;  // whole nm, limited to 330..1100
    QString text;                    // what the box shows
    bool add_to_list = false;        // no list entry had the typed value
};

// The wavelength a text in the box stands for: its whole number (cut towards zero), limited to
// 330..1100. "Goto lambda" sends it whether or not the box was left.
int lambda_wavelength_limited(const QString& text);

// The wavelength box is left: the typed text is cut to its whole number (towards zero), limited,
// and added to the list unless an entry had the value as typed.
LambdaWavelengthInput lambda_wavelength_left(const QString& typed, const QStringList& list);

// The factor while it is typed: its value rounded to three decimals.
double lambda_factor_value(const QString& text);
// The factor box is left: the value limited to 0..10000 with three decimals.
QString lambda_factor_left(const QString& text);

}  // namespace taviro
