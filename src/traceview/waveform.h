#pragma once
// The trace window's form (dialog 103): the plot area, its scroll bars, the
// zoom, marker and event buttons, the condition texts of the current trace,
// the marker read-outs, the trace selector, the delete button and the
// language selector, with their ids and places in dialog units.
#include "platform/window/dlgtemplate.h"

// Control ids of the form.
enum WaveFormId : int {
    IDD_WAVE_FORM = 103,
    IDC_WAVE_CONDITION_GROUP = 1000,
    IDC_WAVE_MARKER_GROUP = 1001,
    IDC_WAVE_PLOT = 1002,
    IDC_WAVE_HSCROLL = 1003,
    IDC_WAVE_HZOOM_IN = 1004,
    IDC_WAVE_HZOOM_OUT = 1005,
    IDC_WAVE_YZOOM_IN = 1006,
    IDC_WAVE_YZOOM_OUT = 1007,
    IDC_WAVE_MK1 = 1008,
    IDC_WAVE_MK2 = 1009,
    IDC_WAVE_MK3 = 1010,
    IDC_WAVE_VSCROLL = 1011,
    IDC_WAVE_CLEAR_MARKERS = 1012,
    IDC_WAVE_MK_LOSS = 1018,
    IDC_WAVE_MK_VALUE = 1019,
    IDC_WAVE_MK_DISTANCE = 1020,
    IDC_WAVE_MK_SLOPE = 1022,
    IDC_WAVE_WAVELENGTH = 1026,
    IDC_WAVE_PULSEWIDTH = 1027,
    IDC_WAVE_RANGE = 1028,
    IDC_WAVE_TRACE_LIST = 1029,
    IDC_WAVE_XZOOM_IN = 1036,
    IDC_WAVE_XZOOM_OUT = 1037,
    IDC_WAVE_RESTORE = 1038,
    IDC_WAVE_YSCALE = 1039,
    IDC_WAVE_XSCALE = 1040,
    IDC_WAVE_LANGUAGE_CAPTION = 1041,
    IDC_WAVE_MEASURE = 1042,
    IDC_WAVE_REFRACTIVE = 1073,
    IDC_WAVE_DELETE_TRACE = 1080,
    IDC_WAVE_LANGUAGE = 1082,
    IDC_WAVE_TRACE_CAPTION = 1129,
    IDC_WAVE_TOTAL_LENGTH = 1146,
    IDC_WAVE_ADD_EVENT = 1147,
    IDC_WAVE_MARK_CAPTION = 1220,
    IDC_WAVE_DIST_CAPTION = 1222,
    IDC_WAVE_DELETE_EVENT = 1241,
    IDC_WAVE_SPARE_EDIT = 1254,
    IDC_WAVE_EVENT_LIST = 1275,
};

// The form's template.
const platform::DialogTemplate& WaveFormTemplate();
