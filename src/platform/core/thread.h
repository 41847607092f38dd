#pragma once
// Threads. The program has one GUI thread, which owns every window; a worker
// thread never touches a window itself but hands each change to the GUI
// thread with CallOnGuiThread, which returns once the GUI thread has carried
// it out. The GUI thread never waits for a worker, so the two cannot block
// each other.
//
// The window layer checks that its control and message-box calls run on the
// GUI thread; a handler installed for tests reports any that do not.
#include <atomic>
#include <functional>
#include <thread>

namespace platform {

// True on the thread that runs the GUI (also when there is no GUI at all).
bool IsGuiThread();

// Runs fn on the GUI thread and returns when it has run: at once when called
// on the GUI thread, else as a queued call that the GUI thread's event loop
// carries out while the caller waits. 0 when there is no GUI thread to run
// it (fn does not run then).
int CallOnGuiThread(const std::function<void()>& fn);

// What the window layer calls when one of its control or message-box calls
// runs off the GUI thread; what names the call. Without a handler nothing is
// reported. Returns the handler it replaces.
using OffGuiThreadHandler = std::function<void(const char* what)>;
OffGuiThreadHandler SetOffGuiThreadHandler(OffGuiThreadHandler handler);
// Reports the call named what when it runs off the GUI thread.
void CheckGuiThread(const char* what);

// An int written by one thread and read by another. Copying takes the value,
// so a record holding one can still be put back by assignment.
class SharedInt {
public:
    SharedInt(int value = 0) : m_value(value) {}
    SharedInt(const SharedInt& other) : m_value(other) {}
    SharedInt& operator=(const SharedInt& other) {
        m_value.store(other);
        return *this;
    }
    SharedInt& operator=(int value) {
        m_value.store(value);
        return *this;
    }
    operator int() const { return m_value.load(); }

private:
    std::atomic<int> m_value;
};

// A worker thread running one function. Nobody has to wait for it, but the
// owner's end (or Join) waits until the function has returned; on the GUI
// thread that wait goes on handling the queued calls of the worker, so a
// worker that still reports cannot hang it.
class WorkerThread {
public:
    WorkerThread() = default;
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Starts fn on a new thread; 0 while an earlier run has not been joined
    // and is still running.
    int Start(std::function<int()> fn);
    // True from Start until fn has returned.
    bool IsRunning() const { return m_running.load(); }
    // Waits for the end of the run; its exit code (0 when nothing ran).
    int Join();

private:
    std::thread m_thread;
    std::atomic<bool> m_running{false};
    std::atomic<int> m_exitCode{0};
};

}  // namespace platform
