#pragma once
// What the link does with the readings routed to a function and with the points of its scans. A
// function's registration names one RouteReadings (FunctionModule::readings); the reply
// dispatcher runs it for every reading on the function's route, and for the scan replies while
// the function is current. The shared rules are written here once: the mean of ten, the zero then
// the mean, and the timed run on the reading clock (one reply every 0.05053 s, the delay counted
// down) that each timed function parametrises.

#include <QString>
#include <cstdint>

namespace taviro {

class ResultWindow;
struct SharedState;

// What a reading handler may ask of the reply dispatcher.
class ReadingLink {
public:
    virtual ~ReadingLink() = default;
    virtual SharedState& state() = 0;
    // Readings counted since the count last started again, this one included.
    virtual int32_t readings_counted() const = 0;
    // The count starts again at 0.
    virtual void restart_readings() = 0;
    // The mean of the last ten readings.
    virtual int32_t mean() const = 0;
    // The loaded result window of a function; a window that is gone sends the route home.
    virtual ResultWindow* window(int16_t function_code) = 0;
    // The loaded result window of a function, or nullptr; the route stays as it is.
    virtual ResultWindow* loaded_window(int16_t function_code) = 0;
    virtual void panel(int index, const QString& text) = 0;
};

class RouteReadings {
public:
    virtual ~RouteReadings() = default;
    // One reading on the function's route (counted already).
    virtual void on_reading(ReadingLink& link, int32_t value) const = 0;
    // The fourth dark value came while the function's route was current.
    virtual void on_dark_done(ReadingLink& link) const {}
    // REPLY_MEASURE_START while the function is current.
    virtual void on_measure_start(ReadingLink& link) const {}
    // A baseline point on the function's route; false: the point belongs to a full-range
    // baseline scan.
    virtual bool on_baseline_point(ReadingLink& link, int32_t value) const { return false; }
    // A sample scan's point, while the function is current.
    virtual void on_sample_point(ReadingLink& link, int32_t value) const {}
    // The instrument reports a scan's end while the function is current (not in start-up or
    // system setup); the wait window is hidden after it.
    virtual void on_scan_complete(ReadingLink& link) const {}
    // A bandwidth point, while the function is current.
    virtual void on_bandwidth_point(ReadingLink& link, int32_t value) const {}
    // True: on the function's route the status bar shows reported wavelengths above 1100 nm too.
    virtual bool shows_every_wavelength() const { return false; }
};

// Once ten readings have come and the link is ready, their mean goes to show_data.
class MeanReadings : public RouteReadings {
public:
    explicit MeanReadings(int16_t function_code) : function_code_(function_code) {}
    void on_reading(ReadingLink& link, int32_t value) const override;

protected:
    int16_t function_code_;
};

// While the run's zero is not done every reading goes to show_zero and the count starts again;
// after it, the mean of ten goes to show_data. Only while the link is ready.
class ZeroThenMeanReadings : public RouteReadings {
public:
    using ZeroDone = bool (*)(const SharedState&);
    ZeroThenMeanReadings(int16_t function_code, ZeroDone zero_done)
        : function_code_(function_code), zero_done_(zero_done)
    {
    }
    void on_reading(ReadingLink& link, int32_t value) const override;

private:
    int16_t function_code_;
    ZeroDone zero_done_;
};

// A timed run's figures, read from its record at each reading.
struct TimedRun {
    int32_t* tick_count = nullptr;  // readings counted since the run started
    bool zero_done = false;
    double start = 0;    // s: points are taken from here on
    double spacing = 0;  // s between points
    int16_t point_index = 0;
};

// The reading clock of a timed run, while the link is ready: every reading counts one tick of
// 0.05053 s. Until the run's zero is done the reading goes to show_zero and the count starts
// again. From `start` on the panel says it reads and the reading whose point is due
// (start + spacing x point_index <= t) goes to show_data; before it, `waiting` shows the time.
class TimedReadings : public RouteReadings {
public:
    explicit TimedReadings(int16_t function_code) : function_code_(function_code) {}
    void on_reading(ReadingLink& link, int32_t value) const override;

protected:
    virtual TimedRun run(SharedState& state) const = 0;
    // Panel 6 while points are taken.
    virtual QString reading_text() const { return QStringLiteral("Reading..."); }
    // Before `start`: panel 1 counts down to it ("- 4.9sec").
    virtual void waiting(ReadingLink& link, const TimedRun& run, double t) const;
    // After a reading from `start` on (a fixed-interval run ends at its stop time).
    virtual void after_reading(ReadingLink& link, double t) const {}

    int16_t function_code_;
};

}  // namespace taviro
