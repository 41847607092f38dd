#pragma once
// Runs the GUI thread's event loop from inside a test (for example from a
// modal dialog's script, where no loop runs): timers fire and the queued
// calls of worker threads are carried out.
#include <functional>

// Handles events until done() holds or timeoutMs has passed; returns done().
bool PumpEventsUntil(const std::function<bool()>& done, int timeoutMs = 10000);

// Handles events for ms milliseconds.
void PumpEventsFor(int ms);
