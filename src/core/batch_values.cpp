// Batch names and the stored text forms.
#include "batch_values.h"

#include "core/format.h"

#include <QVariant>
#include <charconv>
#include <cmath>
#include <string>

namespace taviro {

BatchNameCheck check_batch_name(const QString& name)
{
    if (name.isEmpty())
        return BatchNameCheck::Blank;
    if (name.size() > 20)
        return BatchNameCheck::TooLong;
    for (QChar c : name) {
        const char16_t u = c.unicode();
        const bool allowed = (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') ||
                             (u >= u'a' && u <= u'z') || u == u'-' || u == u'_';
        if (!allowed)
            return BatchNameCheck::BadCharacter;
    }
    return BatchNameCheck::Accepted;
}

QString batch_name_message(BatchNameCheck check)
{
    switch (check) {
    case BatchNameCheck::Blank: return QStringLiteral("The batch name is blank or operation canceled!");
    case BatchNameCheck::TooLong: return QStringLiteral("The batch name is over 20 characters!");
    case BatchNameCheck::BadCharacter: return QStringLiteral("The batch name is not a-z or 0-9");
    case BatchNameCheck::Accepted: break;
    }
    return {};
}

QString integer_text(int value)
{
    return QString::number(value);
}

namespace {

// The general form with at most `digits` significant digits and no trailing zeros: plain from
// 1E-04 up to 10^digits, beyond that a mantissa and a signed exponent ("1E+21", "2.5E-07").
// std::to_chars writes printf's "%.*g" text at a fraction of its cost; a spectrum batch has 15,820.
QString general_text(double value, int digits)
{
    if (value == 0)
        return QStringLiteral("0");  // no "-0"
    char buffer[40];
    const std::to_chars_result r =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, digits);
    const int n = int(r.ptr - buffer);
    QString text(n, Qt::Uninitialized);
    QChar* out = text.data();
    for (int i = 0; i < n; ++i)
        out[i] = QLatin1Char(buffer[i] == 'e' ? 'E' : buffer[i]);
    return text;
}

// An ASCII number text as from_chars reads it: true only for a whole, finite number.
bool ascii_number(const QString& text, double* value)
{
    char buffer[64];
    const qsizetype n = text.size();
    if (n == 0 || n > qsizetype(sizeof buffer))
        return false;
    const QChar* in = text.constData();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = in[i].unicode();
        if (u >= 0x80)
            return false;
        buffer[i] = char(u);
    }
    const std::from_chars_result r = std::from_chars(buffer, buffer + n, *value);
    return r.ec == std::errc() && r.ptr == buffer + n && std::isfinite(*value);
}

}  // namespace

QString double_text(double value)
{
    return general_text(value, 15);
}

QString single_text(float value)
{
    return general_text(double(value), 7);
}

bool integer_from_text(const QString& text, int16_t* value)
{
    bool ok = false;
    const short v = text.toShort(&ok);
    if (!ok)
        return false;
    *value = v;
    return true;
}

bool double_from_text(const QString& text, double* value)
{
    // The plain texts this program writes take the fast way; what from_chars does not take whole
    // ("+5", "1e-400", non-ASCII digits) the locale-free conversion decides.
    double v = 0;
    if (ascii_number(text, &v)) {
        *value = v;
        return true;
    }
    if (text.isEmpty() || text != text.trimmed())
        return false;
    return parse_number(text, value);
}

bool integer_from_stored(const QVariant& value, int16_t* out)
{
    // An INTEGER column comes back as a number: no text to build and parse again.
    const int type = value.typeId();
    if (type == QMetaType::LongLong || type == QMetaType::Int) {
        const qlonglong v = value.toLongLong();
        if (v < INT16_MIN || v > INT16_MAX)
            return false;
        *out = int16_t(v);
        return true;
    }
    return integer_from_text(value.toString(), out);
}

bool single_from_text(const QString& text, float* value)
{
    // Read as a 32-bit value directly: going through a double could round twice.
    const std::string s = text.toStdString();
    float v = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v))
        return false;
    *value = v;
    return true;
}

bool number_text_within(const QString& text, double lo, double hi)
{
    double v = 0;
    return double_from_text(text, &v) && v >= lo && v <= hi;
}

const QString* BatchReader::take()
{
    if (!ok_ || next_ >= rows_.size()) {
        ok_ = false;
        return nullptr;
    }
    return &rows_[next_++];
}

int16_t BatchReader::integer(int lo, int hi)
{
    const QString* t = take();
    int16_t v = 0;
    if (!t || !integer_from_text(*t, &v) || v < lo || v > hi) {
        ok_ = false;
        return 0;
    }
    return v;
}

double BatchReader::number(double lo, double hi)
{
    const QString* t = take();
    double v = 0;
    if (!t || !double_from_text(*t, &v) || v < lo || v > hi) {
        ok_ = false;
        return 0;
    }
    return v;
}

float BatchReader::single()
{
    const QString* t = take();
    float v = 0;
    if (!t || !single_from_text(*t, &v)) {
        ok_ = false;
        return 0;
    }
    return v;
}

QString BatchReader::text()
{
    const QString* t = take();
    return t ? *t : QString();
}

}  // namespace taviro
