// Date and time pickers by control id, and window handles for drawing.
#include "platform/widgets/ctl_datetime.h"

#include <QDateTimeEdit>
#include <QLocale>
#include <QTimeEdit>

#include "platform/window/wnd_p.h"

namespace platform {
namespace {

QDateTimeEdit* Picker(const CWnd& wnd, int id) {
    return qobject_cast<QDateTimeEdit*>(ItemWidget(wnd, id));
}

QDateTime ToQt(const SystemTime& t) {
    return QDateTime(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second));
}

}  // namespace

bool SetDateTime(CWnd& wnd, int id, const SystemTime& value) {
    QDateTimeEdit* p = Picker(wnd, id);
    // QDateTime would take an invalid time of day as midnight.
    const QDateTime dt = ToQt(value);
    if (!p || !dt.date().isValid() || !QTime::isValid(value.hour, value.minute, value.second, 0))
        return false;
    // A time picker keeps its own day; only the time of day is its value.
    if (qobject_cast<QTimeEdit*>(p))
        p->setTime(dt.time());
    else
        p->setDateTime(dt);
    return true;
}

SystemTime GetDateTime(const CWnd& wnd, int id) {
    const QDateTimeEdit* p = Picker(wnd, id);
    if (!p) return {};
    const QDateTime dt = p->dateTime();
    return {dt.date().year(), dt.date().month(),  dt.date().day(),
            dt.time().hour(), dt.time().minute(), dt.time().second()};
}

void SetDateTimeFormat(CWnd& wnd, int id, const std::string& format) {
    if (QDateTimeEdit* p = Picker(wnd, id)) p->setDisplayFormat(QString::fromStdString(format));
}

void SetDateTimeLongDateFormat(CWnd& wnd, int id) {
    if (QDateTimeEdit* p = Picker(wnd, id))
        p->setDisplayFormat(QLocale().dateFormat(QLocale::LongFormat));
}

void SetDateTimeRange(CWnd& wnd, int id, const SystemTime& lowest, const SystemTime& highest) {
    if (QDateTimeEdit* p = Picker(wnd, id)) p->setDateTimeRange(ToQt(lowest), ToQt(highest));
}

HWND GetSafeHwnd(const CWnd& wnd) {
    return WidgetOf(wnd);
}

}  // namespace platform
