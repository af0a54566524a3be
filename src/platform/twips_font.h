#pragma once
// Fonts and metrics for the surfaces that draw in twips (printer and report preview).

#include <QFont>
#include <QString>

namespace taviro {

// `points` as a pixel size of points x 20 (1 point = 20 twips), unhinted, so the metrics read in
// twips on any device once the painter is scaled from twips to device pixels.
QFont twips_font(const QString& name, double points);

struct TwipsMetrics {
    double ascent = 0;
    double height = 0;
    double average_char_width = 0;
};
TwipsMetrics twips_metrics(const QFont& font);

}  // namespace taviro
