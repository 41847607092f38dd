/*
 * Tells callers whether the open connection's model is unknown, and can show the warning that goes
 * with it.
 */
#include "appstate/modelunknown.h"

#include "appstate/langtext.h"
#include "appstate/verdanex.h"

namespace {

constexpr LangTexts kUnknownModelText{
    "The instrument's model could not be read. Connect to the instrument again.",
    "无法读取仪器的型号。请重新连接仪器。",
    "Не удалось прочитать модель прибора. Подключитесь к прибору снова."};

}  // namespace

bool ModelUnknownNow() {
    // The withdrawal goes first: it can set the very flag the next line reads.
    theApp.WithdrawUnansweredModel();
    return theApp.ConnectedModelUnknown();
}

void ShowModelUnknown() {
    LangMessageBox(kUnknownModelText, {}, platform::MB_OK | platform::MB_ICONWARNING);
}

bool RefuseUnknownModel() {
    if (!ModelUnknownNow()) return false;
    ShowModelUnknown();
    return true;
}
