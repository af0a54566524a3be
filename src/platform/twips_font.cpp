// Fonts and metrics for the surfaces that draw in twips.
#include "twips_font.h"

#include <QFontMetricsF>
#include <cmath>

namespace taviro {

QFont twips_font(const QString& name, double points)
{
    QFont f(name);
    f.setPixelSize(std::max(1, int(std::lround(points * 20))));
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::PreferOutline);
    return f;
}

TwipsMetrics twips_metrics(const QFont& font)
{
    const QFontMetricsF fm(font);
    return {fm.ascent(), fm.height(), fm.averageCharWidth()};
}

}  // namespace taviro
