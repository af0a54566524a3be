#pragma once
// Batch names and the text forms of stored values (integer, double, single,
// text), with checked conversions back.

#include "core/report_texts.h"

#include <QString>
#include <QStringList>
#include <cstdint>

class QVariant;

namespace taviro {

// The save prompt's name test, in the order the messages are tried.
enum class BatchNameCheck { Accepted, Blank, TooLong, BadCharacter };
BatchNameCheck check_batch_name(const QString& name);
// The message of a refused name ("" for an accepted one).
QString batch_name_message(BatchNameCheck check);

// Text forms. Numbers always with "." and no blanks, in the general form: a double with at most
// 15 significant digits, a single with at most 7, an exponent form beyond 1E-04 .. 10^digits.
// A value read back from its text writes the same text again.
QString integer_text(int value);
QString double_text(double value);
QString single_text(float value);

// Reads a stored list of values by position; the first failed conversion, a missing row or a
// value outside its range marks the whole list damaged.
class BatchReader {
public:
    explicit BatchReader(QStringList rows) : rows_(std::move(rows)) {}

    int16_t integer(int lo = INT16_MIN, int hi = INT16_MAX);
    double number(double lo = -1e308, double hi = 1e308);
    float single();
    QString text();

    bool ok() const { return ok_; }
    // True when every row was read and no conversion failed.
    bool complete() const { return ok_ && next_ == rows_.size(); }

private:
    const QString* take();

    QStringList rows_;
    int next_ = 0;
    bool ok_ = true;
};

// The block every function's parameter rows carry: the four report texts (`report`, read from the
// dialog when it is open), then the date, page-number and parameter print choices of `fields`.
template <class Fields>
void append_report_rows(QStringList& rows, const ReportTexts& report, const Fields& fields)
{
    for (const QString& t : report)
        rows << t;
    rows << integer_text(fields.print_date) << integer_text(fields.print_page_number)
         << integer_text(fields.print_parameter);
}

// The same block read back into `fields`.
template <class Fields>
void read_report_rows(BatchReader& r, Fields& fields)
{
    for (QString& t : fields.report_text)
        t = r.text();
    fields.print_date = r.integer();
    fields.print_page_number = r.integer();
    fields.print_parameter = r.integer();
}

// Strict conversions of one stored text.
bool integer_from_text(const QString& text, int16_t* value);
// A stored INTEGER column value (ParaSeqNo, DataSet), as integer_from_text reads its text.
bool integer_from_stored(const QVariant& value, int16_t* out);
bool double_from_text(const QString& text, double* value);
bool single_from_text(const QString& text, float* value);
// A number text (wavelengths are stored as the dialog's text) whose value lies within lo..hi.
bool number_text_within(const QString& text, double lo, double hi);

}  // namespace taviro
