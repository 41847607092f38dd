#pragma once
// What the two threshold dialogs share: the ranges of their number fields
// with the texts that replace a refused value, the spin steps, the checks as
// an edit is left and on OK, and the distance offset's limit and controls.
// Each check writes the live record theApp.m_LimitParam first, whatever its
// outcome, and a refused value puts the field's replacement in its edit.
#include <string>

#include "core/limitparam.h"
#include "core/recorddata.h"
#include "core/tracerecords.h"
#include "platform/window/wnd.h"

namespace limitfields {

// How a field's value is written: "%1.2f" (steps of 0.01), "%d" (steps of 1,
// whole-number arithmetic) or "%3.1f" (steps of 1.0).
enum class Form { Hundredths, Whole, Tenths };

struct Field {
    double dMin;
    double dMax;
    Form form;
    const char* replacement;  // shown in place of a refused or hidden value
};

// A spin beside its edit, the field the edit holds and the spin's position
// range (set so that the up arrow steps up).
struct SpinField {
    int spin;
    int edit;
    Field field;
    int range[2];
};

inline constexpr Field kSplice{0.01, 5.99, Form::Hundredths, "0.01"};
inline constexpr Field kSlope{0.00, 1.99, Form::Hundredths, "0.00"};
inline constexpr Field kReflec{-99, -11, Form::Whole, "-99"};
inline constexpr Field kFiberEnd{3, 15, Form::Whole, "3"};
inline constexpr Field kScatter{-99, -50, Form::Tenths, "-79"};
// The reflectance shown for a stored mode "NONE" in the general dialog.
inline constexpr const char* kReflecNoneText = "-60";
// What replaces a refused distance offset.
inline constexpr const char* kOffsetReplacement = "0.0";
// The offset limit of a dead-zone trace (TraceParams::nRange -1).
inline constexpr double kDeadZoneLimitGeneral = 150.0;
inline constexpr double kDeadZoneLimitSK7710 = 25.0;

// The value of a text in the field's form: "%1.2f", "%d" or "%3.1f".
std::string Rewrite(const std::string& text, Form form);
// A number text of [LIMIT] as a dialog opens it: rewritten in its form, or
// the replacement when it is empty.
std::string LoadedText(const std::string& text, const Field& field);

// One spin step of a field's text: up for a positive delta, down for a
// negative one, clamped to the field's range and written in its form. An
// empty text and a zero delta leave the text as it is.
std::string StepText(const std::string& text, int delta, const Field& field);
// The spin handler: steps the edit's text by the spin's last delta.
void StepEdit(platform::CWnd& dlg, int editId, const Field& field);

// The dialogs' own range message: "Invalid value! Range:" (by language) and
// the bounds "%4.2f--%4.2f"; a language without a text shows the bounds alone.
void ShowRangeMessage(double dMin, double dMax);

// Checks as an edit is left. Splice and slope use the dialog's own range
// check on the value read back from the "%1.2f" form; reflectance takes the
// text as typed, the fibre end its "%d" form and the scatter coefficient its
// "%3.1f" form, each judged by the store's number check.
void LeaveSplice(platform::CWnd& dlg, int editId, LimitParamRecord& limit);
void LeaveSlope(platform::CWnd& dlg, int editId, LimitParamRecord& limit);
void LeaveReflec(platform::CWnd& dlg, int editId, LimitParamRecord& limit, CRecordData& rd);
void LeaveFiberEnd(platform::CWnd& dlg, int editId, LimitParamRecord& limit, CRecordData& rd);
void LeaveScatter(platform::CWnd& dlg, int editId, LimitParamRecord& limit, CRecordData& rd);

// Checks on OK: the edit into the record, then the store's check (the
// over-limit one for the slope); false after a refusal for any reason.
bool TakeSplice(platform::CWnd& dlg, int editId, LimitParamRecord& limit, CRecordData& rd);
bool TakeSlope(platform::CWnd& dlg, int editId, LimitParamRecord& limit, CRecordData& rd);
bool TakeReflec(platform::CWnd& dlg, int editId, LimitParamRecord& limit, CRecordData& rd);
bool TakeFiberEnd(platform::CWnd& dlg, int editId, LimitParamRecord& limit, CRecordData& rd);
bool TakeScatter(platform::CWnd& dlg, int editId, LimitParamRecord& limit, CRecordData& rd);

// The distance offset's upper bound on a trace: its range (0.1 m) over 20, or
// deadZoneLimit on a dead-zone trace.
double OffsetLimit(const TraceSlot& slot, double deadZoneLimit);

// The offset controls of both dialogs: the check box 1287, the edit 1282 and
// the negative-event box 1286.
struct OffsetIds {
    int check;
    int edit;
    int negative;
};
// Opening: from the current trace's offsets when the slot holds a trace,
// else from the record.
void ShowOffset(platform::CWnd& dlg, const OffsetIds& ids, const TraceSlot& slot,
                const LimitParamRecord& limit, double deadZoneLimit);
// OK: the offset settings into the record; false when the offset typed is
// refused for its range or its characters (the edit then shows "0.0").
bool TakeOffset(platform::CWnd& dlg, const OffsetIds& ids, const TraceSlot& slot,
                LimitParamRecord& limit, CRecordData& rd, double deadZoneLimit);

// Writes [LIMIT] from a copy of the record and marks the settings saved; a
// write that fails is reported naming the file and returns false.
bool SaveLimit(const LimitParamRecord& limit, CRecordData& rd);

// Enables or disables each control as the check box is checked or not.
void FollowCheck(platform::CWnd& dlg, int checkId, std::initializer_list<int> ids);

// Radio captions of the general dialog's modes by language ("" for a
// language without texts in code).
std::string AutoCaption(int nLanguage);
std::string ManualCaption(int nLanguage);

}  // namespace limitfields
