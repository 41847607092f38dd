#pragma once
// Texts the program writes in code in its three own languages: 0 English,
// 1 Chinese, 2 Russian. The other languages of the language list take their
// texts from the language files; in code they have none, so a text asked for
// in such a language is empty and a message in it is not shown.
#include <array>
#include <string>

#include "platform/window/msgbox.h"

// One text in the three languages: LangText({"Open", "打开", "открытый"}).
// A null text: that language has none (LangText gives "", no box is shown).
struct LangTexts {
    const char* en;
    const char* zh;
    const char* ru;
};

// True for the languages that have texts in code (0, 1 and 2).
bool HasLangText(int lang);
// The text in `lang`; empty for a language without texts.
std::string LangText(const LangTexts& texts, int lang);
// The text in the program's language (theApp.m_nLanguage).
std::string LangText(const LangTexts& texts);
// Shows the text in the program's language followed by `tail` (a file name,
// say) in a message box; in a language without texts nothing is shown.
void LangMessageBox(const LangTexts& texts, const std::string& tail = {},
                    unsigned type = platform::MB_OK);

// Texts more than one window shows.
inline constexpr LangTexts kDeadZoneText{"Dead Zone", "盲区", "Мертвый"};
inline constexpr LangTexts kNoTraceText{"No trace", "当前无迹线", "Никаких следов текущее"};
inline constexpr LangTexts kTraceWindowTitle{"Trace", "迹线", "волна"};
inline constexpr LangTexts kEventWindowTitle{"Event", "事件", "Событие"};
// The instrument did not answer (or could not be reached).
inline constexpr LangTexts kConnectFailedText{"Failed to connect to the device", "未能连接设备",
                                              "Не удалось выполнить подключение устройств"};
// Event type names.
inline constexpr LangTexts kReflectiveText{"Reflective", "反射", "Отражение"};
inline constexpr LangTexts kNonReflectiveText{"Non-reflective", "非反射", "Не отражает"};
inline constexpr LangTexts kGainText{"Gain", "增益", "Усиления"};
inline constexpr LangTexts kFiberEndText{"Fiber End", "末端", "Конец волокна"};
// The eight column headings of an event table, with distances in km.
inline constexpr std::array<LangTexts, 8> kEventColumnHeadings{{
    {"Event", "事件", "Событие"},
    {"Type", "类型", "Тип"},
    {"Distance(km)", "距离(km)", "Расстояние(km)"},
    {"Section(km)", "段(km)", "Сегмент(km)"},
    {"Loss(dB)", "损耗(dB)", "Потери (дБ)"},
    {"Total Loss(dB)", "总损耗(dB)", "Общие потери (дБ)"},
    {"Slope(dB/km)", "斜率(dB/km)", "Склон (дБ / км)"},
    {"Reflect.(dB)", "反射(dB)", "Отражение (дБ)"},
}};
