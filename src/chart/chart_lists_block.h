#pragma once
// The block a chart result window is made of: the chart picture (in a scrolling box where the
// chart may outgrow its room), the two read-outs above it, three lists in borderless frames under
// a tab strip, and the two Quick print buttons, for the graph and for the list shown.

#include <QStringList>
#include <QWidget>
#include <array>
#include <functional>

class QFrame;
class QLabel;
class QPushButton;
class QScrollBar;
class QTabBar;

namespace taviro {

class ChartPicture;
class Grid;

// The block's controls under the names its windows give them.
struct ChartListControls {
    std::array<QPushButton*, 2> cmdQuickPrint{};  // graph, shown list
    std::array<QLabel*, 2> lblValue{};            // the read-outs
    QTabBar* tspData = nullptr;
    std::array<QFrame*, 3> Frame1{};
    Grid* fgdTrack = nullptr;
    Grid* fgdPeak = nullptr;
    Grid* fgdValley = nullptr;
};

class ChartListsBlock : public QWidget, public ChartListControls {
    Q_OBJECT
public:
    struct Lists {
        QStringList tabs;           // one caption a list, in order
        std::array<int, 3> rows{};  // the header row included
        std::array<int, 3> cols{};
        bool scrolled = false;        // the picture in picScroll between two scroll bars
        bool readout_clicks = false;  // a click on a read-out calls `readout_clicked`
    };
    struct Handlers {
        std::function<void()> print_graph;
        std::function<void()> print_list;
        std::function<void(int list, int row)> row_clicked;
        std::function<void(int tab)> tab_clicked;  // 1..3
        std::function<void(int index)> readout_clicked;
    };

    // Fills `window` and follows its size.
    ChartListsBlock(QWidget* window, const Lists& lists, Handlers handlers);

    // Pixels: one read-out's line, and the chart's top below the two read-outs (300 twips at least).
    int readout_height() const;
    int chart_top() const;
    // Both read-outs one under the other, from the left margin to short of the graph's Quick print.
    void place_readouts();
    // Empties each list down to its headings "No.", `x_title`, "Value", three columns of 1500 twips.
    void clear_lists(const QString& x_title);
    // The scroll bars along picScroll, each shown only while the picture is larger that way.
    void place_scroll_bars();

    ChartPicture* picture = nullptr;
    QWidget* picScroll = nullptr;  // scrolled only
    QScrollBar* VScroll1 = nullptr;
    QScrollBar* HScroll1 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void scrolled();

    Handlers handlers_;
};

}  // namespace taviro
