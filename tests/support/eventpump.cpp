/*
 * Both loops alternate one pass of Qt event handling, capped at 5 ms, with a 1 ms sleep that gives
 * worker threads time to run.
 */
#include "support/eventpump.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

bool PumpEventsUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        // One last check, so a condition met just as time ran out still counts.
        if (clock.elapsed() >= timeoutMs) return done();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

void PumpEventsFor(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
}
