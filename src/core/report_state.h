#pragma once
// ReportState: the report header texts and the print flags every function record carries, with
// their built-in values.

#include "report_texts.h"

#include <QString>
#include <cstdint>

namespace taviro {

struct ReportState {
    ReportTexts report_text = {QStringLiteral("My laboratory"), QStringLiteral("Sample"), QStringLiteral("Operator"),
                               QString()};
    int16_t print_date = 1;
    int16_t print_page_number = 1;
    int16_t print_parameter = 1;
};

}  // namespace taviro
