// Threads: a worker's blocking call to the GUI thread, the GUI-thread check
// of the window layer, and the worker thread's start and end.
#include "platform/core/thread.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/window/dialog.h"
#include "platform/window/msgbox.h"
#include "support/eventpump.h"
#include "support/messagelog.h"

using namespace platform;

namespace {

const DialogTemplate kSmall{501,
                            "Small",
                            {100, 60},
                            {"Microsoft Sans Serif", 8},
                            {
                                {10, Ctl::Edit, "", {4, 4, 60, 12}},
                                {IDOK, Ctl::Button, "OK", {4, 40, 40, 14}},
                            }};

// Collects what the check reports, from any thread.
class OffThreadCalls {
public:
    OffThreadCalls() {
        previous_ = SetOffGuiThreadHandler([this](const char* what) {
            std::lock_guard<std::mutex> lock(mutex_);
            calls_.emplace_back(what);
        });
    }
    ~OffThreadCalls() { SetOffGuiThreadHandler(std::move(previous_)); }
    std::vector<std::string> Calls() {
        std::lock_guard<std::mutex> lock(mutex_);
        return calls_;
    }

private:
    std::mutex mutex_;
    std::vector<std::string> calls_;
    OffGuiThreadHandler previous_;
};

}  // namespace

TEST(GuiThread, WorkerCallRunsOnTheGuiThreadAndWaitsForIt) {
    CDialog dlg(kSmall);
    ASSERT_TRUE(dlg.Create());
    std::vector<std::string> order;  // written by the worker only between calls
    std::atomic<bool> ranOnGui{false};
    WorkerThread worker;
    ASSERT_EQ(worker.Start([&] {
        order.push_back("before");
        const int ok = CallOnGuiThread([&] {
            ranOnGui = IsGuiThread();
            dlg.SetItemText(10, "from the worker");
            order.push_back("on the GUI thread");
        });
        order.push_back("after");
        return ok ? 7 : 0;
    }),
              1);
    ASSERT_TRUE(PumpEventsUntil([&] { return !worker.IsRunning(); }));
    EXPECT_EQ(worker.Join(), 7);
    EXPECT_TRUE(ranOnGui);
    EXPECT_EQ(order, (std::vector<std::string>{"before", "on the GUI thread", "after"}));
    EXPECT_EQ(dlg.ItemText(10), "from the worker");
}

TEST(GuiThread, CallOnTheGuiThreadRunsAtOnce) {
    int runs = 0;
    EXPECT_EQ(CallOnGuiThread([&] { ++runs; }), 1);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(IsGuiThread());
}

TEST(GuiThread, ControlAndMessageBoxCallsOffTheGuiThreadAreReported) {
    CDialog dlg(kSmall);
    ASSERT_TRUE(dlg.Create());
    OffThreadCalls reported;
    MessageLog messages;
    // The GUI thread only waits meanwhile, so these calls race with nothing.
    std::thread stray([&] {
        dlg.GetDlgItem(10);
        dlg.IsWindowEnabled();
        MessageBox("off the GUI thread");
    });
    stray.join();
    EXPECT_EQ(reported.Calls(), (std::vector<std::string>{"control", "window", "message box"}));

    // The same calls on the GUI thread, and calls handed over, pass.
    WorkerThread polite;
    polite.Start([&] {
        return CallOnGuiThread([&] {
            dlg.GetDlgItem(10);
            MessageBox("handed over");
        });
    });
    ASSERT_TRUE(PumpEventsUntil([&] { return !polite.IsRunning(); }));
    EXPECT_EQ(polite.Join(), 1);
    dlg.EnableWindow(true);
    EXPECT_EQ(reported.Calls().size(), 3u);
    EXPECT_EQ(messages.Texts(), (std::vector<std::string>{"off the GUI thread", "handed over"}));
}

TEST(WorkerThread, JoinOnTheGuiThreadCarriesOutTheWorkersCalls) {
    // Without handling the worker's calls while it waits, this would hang.
    int handled = 0;
    {
        WorkerThread worker;
        worker.Start([&] {
            for (int i = 0; i < 3; ++i) CallOnGuiThread([&] { ++handled; });
            return 1;
        });
    }  // the end of the owner waits for the run
    EXPECT_EQ(handled, 3);
}

TEST(WorkerThread, OneRunAtATime) {
    std::atomic<bool> release{false};
    WorkerThread worker;
    EXPECT_FALSE(worker.IsRunning());
    EXPECT_EQ(worker.Join(), 0);
    ASSERT_EQ(worker.Start([&] {
        while (!release) QThread::msleep(1);
        return 1;
    }),
              1);
    EXPECT_TRUE(worker.IsRunning());
    EXPECT_EQ(worker.Start([] { return 2; }), 0);
    release = true;
    EXPECT_EQ(worker.Join(), 1);
    // A finished run makes room for the next.
    ASSERT_EQ(worker.Start([] { return 2; }), 1);
    EXPECT_EQ(worker.Join(), 2);
}
