#pragma once

#include "platform/work_step.h"

#include <QElapsedTimer>

#include <memory>

class QWidget;

// The windows' side of long work that holds the event loop (an export, a
// backup, a scan of every page). Made on the stack by the command for the
// length of the work, and handed to it as its WorkStep:
//
//     LongWork work;
//     const MaintenanceResult r = backupTree(root, target, &work);
//     work.end();            // keys typed meanwhile reach their field
//     if (!work.stopped()) … tell the outcome …
//
// While it runs, every tenth of a second at most (and never for work that
// ends sooner) the windows have what the window system sent: they repaint,
// and a close request is answered. The quit window's (the diary window's)
// asks the work to stop, as a quit signal does; the quit itself runs once
// the work has returned to the event loop, so the page shown and the
// settings are saved as on any other way out. Another window closes when
// the work ends. Keys typed meanwhile are held and, when the work ends,
// given to the window they were typed into, in order, before the command
// tells anything; clicks, wheel turns and drops are dropped, as none of
// them would be expected to land once the work is over.
class LongWork final : public WorkStep
{
public:
    LongWork();
    ~LongWork(); // ends the work, when end() has not; see finish()
    LongWork(const LongWork &) = delete;
    LongWork &operator=(const LongWork &) = delete;

    void progress(int done, int total) override;
    bool stopRequested() override;

    // A quit was asked for during the work: the work stopped (or ended)
    // and the command tells nothing of its outcome.
    bool stopped() const { return m_stop; }

    // The work is over and the command goes on to tell its outcome: the
    // keys typed meanwhile, held or still with the window system, go to
    // their windows, and the windows asked to close do. Once; the
    // destructor ends the work at the latest, taking the keys still with
    // the window system only when the work looked at its events at all.
    void end();

    // The innermost work running, if any.
    static LongWork *current();

    // The window whose close request quits (the diary window).
    static void setQuitWindow(QWidget *window);

    // How often work made from now on looks at the windows' events, in ms.
    // A test sets 0, so the work looks at every step and what the test
    // hands the window system is looked at without long work or a clock;
    // a negative value gives back the program's own pace.
    static void setLookEvery(qint64 ms);

private:
    void look();
    void finish(bool lookLast);

    struct Held;
    std::unique_ptr<Held> m_held;
    LongWork *m_outer = nullptr;
    QElapsedTimer m_clock;
    qint64 m_nextLook = 0;
    bool m_stop = false;
    bool m_ended = false;
};
