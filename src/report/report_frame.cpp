// The report page frame shared by every report, on paper and in the preview.
#include "report_frame.h"

#include "core/format.h"
#include "platform/drawing_surface.h"

#include <cmath>

namespace taviro {

// Lays out report pages in report units, which at() turns into twips through the whole-number unit
// fixed in the constructor. start() comes first, as it sets page 1, the font and, in the preview,
// the picture and page limit. Header and rows follow, row_break_check() calls page_break() when a
// row comes too low, and end() writes the last footer. Paper takes new sheets from the surface,
// while the preview is one picture that grows downward; page_ and page_offset_ carry the progress
// between calls.
int16_t report_unit(float zoom)
{
    return int16_t(std::floor(16.0 * double(zoom)));
}

int report_font_size(double points, float zoom)
{
    // Cut down, not rounded: 14 points at zoom 0.75 is 10.5 and gives 10.
    return int(std::floor(points * double(zoom)));
}

// zoom_ is declared before u_, so the unit is computed from the zoom already forced to 1 on paper.
// Keep that member order.
ReportFrame::ReportFrame(DrawingSurface& surface, ReportTarget target, float zoom,
                         ReportFrameOptions options)
    : s_(surface),
      target_(target),
      zoom_(target == ReportTarget::Printer ? 1.0f : zoom),
      options_(std::move(options)),
      u_(report_unit(zoom_))
{
    // Taken once, so the header and every footer show the same moment even when drawing takes a
    // while.
    if (!options_.now.isValid())
        options_.now = QDateTime::currentDateTime();
}

void ReportFrame::resize_picture(double width, double height)
{
    s_.set_size(width, height);
}

void ReportFrame::set_page_offset(int32_t offset)
{
    page_offset_ = offset;
    if (options_.report_page_offset)
        *options_.report_page_offset = offset;
}

double ReportFrame::page_limit() const
{
    // On paper y starts again on each sheet, so the limit stays 975 x 16 = 15600 twips. In the
    // preview y runs on through one tall picture, so the limit moves down with each break.
    return target_ == ReportTarget::Printer ? at(kPageHeight) : double(page_offset_);
}

QString ReportFrame::date_text() const
{
    return options_.now.date().toString(QStringLiteral("yyyy-MM-dd"));
}

QString ReportFrame::time_text() const
{
    return options_.now.time().toString(QStringLiteral("HH:mm:ss"));
}

void ReportFrame::set_font_size(double points)
{
    s_.set_font_size(font_size_for(points));
}

void ReportFrame::start()
{
    page_ = 1;
    if (target_ == ReportTarget::Printer) {
        // Kept before the size 16 set below replaces it; end() puts it back.
        saved_font_size_ = s_.font_size();
    } else {
        s_.clear(Qt::white);
        s_.set_band_height(at(kPageHeight));
        resize_picture(at(kPageWidth), at(kPageHeight));
        set_page_offset(int32_t(at(kPageHeight)));
    }
    set_font_size(16);
    s_.set_font_name(QStringLiteral("Times New Roman"));
    s_.set_fore_color(Qt::black);
    s_.move_to(0, 0);
}

void ReportFrame::header_block(const ReportTexts& texts)
{
    s_.move_to(0, 0);
    s_.blank_line();
    const QString& title = texts[0];
    // Centred in the text width, not the page width: on paper a title 2880 twips wide starts at
    // (10880 - 2880) / 2 = 4000.
    s_.set_current_x((at(kTextWidth) - s_.text_width(title)) / 2);
    const double x0 = s_.current_x();
    const double y0 = s_.current_y();
    // The box is filled before the title is printed, as it would otherwise cover the text.
    s_.filled_box(x0, y0, x0 + s_.text_width(title), y0 + s_.text_height(title), kBoxGrey);
    s_.move_to(x0, y0);
    s_.print_text(title);

    set_font_size(14);
    s_.blank_line();
    s_.set_current_x(at(kHeaderLeft));
    s_.print_line({{QStringLiteral("Subject:"), PrintSep::NextZone}, {texts[1]}});
    s_.set_current_x(at(kHeaderLeft));
    s_.print_line({{QStringLiteral("Operator:"), PrintSep::NextZone}, {texts[2]}});
    s_.set_current_x(at(kHeaderLeft));
    if (options_.print_date)
        s_.print_line({{QStringLiteral("Date:"), PrintSep::NextZone},
                       {date_text(), PrintSep::Adjacent},
                       {u' ' + time_text()}});
    else
        s_.print_text(QStringLiteral("Date:"));
    s_.set_current_x(at(kHeaderLeft));
    s_.print_line({{QStringLiteral("Remark:"), PrintSep::NextZone}, {texts[3]}});

    // The rule stands at a fixed height: a long header is crossed by it.
    s_.filled_box(at(50), at(170), at(680), at(171), Qt::black);
}

void ReportFrame::section_title(const QString& title, double x, double y, double rule_end)
{
    s_.set_current_x(at(x));
    // A negative y means the title goes at the current line.
    if (y >= 0)
        s_.set_current_y(at(y));
    const double x0 = s_.current_x();
    const double y0 = s_.current_y();
    const double h = s_.text_height(title);
    s_.filled_box(x0, y0, x0 + s_.text_width(title), y0 + h, kBoxGrey);
    s_.line(x0, y0 + h, at(rule_end), y0 + h, Qt::black);
    s_.move_to(x0, y0);
    s_.print_text(title);
}

bool ReportFrame::row_break_check()
{
    // On paper the reserve is 1600 twips: a row at y 14000 still prints, one at 14001 goes to the
    // next page.
    if (s_.current_y() + at(kBottomReserve) > page_limit()) {
        page_break();
        return true;
    }
    return false;
}

void ReportFrame::graph_section_title()
{
    // Set before section_title(), which measures the title in the current font to size its box and
    // rule.
    set_font_size(12);
    section_title(QStringLiteral("Graph"), kSectionLeft, kFirstSectionTop, 380);
}

void ReportFrame::parameter_settings(const QStringList& lines)
{
    constexpr double kLeft = 430;
    set_font_size(12);
    section_title(QStringLiteral("Parameter settings"), kLeft, kFirstSectionTop);
    s_.blank_line();
    for (const QString& line : lines) {
        s_.set_current_x(at(kLeft));
        s_.print_text(line);
    }
}

void ReportFrame::footer_line(int number)
{
    // Centred by the width of "Page 1", which is never printed: the number alone stands there.
    s_.set_current_x((at(kTextWidth) - s_.text_width(QStringLiteral("Page 1"))) / 2);
    const QString number_text = str_number(number);
    if (options_.print_date)
        s_.print_line({{number_text + QString(55, u' ') + date_text(), PrintSep::Adjacent},
                       {u' ' + time_text()}});
    else
        s_.print_text(number_text);
}

void ReportFrame::page_break()
{
    // Counted up first: the footer below takes page_ - 1 for the page that ends, and the preview
    // takes the new page_ for its new bottom. It counts even when footers are off.
    ++page_;
    if (options_.print_page_number) {
        s_.blank_line();
        footer_line(page_ - 1);
    }
    if (target_ == ReportTarget::Printer) {
        s_.new_page();
        s_.set_current_y(kPrinterTopAfterBreak);
    } else {
        // Read before set_page_offset() overwrites it, since the grey gap starts at the old
        // bottom.
        const double previous_bottom = page_offset_;
        // Computed from the page count, not added to the old offset: page 2 at zoom 1 ends at 2 x
        // 975 x 16 = 31200 twips.
        set_page_offset(int32_t(at(double(page_) * kPageHeight)));
        resize_picture(at(kPageWidth), page_offset_);
        s_.filled_box(0, previous_bottom, at(kPageWidth), previous_bottom + at(50), kPageGap);
        if (options_.page_gap_moves_position)
            s_.move_to(at(kPageWidth), previous_bottom + at(50));
        // Relative to where the position stands now. After the move above, page 2 at zoom 1 goes
        // on at 15600 + 800 + 1600 = 18000 twips; without it, the distance counts from the line
        // after the footer.
        s_.set_current_y(s_.current_y() + at(100));
    }
}

void ReportFrame::end()
{
    // With page numbers on, the preview gets a last footer even for one page; paper with one page
    // gets it only if last_footer_on_one_page is set.
    const bool footer = options_.print_page_number &&
                        (page_ > 1 || options_.last_footer_on_one_page ||
                         target_ == ReportTarget::Preview);
    if (footer) {
        s_.blank_line();
        // The last footer stands low on the page, but never up over rows already printed there.
        const double footer_y = target_ == ReportTarget::Printer ? at(kPageHeight - 100)
                                                                 : at(double(page_) * kPageHeight - 100);
        // The target is 100 units above the page bottom, 14000 twips on paper. When the rows
        // already reach below that, the footer simply follows them.
        if (s_.current_y() < footer_y)
            s_.set_current_y(footer_y);
        footer_line(page_);
    }
    if (target_ == ReportTarget::Printer) {
        s_.end_document();
        // Only paper restores the size, because start() saves it only there.
        s_.set_font_size(saved_font_size_);
    }
}

std::array<double, 6> ReportFrame::graph_y_values(double high, double low)
{
    std::array<double, 6> values{};
    // From high 1 and low 0 this gives 1, 0.8, 0.6, 0.4, 0.2, 0. Equal limits give six equal
    // values.
    for (int i = 0; i < 6; ++i)
        values[size_t(i)] = high - i * (high - low) / 5;
    return values;
}

void ReportFrame::graph_area(const ReportGraphArea& area)
{
    set_font_size(8);
    s_.box(at(100), at(240), at(380), at(520), Qt::black);
    // 40 steps of 7 units span the 280-unit side of the box. Every eighth tick is long, so long
    // ticks lie 56 units apart, the same spacing as the y labels below.
    for (int i = 0; i <= 40; ++i) {
        const bool long_tick = i % 8 == 0;
        s_.line(at(long_tick ? 90 : 95), at(240 + 7 * i), at(99), at(240 + 7 * i), Qt::black);
        s_.line(at(100 + 7 * i), at(521), at(100 + 7 * i), at(long_tick ? 530 : 525), Qt::black);
    }
    s_.move_to(at(85) - s_.text_width(area.y_title), at(250));
    s_.print_text(area.y_title);
    for (int i = 0; i < 6; ++i) {
        const QString& label = area.y_labels[size_t(i)];
        // Starts 6 units above its long tick (234 against 240), so that the text stands beside the
        // tick and not under it.
        s_.move_to(at(85) - s_.text_width(label), at(234 + 56 * i));
        s_.print_text(label);
    }
    for (const auto& [tick, label] : area.x_labels) {
        s_.move_to(at(tick) - s_.text_width(label) / 2, at(530));
        s_.print_text(label);
    }
    s_.move_to(at(380) - s_.text_width(area.x_title), at(545));
    s_.print_text(area.x_title);
}

}  // namespace taviro
