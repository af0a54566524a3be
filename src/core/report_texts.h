#pragma once
// The four report header texts every function record carries: laboratory, subject, operator, remark.

#include <QString>
#include <array>

namespace taviro {

using ReportTexts = std::array<QString, 4>;

}  // namespace taviro
