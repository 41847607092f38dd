#pragma once
// Time as the program sees it. Production timing is as given; tests may scale
// every pause and time-out down (never up) through the test hook, and may
// set the wall clock.
#include <functional>

namespace platform {

// Sleeps for ms milliseconds, scaled in tests.
void Sleep(int ms);
// A time-out or pause of ms milliseconds as it is to be waited for now.
int ScaledMs(int ms);
// A limit on a whole run of ms milliseconds (how long polling may go on, not
// how long one exchange waits), as it is to be kept now: as ScaledMs unless a
// test scaled limits apart.
int ScaledLimitMs(int ms);
// Milliseconds since an arbitrary start, monotonic.
unsigned long GetTickCount();
// Test hook: multiply every pause and time-out by factor (0 to 1).
void SetTimeScaleForTests(double factor);
// Test hook: multiply limits (ScaledLimitMs) by factor (0 to 1) instead, so
// that a test can reach a long limit while every exchange keeps its time-out;
// a negative factor gives limits the time scale back.
void SetLimitScaleForTests(double factor);
// The wall clock in whole seconds since 1970.
long long NowSeconds();
// Test hook: NowSeconds() asks clock instead of the system; an empty
// function gives the system clock back.
void SetClockForTests(std::function<long long()> clock);

}  // namespace platform
