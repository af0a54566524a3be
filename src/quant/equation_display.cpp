// The equation block of the calibration plot.

#include "equation_display.h"

#include "standard_curve.h"

#include "core/format.h"
#include "platform/drawing_surface.h"

namespace taviro {

// Writes the text under the calibration plot by moving the surface's current position and printing
// piece by piece. equation_text gives the equation on one line, with blanks after the first ABS
// for fit types 3 and 4. show_equation prints that line, goes back to put a small raised "2" into
// the blanks, then prints the coefficients and the R line, which gets its own "2" the same way.
// The equation and the coefficient count both follow the fit type, so they must be changed
// together.
QString equation_text(int fit_type)
{
    switch (fit_type) {
    case 1: return QStringLiteral("Conc. = Ka * ABS");
    case 2: return QStringLiteral("Conc. = Ka * ABS + Kb");
    case 3: return QStringLiteral("Conc. = Ka * ABS    + Kb * ABS");
    case 4: return QStringLiteral("Conc. = Ka * ABS    + Kb * ABS + Kc");
    default: return {};
    }
}

void show_equation(DrawingSurface& pic, int fit_type, const CurveFit& fit, CoefficientLines lines)
{
    if (fit_type < 1 || fit_type > 4)
        return;
    const QString first_term = QStringLiteral("Conc. = Ka * ABS");
    pic.set_current_x(60);
    pic.set_current_y(340);
    const double y0 = round_to_long(pic.current_y());
    pic.print_text(equation_text(fit_type));
    if (fit_second_order(fit_type)) {
        // The equation starts at x 60, so 60 plus the width of its first term is where ABS ends
        // and the blanks begin.
        pic.set_current_x(pic.text_width(first_term) + 60);
        pic.set_current_y(y0 - 3);
        pic.print_text(QStringLiteral("2"));
        pic.set_current_x(60);
        // The raised "2" was printed from y0 - 3, so the next line is placed from y0, one text
        // height down, and not from where that print left the position.
        pic.set_current_y(y0 + pic.text_height(first_term));
    }

    // One coefficient for type 1, three for type 4, two for types 2 and 3.
    const int coefficients = fit_type == 1 ? 1 : fit_type == 4 ? 3 : 2;
    const QString labels[3] = {QStringLiteral("Ka = "), QStringLiteral("Kb = "), QStringLiteral("Kc = ")};
    const double values[3] = {fit.ka, fit.kb, fit.kc};
    if (lines == CoefficientLines::Shared) {
        QString line;
        for (int i = 0; i < coefficients; ++i) {
            if (i > 0)
                line += QStringLiteral("     ");
            line += labels[i] + format_number(values[i], QStringLiteral("0.0000"));
        }
        pic.set_current_x(60);
        pic.print_text(line);
    } else {
        for (int i = 0; i < coefficients; ++i) {
            pic.set_current_x(60);
            pic.print_text(labels[i] + format_number(values[i], QStringLiteral("0.0000")));
        }
    }

    pic.set_current_x(60);
    const double y1 = round_to_long(pic.current_y());
    pic.print_text(QStringLiteral("R   =") + format_number(fit.r_squared, QStringLiteral("0.0000")));
    pic.set_current_x(pic.text_width(QStringLiteral("R")) + 60);
    pic.set_current_y(y1 - 3);
    pic.print_text(QStringLiteral("2"));
}

}  // namespace taviro
