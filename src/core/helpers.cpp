// Conversions, speed names, pad_text, menu switching.

#include "helpers.h"

#include "format.h"
#include "shared_state.h"
#include "platform/prompts.h"

namespace taviro {

namespace {

// Trims blanks (U+0020) only, as the batch texts were trimmed.
QString trim_blanks(const QString& s)
{
    int a = 0;
    int b = s.size();
    while (a < b && s[a] == u' ')
        ++a;
    while (b > a && s[b - 1] == u' ')
        --b;
    return s.mid(a, b - a);
}

}  // namespace

double to_double(int16_t value)
{
    return double(value);
}

QString speed_name(int16_t code)
{
    switch (code) {
    case 0:
        return QStringLiteral("High");
    case 1:
        return QStringLiteral("Normal");
    case 2:
        return QStringLiteral("Low");
    default:
        return {};
    }
}

QString pad_text(QString& text, int16_t width, int16_t align, int16_t kind)
{
    QString fill_char;
    if (kind == 0)
        fill_char = QStringLiteral(" ");
    else if (kind == 1)
        fill_char = QStringLiteral("0");
    else if (kind == 2)
        fill_char = QString(QChar(0x3000));

    int w = width;
    if (kind == 2) {
        if (w / 2.0 == double(text.size()))
            text.chop(1);
        w = round_to_long(w / 2.0 - 1);
    }
    const QString trimmed = trim_blanks(text);
    const int count = w - int(trimmed.size());
    const QString fill = count > 0 ? fill_char.repeated(count) : QString();
    if (kind == 2)
        return QChar(14) + trimmed + fill + QChar(15);
    return align == 0 ? trimmed + fill : fill + trimmed;
}

void interpolate_curve(SharedState&, int16_t)
{
}

bool ask_restart_from_one()
{
    return prompts().message(QStringLiteral("Data number >100, restart from 1 ?"), QStringLiteral("Warning"),
                             PromptIcon::None, PromptButtons::OkCancel) == PromptAnswer::Ok;
}

}  // namespace taviro
