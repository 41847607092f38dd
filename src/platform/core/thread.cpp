/*
 * Brings calls from other threads to the GUI thread, reports those that run elsewhere, and runs a
 * function on a worker thread. A worker in CallOnGuiThread blocks until the GUI event loop runs
 * its call, so Join keeps that loop turning while it waits there.
 */
#include "platform/core/thread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <chrono>
#include <mutex>

namespace platform {
namespace {
std::mutex g_handlerMutex;
OffGuiThreadHandler g_offGuiThread;
}  // namespace

bool IsGuiThread() {
    QCoreApplication* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

int CallOnGuiThread(const std::function<void()>& fn) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return 0;
    // A blocking queued call to one's own thread would deadlock, so fn runs directly.
    if (QThread::currentThread() == app->thread()) {
        fn();
        return 1;
    }
    return QMetaObject::invokeMethod(
               app, [&fn] { fn(); }, Qt::BlockingQueuedConnection)
               ? 1
               : 0;
}

OffGuiThreadHandler SetOffGuiThreadHandler(OffGuiThreadHandler handler) {
    std::lock_guard<std::mutex> lock(g_handlerMutex);
    OffGuiThreadHandler old = std::move(g_offGuiThread);
    g_offGuiThread = std::move(handler);
    return old;
}

void CheckGuiThread(const char* what) {
    if (IsGuiThread()) return;
    OffGuiThreadHandler handler;
    {
        std::lock_guard<std::mutex> lock(g_handlerMutex);
        // Copied so that it runs outside the lock and may itself call SetOffGuiThreadHandler.
        handler = g_offGuiThread;
    }
    if (handler) handler(what);
}

WorkerThread::~WorkerThread() {
    Join();
}

int WorkerThread::Start(std::function<int()> fn) {
    if (m_running.load()) return 0;
    // A finished thread stays joinable, and assigning over it would end the program.
    if (m_thread.joinable()) m_thread.join();
    m_running.store(true);
    m_exitCode.store(0);
    m_thread = std::thread([this, fn = std::move(fn)] {
        m_exitCode.store(fn ? fn() : 0);
        // Cleared after the exit code is stored, so whoever sees the run ended also finds its
        // code.
        m_running.store(false);
    });
    return 1;
}

int WorkerThread::Join() {
    if (!m_thread.joinable()) return m_exitCode.load();
    if (QCoreApplication::instance() && IsGuiThread()) {
        // The worker may be waiting for the GUI thread to carry out a call.
        while (m_running.load()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    m_thread.join();
    return m_exitCode.load();
}

}  // namespace platform
