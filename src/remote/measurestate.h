#pragma once
// What the remote measurement keeps between the poll's ticks beside its own
// and the application's members, and the texts its steps share.
#include <cstdint>

#include "appstate/langtext.h"
#include "link/otdrcommand.h"

// Wall-clock seconds (platform::NowSeconds) when pre-sampling completed, the
// countdown's start, and when the current pre-sampling wait started (0: not
// started).
extern long long g_tSamplingStart;
extern long long g_tPreSamplingStart;
// Seconds since g_tSamplingStart at the last tick.
extern int g_nElapsedSeconds;
// How often a strong reflection at the port stopped a measurement.
extern int g_nReflectAlarmCount;
// The Continue/Stop question was asked in this measurement.
extern int g_bAttentionShown;
// The raw records of the event packet read last.
extern uint8_t g_EventRawBuffer[COTDRCommand::EVENT_PACKET_BYTES];

namespace measure {

// The protocol variant of newer instrument software, whose 1130 and 1120
// answers carry status digits.
inline constexpr uint8_t kVariantWithStatus = 1;
// The instrument gets this long to answer 1070 "Yes", 1140 "Y" and 1100 with
// something other than "WAIT" before the wait ends as a time-out.
inline constexpr long long kAnswerWaitSeconds = 40;
// A measurement still running this long after its acquisition time has run
// out by the wall clock ends as a time-out.
inline constexpr long long kGiveUpAfterEndSeconds = 40;
// Pre-sampling that waits longer than this ends as a time-out.
inline constexpr long long kPreSamplingLimitSeconds = 30;
inline constexpr int kTickMs = 500;
inline constexpr int kTimeoutMs = 40000;

inline constexpr LangTexts kStopCaption{"Stop", "测量结束", "Конец образца!"};
inline constexpr LangTexts kWaitCaption{"Wait", "等待", "подождать"};
inline constexpr LangTexts kQualityCaptions[3] = {
    {"Good", "状态:好", "Хорошее"}, {"Mid", "状态:中", "Средний"}, {"Bad", "状态:差", "Бедных"}};
inline constexpr LangTexts kCountdownFormat{"%d s.", "%d秒", "%d"};
inline constexpr LangTexts kCountdownOver{"0s", "0秒", "0"};
inline constexpr LangTexts kRealTimeCaption{"Realtime", "实时", "реальное время"};
inline constexpr LangTexts kTimeoutText{"Timeout", "等待超时", "Время ожидания"};

inline constexpr LangTexts kWriteFailed{"Failed to write system parameters!", "写系统参数失败",
                                        "Запись провал параметров системы"};
// A failed event count or event packet, and records that differ from the
// count announced.
inline constexpr LangTexts kEventCountFailed{"Failed to read data!", "读事件总数失败!",
                                             "Читать провал событие пакет пит"};
inline constexpr LangTexts kEventTransferFailed{"Failed to read data!", "传送错误",
                                                "Переводы ошибке"};
inline constexpr LangTexts kNoEvent{"No event!", "没有事件", "Нет события."};

}  // namespace measure
