#pragma once
// A result window with a chart: the cross-hairs, the read-out that takes the frame's caption and
// the empty frame work alike in each, and the reports take the parameter dialog's texts.

#include "core/chart_frame.h"
#include "core/report_texts.h"
#include "report/result_form.h"

#include <functional>

class QLabel;

namespace taviro {

class ChartPicture;

class ChartWindow : public ResultForm, public ChartFrameControls {
public:
    // The cross-hairs at the chart's centre, or hidden.
    void set_track(bool flag_visible) override;
    void set_value_caption(const QString& caption) override;

    // The parameter dialog's report boxes; without it the stored report texts head the report.
    std::function<ReportTexts()> report_texts;

protected:
    using ResultForm::ResultForm;

    // The chart and the read-out that shows the frame's caption, once the window has made them.
    void set_chart(ChartPicture* chart, QLabel* caption);
    // The chart cleared down to its empty frame.
    void draw_empty_chart();

private:
    ChartPicture* chart_ = nullptr;
    QLabel* caption_ = nullptr;
};

}  // namespace taviro
