#pragma once
// What the two test pages share about the values in [TEST]: both families'
// pages keep their choices under the same keys, each in its own spelling
// ("50NS" and "80KM" on the plain page, "50ns" and "80 km" on the SK7710
// page, "blind" and "Dead Zone" for the dead zone), so each page reads a
// stored pulse width or range as one of its own choices whatever the
// spelling, and an acquisition time in either page's form.
#include <string>
#include <string_view>

#include "appstate/langtext.h"
#include "core/settingsrecords.h"

class CRecordData;

namespace pagetestnames {

// A write with nothing changed since a failed read (the Setup sheet's pages
// share it).
inline constexpr LangTexts kReadAgain{
    "The last read of the device's settings failed. Read them again (OTDR-->PC) or change a "
    "value before sending.",
    "上次读取设备设置失败，请重新读取（OTDR-->PC）或修改设置后再发送。",
    "Последнее чтение настроек устройства не удалось. Прочитайте их снова (OTDR-->PC) или "
    "измените значение перед отправкой."};

// A hidden value with nothing valid to send; %s is its key. The Setup
// sheet's pages share it.
inline constexpr LangTexts kReadFirst{
    "The value of %s cannot be sent to the device. Read the device's settings first "
    "(OTDR-->PC).",
    "%s 的值不能发送到设备，请先读取设备设置（OTDR-->PC）。",
    "Значение %s нельзя отправить на устройство. Сначала прочитайте настройки устройства "
    "(OTDR-->PC)."};

// Shows kReadFirst for the key in the program's language; nothing where it
// has no text.
void ShowReadFirst(const char* key);

// True when the text is a whole number: an optional sign and at least one
// digit, nothing else. A stored noise offset must be one to be sent.
bool IsWholeNumber(std::string_view text);

// The noise offset as the pages' hidden edit shows it from [TEST]: the
// stored text when it is a whole number from -500 to 500 (what the hidden
// box holds), else empty, so OK then asks for a read rather than sending a
// value the box cannot hold or a 0 over the instrument's own offset.
std::string StoredNoiseOffset(std::string_view stored);

// The noise offset as the pages' hidden edit shows it, from the four
// hexadecimal digits read from the instrument (offset by 500); empty when the
// field is no such number, so OK then asks for another read.
std::string ReadNoiseOffset(std::string_view field);

// True when the stored text names the same choice as the page's name: letter
// case and blanks do not count, and the plain page's "blind" is the dead zone.
bool SameChoice(std::string_view stored, std::string_view name);

// The seconds of a stored acquisition time, "hh:mm:ss" (the hours 00) or
// "mm:ss", blanks ignored; -1 when the text is no such time.
int StoredSeconds(std::string_view text);

// The time as the pages' edits show it: two-digit minutes, ':', two-digit
// seconds.
std::string MinutesSeconds(int seconds);

// Lays onto stored each value in which now differs from shown: what the
// user changed on a page since it showed its values. Every other value
// stays as stored, so a page never writes what it only showed (a first
// choice opened for an empty key, a mode it cannot show, a hidden value).
void TakeChanges(TestParamRecord& stored, const TestParamRecord& shown, const TestParamRecord& now);

// Stores the refractive indexes (1310, 1550 and 1490 nm) in which now
// differs from shown, and nothing else: what the index box's focus loss and
// the default button store, while every other choice on the page waits for
// a tab switch or OK. shown takes the stored indexes; after a failed write
// it stays as it was, so the changes are pending for the next store.
bool StoreIndexChanges(CRecordData& data, TestParamRecord& shown, const TestParamRecord& now);

// True when the text is a plain decimal number: an optional sign, digits,
// and a decimal point with the digits after it or none. "1.4.6", "1.46-",
// "1,5" and "1.5e0" are none: read by their leading characters they would
// be sent as another number than the one the box and [TEST] show.
bool IsPlainDecimal(std::string_view text);

// True when text is a plain decimal number (IsPlainDecimal) within lo to hi
// (both inclusive), without a message; a text without a point is compared
// as a whole number, as the store's check compares it.
bool NumberInRange(const std::string& text, double lo, double hi);

// The store's check of a typed number (CRecordData::ValidateNumber, with its
// range message), which also refuses, with the same message, a text that is
// no plain decimal number. True when accepted.
bool AcceptTyped(CRecordData& data, const std::string& text, double lo, double hi);

}  // namespace pagetestnames
