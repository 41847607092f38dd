#pragma once
// The mouse on the trace view's plot as the user moves it: clicks and drags
// (press, moves on the way, release) sent to the plot's widget, at the pixel
// over a sample of the current trace. Header-only, for test programs linked
// with the trace view and Qt.
#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include "appstate/verdanex.h"
#include "platform/window/wnd_p.h"
#include "traceview/waveview.h"

namespace plotmouse {

inline QWidget* Plot(CWaveView& view) {
    return platform::ItemWidget(view, IDC_WAVE_PLOT);
}

// The pixel of the plot over sample k of the current trace's window.
inline QPoint PixelOf(CWaveView& view, int k) {
    const platform::CRect m = view.m_gdiScreen.GetMargins();
    QWidget* plot = Plot(view);
    const int w = plot->width() - m.left - m.right;
    const TraceSlot& s = theApp.CurrentSlot();
    const int a = static_cast<int>(s.nPointCount * s.Params.dViewXStart / s.Params.dFullXEnd);
    const int b = static_cast<int>(s.nPointCount * s.Params.dViewXEnd / s.Params.dFullXEnd);
    return QPoint(m.left + static_cast<int>((k - a) * static_cast<double>(w) / (b - a)),
                  plot->height() / 2);
}

inline void Mouse(CWaveView& view, QEvent::Type type, QPoint p, Qt::MouseButton button,
                  Qt::MouseButtons buttons, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWidget* plot = Plot(view);
    QMouseEvent ev(type, QPointF(p), plot->mapToGlobal(QPointF(p)), button, buttons, mods);
    QApplication::sendEvent(plot, &ev);
}

inline void Click(CWaveView& view, QPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    Mouse(view, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton, mods);
    Mouse(view, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton, mods);
}

inline void Drag(CWaveView& view, QPoint from, QPoint to) {
    Mouse(view, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    Mouse(view, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
    Mouse(view, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    Mouse(view, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

// Mk1 (marker 0) or Mk2 (marker 1) switched on and clicked onto sample k,
// the clicks nudged a pixel or two where the pixel misses it; the sample the
// marker stands on.
inline int PlaceMarker(CWaveView& view, int marker, int k) {
    view.Click(marker == 0 ? IDC_WAVE_MK1 : IDC_WAVE_MK2);
    for (int dx : {0, -1, 1, -2, 2}) {
        Click(view, PixelOf(view, k) + QPoint(dx, 0));
        if (view.m_markers.nMarkIndex[marker] == k) break;
    }
    return view.m_markers.nMarkIndex[marker];
}

}  // namespace plotmouse
