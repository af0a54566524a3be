#pragma once
// What the operator reads of the current function's chart, tables and report: every text of its
// chart frame, drawn on the recording surface, the cells of its window's tables, and of File >
// Report preview, played onto a painter that keeps the texts it is handed or into a picture.

#include "core/chart_frame.h"
#include "core/shared_state.h"
#include "doubles/scripted_prompts.h"
#include "doubles/recording_surface.h"
#include "main/frmMain.h"
#include "platform/data_folder.h"
#include "platform/grid.h"
#include "platform/preview_surface.h"
#include "report/frmReport.h"
#include "test_env.h"

#include <QAction>
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QRegularExpression>
#include <QStringList>
#include <climits>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace taviro::test {

// Rows 0..`last_row` of a grid as the operator reads them: each row's cell texts joined by '|'.
inline QStringList grid_rows(const Grid& grid, int last_row)
{
    QStringList out;
    for (int r = 0; r <= last_row; ++r) {
        QStringList cells;
        for (int c = 0; c < grid.cols(); ++c)
            cells << grid.text(r, c);
        out << cells.join('|');
    }
    return out;
}

// The rows of the "Read data" sheet of the photometry workbook at `path`, read back by the
// spreadsheet library, each row's cells joined by '|' as grid_rows joins a grid's: a number with
// three decimals, an empty cell empty.
inline PythonRun read_data_sheet_rows(const QString& path)
{
    const char* script = R"(
import sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1])["Read data"]
def text(v):
    if v is None:
        return ""
    if isinstance(v, str):
        return v
    s = format(v, ".3f")
    return "0.000" if s == "-0.000" else s
for row in ws.iter_rows():
    print("|".join(text(c.value) for c in row))
)";
    return run_python(script, path);
}

// The texts of every table of a window (its grids in the order they were made), by table and row.
using WindowTables = std::vector<std::vector<QStringList>>;

inline WindowTables window_tables(const QWidget& window)
{
    WindowTables out;
    for (const Grid* grid : window.findChildren<Grid*>()) {
        std::vector<QStringList> rows;
        for (int r = 0; r < grid->rows(); ++r) {
            QStringList cells;
            for (int c = 0; c < grid->cols(); ++c)
                cells << grid->text(r, c);
            rows.push_back(cells);
        }
        out.push_back(rows);
    }
    return out;
}

// Every cell `shown` held below the heading rows stands in `again` as it was (a batch loaded
// back); cells that were empty may have been filled since.
inline void expect_cells_kept(const WindowTables& shown, const WindowTables& again)
{
    ASSERT_EQ(again.size(), shown.size());
    for (size_t t = 0; t < shown.size(); ++t) {
        for (size_t r = 1; r < shown[t].size(); ++r) {
            for (int c = 0; c < shown[t][r].size(); ++c) {
                if (shown[t][r][c].isEmpty())
                    continue;
                ASSERT_LT(r, again[t].size()) << "table " << t;
                EXPECT_EQ(again[t][r][c], shown[t][r][c]) << "table " << t << " row " << r << " column " << c;
            }
        }
    }
}

// A paint device that draws nothing and logs each text, whatever font draws it.
class PaintedTexts : public QPaintDevice {
public:
    PaintedTexts(double width, double height) : width_(int(std::ceil(width))), height_(int(std::ceil(height))) {}
    ~PaintedTexts() override = default;
    QPaintEngine* paintEngine() const override { return &engine_; }
    const QStringList& texts() const { return engine_.texts; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
        case PdmWidthMM:
            return width_;
        case PdmHeight:
        case PdmHeightMM:
            return height_;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return INT_MAX;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return 96;
        }
    }

private:
    struct Engine : QPaintEngine {
        QStringList texts;
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
        void drawTextItem(const QPointF&, const QTextItem& item) override { texts << item.text(); }
        Type type() const override { return User; }
    };
    mutable Engine engine_;
    int width_;
    int height_;
};

// The current function's chart frame as its window draws it.
inline QStringList chart_frame_texts(SharedState& state)
{
    RecordingSurface pic(1, 380, 380);
    draw_chart_frame(state, pic, nullptr);
    return pic.texts();
}

// File > Report preview of the current function, its texts, and the preview closed again.
inline QStringList report_preview_texts(frmMain& main)
{
    main.menu_action("mnuFilePrintPreview")->trigger();
    frmReport* preview = report_preview_window();
    if (!preview)
        return {};
    const PreviewSurface& drawing = preview->surface();
    PaintedTexts device(drawing.width(), drawing.height());
    QPainter painter(&device);
    drawing.play(painter, QRectF(0, 0, drawing.width(), drawing.height()));
    painter.end();
    close_report_preview();
    return device.texts();
}

// File > Report preview of the current function, all its pages drawn into one picture of
// `twips_per_pixel`, and the preview closed again. Lines are not smoothed: a line keeps its colour.
inline QImage report_preview_picture(frmMain& main, double twips_per_pixel = 15)
{
    main.menu_action("mnuFilePrintPreview")->trigger();
    frmReport* preview = report_preview_window();
    if (!preview)
        return {};
    const PreviewSurface& drawing = preview->surface();
    QImage picture(int(std::ceil(drawing.width() / twips_per_pixel)), int(std::ceil(drawing.height() / twips_per_pixel)),
                   QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.scale(1 / twips_per_pixel, 1 / twips_per_pixel);
    drawing.play(painter, QRectF(0, 0, drawing.width(), drawing.height()));
    painter.end();
    close_report_preview();
    return picture;
}

// The pixels of a picture in exactly this colour.
inline int pixels_of(const QImage& picture, QColor colour)
{
    int n = 0;
    const QRgb wanted = colour.rgb();
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            n += picture.pixel(x, y) == wanted;
    return n;
}

// Inside a chart's plot box (x 60..340, y 20..300 in picture units), where only curves are drawn.
inline const QRect kInsidePlot(61, 21, 279, 279);

// The right-most column of `area` of a picture holding a pixel of exactly this colour; -1 for none.
inline int right_most_x(const QImage& picture, QColor colour, const QRect& area)
{
    const QRgb wanted = colour.rgb();
    const QRect inside = area.intersected(picture.rect());
    for (int x = inside.right(); x >= inside.left(); --x)
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            if (picture.pixel(x, y) == wanted)
                return x;
    return -1;
}

// File > Data export to Excel of the current function as `name`, and the workbook's sheet
// `sheet` read back: a line per row, its cells joined by '|'.
inline QStringList exported_sheet(frmMain& main, ScriptedPrompts& prompts, const QString& name, const QString& sheet)
{
    prompts.expect_input(QStringLiteral("Key in a file name"), name);
    prompts.expect(QStringLiteral("File export to Excel completed.\r\nFile path "));
    main.menu_action("mnuFileExport")->trigger();
    const char* script = R"(
import sys, openpyxl
name, sheet = sys.argv[1].split("|", 1)
for row in openpyxl.load_workbook(name)[sheet].iter_rows():
    print("|".join("" if c.value is None else str(c.value) for c in row))
)";
    const PythonRun py = run_python(script, data_path(name + QStringLiteral(".xlsx")) + u'|' + sheet);
    EXPECT_TRUE(py.finished) << py.errors;
    return py.lines;
}

// The texts that are no number where a number belongs ("NaN", "-Infinity", "inf").
inline QStringList no_numbers(const QStringList& texts)
{
    static const QRegularExpression pattern(QStringLiteral("\\b(nan|inf|infinity)\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    return texts.filter(pattern);
}

}  // namespace taviro::test
