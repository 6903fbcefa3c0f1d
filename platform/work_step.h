#pragma once

// Long work over many items (an export, a backup, a bulk change of the
// check marks, a scan of every page) tells its progress here at each item
// and asks whether it should go on. Whoever runs the work answers: the
// windows show the progress and gather a request to quit, a test stops
// the work where it likes. A work that is asked to stop does so between
// items and unwinds: nothing it made is left half-made. A bulk change of
// the check marks, which no unwinding could give back, is asked all the
// same and runs to its end.
class WorkStep
{
public:
    // Item `done` (counted from 1) of `total` is next.
    virtual void progress(int done, int total) = 0;
    // True once the work should stop before its next item.
    virtual bool stopRequested() = 0;

protected:
    WorkStep() = default;
    WorkStep(const WorkStep &) = default;
    WorkStep &operator=(const WorkStep &) = default;
    ~WorkStep() = default;
};

// One item of work run by `step` (none: nothing is told or asked): tells
// the progress and answers whether to stop.
inline bool stopAt(WorkStep *step, int done, int total)
{
    if (!step)
        return false;
    step->progress(done, total);
    return step->stopRequested();
}
