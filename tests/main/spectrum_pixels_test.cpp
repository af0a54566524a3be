// The spectrum chart's canvas, pixel for pixel, along an operator's session on the real main
// window and simulated instrument: the empty chart of a new window, a scan, the batch saved and
// loaded back through the File menu into a fresh window, then Auto and Peak on the toolbar.
// Each picture is compared with a reference image under tests/main/pixels/, drawn with the tests'
// own font (tests/support/fonts), whatever fonts the machine has. To draw them again (the chart's
// drawing changed), run with TAVIRO_WRITE_PIXELS=1 and look at the new files before committing.
#include "spectrum_session_fixture.h"

#include "chart/chart_picture.h"
#include "core/codes.h"
#include "platform/canvas_surface.h"
#include "spectrum/dlgSpectrum.h"
#include "spectrum/frmSpectrum.h"
#include "storage/DlgLoadData.h"

#include <QDir>
#include <QImage>
#include <QPushButton>

namespace taviro::test {
namespace {

class SpectrumPixelsTest : public SpectrumSession {
protected:
    // The spectrum window's canvas against reference `name`.
    void expect_canvas(const char* name)
    {
        SCOPED_TRACE(name);
        ASSERT_NE(spectrum(), nullptr);
        const QImage actual = spectrum()->picSpectrum->canvas().image().convertToFormat(QImage::Format_RGB32);
        const QString path = QStringLiteral(TAVIRO_PIXELS_DIR "/%1.png").arg(QLatin1String(name));
        if (qEnvironmentVariableIsSet("TAVIRO_WRITE_PIXELS")) {
            QDir().mkpath(TAVIRO_PIXELS_DIR);
            ASSERT_TRUE(actual.save(path));
            return;
        }
        QImage expected(path);
        ASSERT_FALSE(expected.isNull()) << qPrintable(path);
        expected = expected.convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(actual.size(), expected.size());
        int differing = 0;
        QPoint first(-1, -1);
        for (int y = 0; y < actual.height(); ++y) {
            for (int x = 0; x < actual.width(); ++x) {
                if (actual.pixel(x, y) != expected.pixel(x, y)) {
                    if (differing++ == 0)
                        first = QPoint(x, y);
                }
            }
        }
        if (differing > 0) {
            // Outside the test's home, which goes with the process.
            const QString saved = QDir::tempPath() + "/spectrum-pixels-" + name + ".png";
            actual.save(saved);
            ADD_FAILURE() << differing << " pixels differ, the first at (" << first.x() << ", " << first.y()
                          << "); the picture drawn: " << qPrintable(saved);
        }
    }
};

TEST_F(SpectrumPixelsTest, ChartCanvasAlongScanSaveLoadAndZoom)
{
    main->select_function(FUNC_SPECTRUM);
    expect_canvas("empty");

    control("sample blank");
    scan("Zero");
    control("sample bands");
    scan("Read");
    ASSERT_EQ(state.spectrum_state.curve_count, 1);
    expect_canvas("scanned");

    prompts.expect_input("Key in a batch name", QStringLiteral("pixels"));
    main->mnuFileSaveD_Click();
    ASSERT_EQ(main->panel_text(6), "Save data completed!");

    main->select_function(FUNC_SPECTRUM);
    ASSERT_EQ(state.spectrum_state.curve_count, 0);
    expect_canvas("empty");

    batch_to_load = "pixels";
    main->mnuFileOpenD_Click();
    ASSERT_EQ(main->panel_text(6), "Load data completed!");
    ASSERT_EQ(state.spectrum_state.curve_count, 1);
    expect_canvas("loaded");

    main->tbToolBar_ButtonClick("Auto");
    expect_canvas("auto");

    main->tbToolBar_ButtonClick("Peak");
    expect_canvas("peaks");
}

}  // namespace
}  // namespace taviro::test
