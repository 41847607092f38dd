/*
 * Supplies pauses, time limits and clocks that tests can shorten or replace. Limits follow the
 * general scale until they get one of their own.
 */
#include "platform/core/timing.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <ctime>
#include <mutex>
#include <thread>
#include <utility>

namespace platform {
namespace {
std::atomic<double> g_scale{1.0};
// Below zero: limits follow g_scale.
std::atomic<double> g_limitScale{-1.0};
std::mutex g_clockMutex;
std::function<long long()> g_clock;

int Scaled(int ms, double scale) {
    // Zero and negative values pass unchanged, so a negative "no limit" keeps its meaning.
    if (scale >= 1.0 || ms <= 0) return ms;
    // At 0.1, 200 ms become 20 and 4 ms round to 0.
    return static_cast<int>(std::lround(ms * scale));
}
}  // namespace

int ScaledMs(int ms) {
    return Scaled(ms, g_scale.load());
}

int ScaledLimitMs(int ms) {
    const double limitScale = g_limitScale.load();
    return Scaled(ms, limitScale >= 0.0 ? limitScale : g_scale.load());
}

void Sleep(int ms) {
    int scaled = ScaledMs(ms);
    if (scaled > 0) std::this_thread::sleep_for(std::chrono::milliseconds(scaled));
}

unsigned long GetTickCount() {
    using namespace std::chrono;
    return static_cast<unsigned long>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

long long NowSeconds() {
    std::function<long long()> clock;
    {
        std::lock_guard<std::mutex> lock(g_clockMutex);
        // Copied so that the clock runs outside the lock and may itself call SetClockForTests.
        clock = g_clock;
    }
    return clock ? clock() : static_cast<long long>(std::time(nullptr));
}

void SetClockForTests(std::function<long long()> clock) {
    std::lock_guard<std::mutex> lock(g_clockMutex);
    g_clock = std::move(clock);
}

void SetTimeScaleForTests(double factor) {
    if (factor < 0.0) factor = 0.0;
    if (factor > 1.0) factor = 1.0;
    g_scale.store(factor);
}

void SetLimitScaleForTests(double factor) {
    // Every negative factor is stored as -1, the mark for following g_scale; zero is a real scale
    // and makes positive limits 0.
    g_limitScale.store(factor < 0.0 ? -1.0 : std::min(factor, 1.0));
}

}  // namespace platform
