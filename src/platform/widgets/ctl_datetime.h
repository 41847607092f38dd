#pragma once
// Date and time pickers (Ctl::Date, Ctl::Time) by control id: their value,
// display format and range, and the widget handle of any window for the
// drawing context.
#include <string>

#include "platform/draw/drawcontext.h"
#include "platform/window/wnd.h"

namespace platform {

// A calendar date and time of day (month 1-12, day 1-31).
struct SystemTime {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// Sets the picker's date and time; false for an invalid value or no picker
// (a value outside the picker's range is brought inside it).
bool SetDateTime(CWnd& wnd, int id, const SystemTime& value);
// The picker's date and time; all zero without a picker.
SystemTime GetDateTime(const CWnd& wnd, int id);
// Display format in the pickers' letters ("MM-dd-yyyy", "HH:mm:ss").
void SetDateTimeFormat(CWnd& wnd, int id, const std::string& format);
// The user's locale's long date as the picker's display format.
void SetDateTimeLongDateFormat(CWnd& wnd, int id);
void SetDateTimeRange(CWnd& wnd, int id, const SystemTime& lowest, const SystemTime& highest);

// The window's widget, to draw into through a drawing context; null before
// the window exists.
HWND GetSafeHwnd(const CWnd& wnd);

}  // namespace platform
