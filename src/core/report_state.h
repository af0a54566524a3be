#pragma once
// ReportState: the report header texts and the print flags every function record carries.

#include "report_texts.h"

#include <cstdint>

namespace taviro {

struct ReportState {
    ReportTexts report_text;
    int16_t print_date = 0;
    int16_t print_page_number = 0;
    int16_t print_parameter = 0;
};

}  // namespace taviro
