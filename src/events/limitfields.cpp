/*
 * Moves threshold values between a dialog's edits and the limit record. An edit's text goes into
 * the record, usually rewritten in the field's form first; the number is read back from the stored
 * text, and only then is the value judged. After a refusal the record therefore still holds the
 * refused value while the edit shows the replacement. The checks on leaving an edit drop the
 * verdict, those on OK return it, and saving is a separate step for the caller once all of them
 * have passed.
 */
#include "events/limitfields.h"

#include <algorithm>
#include <cmath>

#include "appstate/langtext.h"
#include "appstate/verdanex.h"
#include "core/numbertext.h"
#include "core/writefailure.h"
#include "platform/core/text.h"
#include "platform/window/msgbox.h"

namespace limitfields {
namespace {

// The store's check; a refusal for any reason (range or characters) counts.
bool Accepts(CRecordData& rd, const std::string& text, const Field& f, bool overLimit) {
    // Starts as false, so a check that leaves the flag untouched counts as a refusal.
    bool accepted = false;
    if (overLimit)
        rd.ValidateNumberLimit(text, f.dMin, f.dMax, &accepted);
    else
        rd.ValidateNumber(text, f.dMin, f.dMax, &accepted);
    return accepted;
}

// Touches the edit only. The constant false lets a caller write Accepts(...) || Refuse(...), where
// the replacement is put in only after a refusal and the false becomes the result.
bool Refuse(platform::CWnd& dlg, int editId, const Field& field) {
    dlg.SetItemText(editId, field.replacement);
    return false;
}

// The edit's text in its "%1.2f" form into the record, the value read back.
void TakeHundredths(platform::CWnd& dlg, int editId, std::string& text, double& value) {
    // The number is read from the rewritten text, not the typed one, so both agree: a typed 0.014
    // is stored as "0.01" and 0.01.
    text = Rewrite(dlg.ItemText(editId), Form::Hundredths);
    value = numtext::Decimal(text);
}

void LeaveHundredths(platform::CWnd& dlg, int editId, const Field& field, std::string& text,
                     double& value) {
    TakeHundredths(dlg, editId, text, value);
    // Both bounds are allowed values. The message comes before the replacement, and the record
    // keeps the value that failed.
    if (value >= field.dMin && value <= field.dMax) return;
    ShowRangeMessage(field.dMin, field.dMax);
    Refuse(dlg, editId, field);
}

// An accepted offset as a save holds it, in 0.1 m (halves away from zero, as
// the save rounds): the record and the edit take that value, so every row is
// listed where the saved file lists it. A text already in 0.1 m stays as
// typed; a zero typed with a minus sign (which the range lets through) is
// taken as the zero it is. Never above the limit it was accepted under.
void TakeTenths(platform::CWnd& dlg, int editId, std::string& text, double dMax) {
    const double typed = numtext::Decimal(text);
    // 12.34 gives 123.4, rounds to 123 and ends as "12.3".
    double tenths = std::round(typed * 10.0);
    // Negative zero compares equal to zero, so without the sign test a typed "-0" would be kept as
    // it is.
    if (tenths == typed * 10.0 && !std::signbit(typed)) return;
    // Rounding can step over the limit: at a limit of 16.25 a typed 16.25 gives 162.5, which
    // rounds to 163; the floor brings it back to 162, so the text is "16.2".
    if (tenths > dMax * 10.0) tenths = std::floor(dMax * 10.0);
    // Adding 0.0 turns a negative zero into a plain one, which prints "0.0" instead of "-0.0".
    text = platform::Format("%.1f", tenths / 10.0 + 0.0);
    dlg.SetItemText(editId, text);
}

}  // namespace

std::string Rewrite(const std::string& text, Form form) {
    switch (form) {
        case Form::Hundredths:
            return platform::Format("%1.2f", numtext::Decimal(text));
        case Form::Whole:
            return platform::Format("%d", numtext::Whole(text));
        case Form::Tenths:
            return platform::Format("%3.1f", numtext::Decimal(text));
    }
    return text;
}

// The replacement is returned as it stands, without a rewrite: an empty scatter coefficient opens
// as "-79", a stored "-79" as "-79.0". The range is not checked here.
std::string LoadedText(const std::string& text, const Field& field) {
    return text.empty() ? field.replacement : Rewrite(text, field.form);
}

// Only the sign of delta counts, so a delta of 5 still moves one step.
std::string StepText(const std::string& text, int delta, const Field& field) {
    if (text.empty() || delta == 0) return text;
    const int sign = delta > 0 ? 1 : -1;
    if (field.form == Form::Whole) {
        long long v = static_cast<long long>(numtext::Integer(text)) + sign;
        // The clamp also pulls in a text that was out of range: in 3..15, a 50 stepped down
        // becomes 49 and then 15.
        v = std::min(v, static_cast<long long>(field.dMax));
        v = std::max(v, static_cast<long long>(field.dMin));
        return platform::Format("%lld", v);
    }
    const bool hundredths = field.form == Form::Hundredths;
    // At the top of the splice range 5.99 becomes 6.00 and is clamped back to "5.99"; a scatter
    // text "-79.0" steps up to "-78.0".
    double v = numtext::Decimal(text) + sign * (hundredths ? 0.01 : 1.0);
    v = std::min(v, field.dMax);
    v = std::max(v, field.dMin);
    return platform::Format(hundredths ? "%1.2f" : "%3.1f", v);
}

void StepEdit(platform::CWnd& dlg, int editId, const Field& field) {
    const std::string text = dlg.ItemText(editId);
    const std::string stepped = StepText(text, dlg.LastSpin().delta, field);
    if (stepped != text) dlg.SetItemText(editId, stepped);
}

void ShowRangeMessage(double dMin, double dMax) {
    std::string text = LangText({"Invalid value! Range:", "您的输入不符合要求,请重新输入！范围:",
                                 "Ваш вклад не соответствует требованиям, пожалуйста, вводить!"
                                 "Диапазон:"});
    text += platform::Format("%4.2f", dMin) + "--" + platform::Format("%4.2f", dMax);
    platform::MessageBox(text, {}, platform::MB_OK);
}

void LeaveSplice(platform::CWnd& dlg, int editId, LimitParamRecord& limit) {
    LeaveHundredths(dlg, editId, kSplice, limit.strSpliceLimitValue, limit.dSpliceLimit);
}

void LeaveSlope(platform::CWnd& dlg, int editId, LimitParamRecord& limit) {
    LeaveHundredths(dlg, editId, kSlope, limit.strSlopeLimitValue, limit.dSlopeLimit);
}

void LeaveReflec(platform::CWnd& dlg, int editId, LimitParamRecord& limit, CRecordData& rd) {
    // The same work as on OK with the verdict dropped; a refusal shows here only through the
    // replaced text.
    TakeReflec(dlg, editId, limit, rd);
}

void LeaveFiberEnd(platform::CWnd& dlg, int editId, LimitParamRecord& limit, CRecordData& rd) {
    TakeFiberEnd(dlg, editId, limit, rd);
}

void LeaveScatter(platform::CWnd& dlg, int editId, LimitParamRecord& limit, CRecordData& rd) {
    TakeScatter(dlg, editId, limit, rd);
}

bool TakeSplice(platform::CWnd& dlg, int editId, LimitParamRecord& limit, CRecordData& rd) {
    TakeHundredths(dlg, editId, limit.strSpliceLimitValue, limit.dSpliceLimit);
    return Accepts(rd, limit.strSpliceLimitValue, kSplice, false) || Refuse(dlg, editId, kSplice);
}

bool TakeSlope(platform::CWnd& dlg, int editId, LimitParamRecord& limit, CRecordData& rd) {
    TakeHundredths(dlg, editId, limit.strSlopeLimitValue, limit.dSlopeLimit);
    return Accepts(rd, limit.strSlopeLimitValue, kSlope, true) || Refuse(dlg, editId, kSlope);
}

bool TakeReflec(platform::CWnd& dlg, int editId, LimitParamRecord& limit, CRecordData& rd) {
    // Not rewritten, so the store's check judges the characters as typed. A rewrite would already
    // have reduced them to a number.
    limit.strReflecLimitValue = dlg.ItemText(editId);
    limit.nReflecLimit = numtext::Whole(limit.strReflecLimitValue);
    return Accepts(rd, limit.strReflecLimitValue, kReflec, false) || Refuse(dlg, editId, kReflec);
}

bool TakeFiberEnd(platform::CWnd& dlg, int editId, LimitParamRecord& limit, CRecordData& rd) {
    limit.strFiberEndLimitValue = Rewrite(dlg.ItemText(editId), Form::Whole);
    limit.nFiberEndLimit = numtext::Whole(limit.strFiberEndLimitValue);
    return Accepts(rd, limit.strFiberEndLimitValue, kFiberEnd, false) ||
           Refuse(dlg, editId, kFiberEnd);
}

bool TakeScatter(platform::CWnd& dlg, int editId, LimitParamRecord& limit, CRecordData& rd) {
    limit.strScatterCoeff = Rewrite(dlg.ItemText(editId), Form::Tenths);
    limit.dScatterCoeff = numtext::Decimal(limit.strScatterCoeff);
    return Accepts(rd, limit.strScatterCoeff, kScatter, false) || Refuse(dlg, editId, kScatter);
}

double OffsetLimit(const TraceSlot& slot, double deadZoneLimit) {
    if (slot.Params.nRange == -1) return deadZoneLimit;
    // Half the range in metres: 325 is 32.5 m and gives 16.25. The divisor 20.0 keeps the fraction
    // that an integer division would lose.
    return slot.Params.nRange / 20.0;
}

void ShowOffset(platform::CWnd& dlg, const OffsetIds& ids, const TraceSlot& slot,
                const LimitParamRecord& limit, double deadZoneLimit) {
    const double maxOffset = OffsetLimit(slot, deadZoneLimit);
    const std::string limitText = platform::Format("%5.1f", maxOffset);
    auto showOn = [&](bool on) {
        dlg.SetCheck(ids.check, on ? platform::BST_CHECKED : platform::BST_UNCHECKED);
        dlg.EnableItem(ids.edit, on);
        dlg.EnableItem(ids.negative, on);
    };
    if (slot.nPointCount != 0) {
        // A flag other than 0 and 1 leaves the box, the edit and the negative-event box as they
        // were.
        if (slot.bDistanceOffsetOn == 0 || slot.bDistanceOffsetOn == 1)
            showOn(slot.bDistanceOffsetOn == 1);
        const double offset = slot.fDistanceOffset;
        // An offset outside the bounds shows the limit, not the nearer bound, so a negative one
        // shows it too. The slot itself is not corrected.
        dlg.SetItemText(ids.edit, offset >= 0 && offset <= maxOffset
                                      ? platform::Format("%.1f", offset)
                                      : limitText);
        if (slot.bLossOffsetOn == 0 || slot.bLossOffsetOn == 1)
            dlg.SetCheck(ids.negative, slot.bLossOffsetOn);
        return;
    }
    showOn(limit.strCheckDistanceExcurs == "Y");
    const double stored = numtext::Decimal(limit.strEditDistanceExcurs);
    dlg.SetItemText(ids.edit,
                    stored >= 0 && stored <= maxOffset ? limit.strEditDistanceExcurs : limitText);
    dlg.SetCheck(ids.negative, limit.strCheckDistanceMin == "Y" ? platform::BST_CHECKED
                                                                : platform::BST_UNCHECKED);
}

bool TakeOffset(platform::CWnd& dlg, const OffsetIds& ids, const TraceSlot& slot,
                LimitParamRecord& limit, CRecordData& rd, double deadZoneLimit) {
    if (dlg.GetCheck(ids.check) != platform::BST_CHECKED) {
        limit.strCheckDistanceExcurs = "N";
        // The edit is not read when the box is off, so a bad text in it cannot hold up OK, and the
        // stored offset and negative-event setting stay as they were.
        return true;
    }
    limit.strCheckDistanceExcurs = "Y";
    limit.strEditDistanceExcurs = dlg.ItemText(ids.edit);
    const Field offset{0.0, OffsetLimit(slot, deadZoneLimit), Form::Tenths, kOffsetReplacement};
    const bool ok = Accepts(rd, limit.strEditDistanceExcurs, offset, true);
    if (!ok)
        Refuse(dlg, ids.edit, offset);
    else
        TakeTenths(dlg, ids.edit, limit.strEditDistanceExcurs, offset.dMax);
    // Taken after a refused offset too, so the record follows the box either way.
    limit.strCheckDistanceMin = dlg.GetCheck(ids.negative) == platform::BST_CHECKED ? "Y" : "N";
    return ok;
}

bool SaveLimit(const LimitParamRecord& limit, CRecordData& rd) {
    const LimitParamRecord copy = limit;
    if (!rd.WriteLimit(copy)) {
        ReportWriteFailure(rd.GetIniPath());
        return false;
    }
    // Reached only after a successful write; a failed one leaves the flag as it was.
    theApp.m_bLimitSaved = 1;
    return true;
}

void FollowCheck(platform::CWnd& dlg, int checkId, std::initializer_list<int> ids) {
    const bool on = dlg.GetCheck(checkId) == platform::BST_CHECKED;
    for (int id : ids) dlg.EnableItem(id, on);
}

std::string AutoCaption(int nLanguage) {
    return LangText({"Auto", "自动", "Авто"}, nLanguage);
}

std::string ManualCaption(int nLanguage) {
    return LangText({"Manual", "手动", "руководство"}, nLanguage);
}

}  // namespace limitfields
