// The in-memory serial pair: the program's end is a backend, the far end is plain calls.
#include "memory_line.h"

#include <QPointer>

namespace taviro {

namespace {

// Shared by the line and its program end; either may go first.
struct LineState {
    MemoryLine* line = nullptr;  // null once the line is gone
    // Does not own the program end; it turns null by itself when the owner destroys that end.
    QPointer<SerialBackend> end;
    bool open = false;
    bool tells_quiet = false;
};

class ProgramEnd : public SerialBackend {
public:
    explicit ProgramEnd(std::shared_ptr<LineState> state) : state_(std::move(state)) {}
    ~ProgramEnd() override { state_->open = false; }

    bool open(const QString&, int, QString*) override
    {
        state_->open = true;
        return true;
    }
    void close() override { state_->open = false; }
    bool is_open() const override { return state_->open; }
    void write(const QByteArray& bytes) override
    {
        // Bytes are dropped unless the end is open, the line still exists and a listener is set.
        // The line pointer must be tested before its hook is looked at.
        if (state_->open && state_->line && state_->line->on_from_program)
            state_->line->on_from_program(bytes);
    }

    bool tells_quiet() const override { return state_->tells_quiet; }

    void deliver(const QByteArray& bytes) { emit bytes_arrived(bytes); }
    void quiet() { emit went_quiet(); }

private:
    std::shared_ptr<LineState> state_;
};

}  // namespace

struct MemoryLine::Impl {
    std::shared_ptr<LineState> state = std::make_shared<LineState>();
};

MemoryLine::MemoryLine() : d(std::make_shared<Impl>())
{
    d->state->line = this;
}

MemoryLine::~MemoryLine()
{
    // The program end may live on with the shared state, and this null is what stops its later
    // writes from reaching a destroyed line.
    d->state->line = nullptr;
}

std::unique_ptr<SerialBackend> MemoryLine::make_program_end()
{
    // The caller owns the end, while the line keeps only a weak pointer to it.
    auto end = std::make_unique<ProgramEnd>(d->state);
    d->state->end = end.get();
    return end;
}

void MemoryLine::to_program(const QByteArray& bytes)
{
    // The cast holds because make_program_end is the only place that sets this pointer. Bytes sent
    // while the end is closed or gone are lost, not queued.
    if (d->state->end && d->state->open)
        static_cast<ProgramEnd*>(d->state->end.data())->deliver(bytes);
}

void MemoryLine::set_tells_quiet(bool on)
{
    d->state->tells_quiet = on;
}

void MemoryLine::quiet()
{
    if (d->state->end && d->state->open)
        static_cast<ProgramEnd*>(d->state->end.data())->quiet();
}

bool MemoryLine::program_end_open() const
{
    return d->state->end && d->state->open;
}

}  // namespace taviro
