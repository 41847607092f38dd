#include "calibration/editorfamily.h"

#include "appstate/langtext.h"
#include "appstate/modelunknown.h"
#include "appstate/verdanex.h"
#include "core/models.h"

namespace {

constexpr LangTexts kOtherInstrumentText{
    "The connected instrument is of another model. Close this window and open it again.",
    "已连接的仪器是另一种型号。请关闭此窗口后重新打开。",
    "Подключён прибор другой модели. Закройте это окно и откройте его снова."};

}  // namespace

bool FamilyTakes(EditorFamily family, std::string_view model) {
    switch (family) {
        case EditorFamily::Plain:
            return !IsSkModel(model);
        case EditorFamily::SK7710:
            return IsSkModel(model);
        case EditorFamily::ZeroDrift:
            return model != "RM5100";
    }
    return false;
}

bool RefuseOtherInstrument(EditorFamily family) {
    // A connected instrument whose model could not be read may be of either
    // family.
    if (RefuseUnknownModel()) return true;
    // The connect names the instrument's model right after the link opens,
    // and a model it could not read is unknown (above). An empty model text
    // is an instrument that answered the model query with the bare echo: a
    // plain instrument, of no SK7710 family.
    const std::string& model = theApp.m_strModel;
    if (!theApp.m_Socket.IsOpen() || FamilyTakes(family, model)) return false;
    LangMessageBox(kOtherInstrumentText, {}, platform::MB_OK | platform::MB_ICONWARNING);
    return true;
}
