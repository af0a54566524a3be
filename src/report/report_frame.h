#pragma once
// The one report page frame every result window prints and previews through: a page of 720 by
// 975 report units, title and header block, section titles, row break check, page break with
// footer, last footer, and the graph area of the graph reports.

#include "core/report_texts.h"

#include <QColor>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace taviro {

class DrawingSurface;

enum class ReportTarget { Printer, Preview };

// The report unit in twips: the whole part of 16 x zoom (16 on paper; 4, 8, 12, 16 in the preview).
int16_t report_unit(float zoom);
// A font size at a zoom: the whole part of points x zoom (paper uses zoom 1).
int report_font_size(double points, float zoom);

struct ReportFrameOptions {
    bool print_date = true;         // date and time in the header and the footers
    bool print_page_number = true;  // the footers
    // False: on paper a one-page report has no last footer (the kinetics report).
    bool last_footer_on_one_page = true;
    // True: the preview's page gap leaves the position at its lower corner, so the first row after a
    // break stands 150u under the page boundary (graph reports); false: 100u under the footer.
    bool page_gap_moves_position = false;
    // Preview only: the shared report_page_offset, kept up to date (may be null).
    int32_t* report_page_offset = nullptr;
    // The moment printed in the header and footers; invalid: now.
    QDateTime now;
};

// The graph area of the graph reports: plot box (100, 240)-(380, 520) in report units.
struct ReportGraphArea {
    QString y_title;                                  // e.g. "(ABS)", right-aligned at x 85
    std::array<QString, 6> y_labels;                  // top to bottom, formatted by the report
    std::vector<std::pair<double, QString>> x_labels;  // tick x in report units, label centred on it
    QString x_title = QStringLiteral("Time(sec)");    // right-aligned at x 380
};

class ReportFrame {
public:
    // Frame layout in report units.
    static constexpr double kPageWidth = 720;
    static constexpr double kPageHeight = 975;
    static constexpr double kTextWidth = 680;
    static constexpr double kSectionLeft = 50;
    static constexpr double kHeaderLeft = 100;
    static constexpr double kFirstSectionTop = 200;
    static constexpr double kBottomReserve = 100;
    static constexpr double kTablesBelowGraph = 580;
    static constexpr double kPrinterTopAfterBreak = 1000;  // twips, not units
    static inline const QColor kBoxGrey{208, 208, 208};
    static inline const QColor kPageGap{128, 128, 128};

    // `zoom` is used in the preview only; paper is always at zoom 1.
    ReportFrame(DrawingSurface& surface, ReportTarget target, float zoom = 1.0f,
                ReportFrameOptions options = {});

    // Frame start: paper keeps the surface's font size to put it back at the end; the preview
    // clears the picture and sizes it to one page.
    void start();
    // Title over a grey box, "Subject:", "Operator:", "Date:", "Remark:" lines and the rule.
    void header_block(const ReportTexts& texts);
    // A section title over a grey box with its rule, at (x, y) in units (y absent: the current y).
    // The caller sets the section's font first.
    void section_title(const QString& title, double x = kSectionLeft, double y = -1,
                       double rule_end = kTextWidth);
    // The graph reports' "Graph" section title: font 12, at (50, 200) units, its rule to x 380.
    void graph_section_title();
    // The graph reports' "Parameter settings" block beside the graph: font 12, the section title at
    // (430, 200) units, a blank line, then the lines, each at x 430.
    void parameter_settings(const QStringList& lines);
    // Before the first cell of every data row: breaks the page when current y + 100u exceeds the
    // page bottom (equality stays). True when the page was broken.
    bool row_break_check();
    // Page break with the footer of the page that ends.
    void page_break();
    // Last footer and, on paper, the end of the document.
    void end();
    // The graph area of the graph reports (font 8, box, ticks, axis titles and labels).
    void graph_area(const ReportGraphArea& area);
    // Y label values of the graph area: high, then five steps of (high - low) / 5 down to low.
    static std::array<double, 6> graph_y_values(double high, double low);

    // Sets the font size of a role (16 title, 14 header, 12 sections, ...) at this frame's zoom.
    void set_font_size(double points);
    double font_size_for(double points) const { return report_font_size(points, zoom_); }
    double at(double units) const { return units * u_; }  // units to twips
    int16_t u() const { return u_; }
    int16_t page() const { return page_; }
    float zoom() const { return zoom_; }
    ReportTarget target() const { return target_; }
    DrawingSurface& surface() { return s_; }
    // Bottom of the current page in twips: 975u on paper, report_page_offset in the preview.
    double page_limit() const;

    QString date_text() const;
    QString time_text() const;

private:
    void footer_line(int number);
    void resize_picture(double width, double height);
    void set_page_offset(int32_t offset);

    DrawingSurface& s_;
    ReportTarget target_;
    float zoom_;
    ReportFrameOptions options_;
    int16_t u_;
    int16_t page_ = 1;
    int32_t page_offset_ = 0;
    double saved_font_size_ = 0;
};

}  // namespace taviro
