#include "appstate/modelunknown.h"

#include "appstate/langtext.h"
#include "appstate/verdanex.h"

namespace {

constexpr LangTexts kUnknownModelText{
    "The instrument's model could not be read. Connect to the instrument again.",
    "无法读取仪器的型号。请重新连接仪器。",
    "Не удалось прочитать модель прибора. Подключитесь к прибору снова."};

}  // namespace

bool RefuseUnknownModel() {
    theApp.WithdrawUnansweredModel();
    if (!theApp.ConnectedModelUnknown()) return false;
    LangMessageBox(kUnknownModelText, {}, platform::MB_OK | platform::MB_ICONWARNING);
    return true;
}
