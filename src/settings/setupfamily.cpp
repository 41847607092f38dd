/*
 * Settles a page's instrument family from its package-count reply, falling back on the model name,
 * then decides whether that page must refuse to send.
 */
#include "settings/setupfamily.h"

#include "appstate/modelunknown.h"
#include "appstate/verdanex.h"
#include "core/models.h"

SetupFamily SetupFamilyOf(bool counted, const std::string& count) {
    if (counted) {
        const int packets = theApp.m_Util.HexToInt(count);
        if (packets == 1) return SetupFamily::Older;
        if (packets == 4) return SetupFamily::Newer;
    }
    const std::string& model = theApp.ExchangeModel();
    // Tested before the name comparison below, which would otherwise class an unrecognised
    // connected model as Newer.
    if (theApp.m_Socket.IsOpen() && (theApp.ConnectedModelUnknown() || !IsKnownModel(model)))
        return SetupFamily::Unknown;
    return model == "RM5100" ? SetupFamily::Older : SetupFamily::Newer;
}

bool RefuseSetupWithoutModel(SetupFamily family, bool failureShown) {
    if (!ModelUnknownNow() && family != SetupFamily::Unknown) return false;
    if (!failureShown) ShowModelUnknown();
    return true;
}
