#include "appstate/verdanex.h"

CVerdanex10App theApp;

double g_TraceSamples[TRACE_SLOT_COUNT][TRACE_MAX_SAMPLES];
double g_TraceDisplay[TRACE_SLOT_COUNT][TRACE_MAX_SAMPLES];

AppState::AppState() {
    // Slots 0 to 5 start with the usual group indexes of 1310 nm and 1550 nm;
    // 1490 nm, and the batch scratch slot 6, keep 0.0 until a trace brings its
    // own index.
    for (int s = 0; s < 6; ++s) {
        m_TraceSlot[s].Params.dRefractiveIndex[0] = 1.466;
        m_TraceSlot[s].Params.dRefractiveIndex[1] = 1.467;
    }
}

// The state and the connection are all the data the application holds; a
// member declared in the class itself would escape ResetState.
static_assert(sizeof(CVerdanex10App) == sizeof(AppState) + sizeof(CSocketInterface),
              "data of the application belongs in AppState");

CVerdanex10App::CVerdanex10App() = default;

CVerdanex10App::~CVerdanex10App() = default;

int CVerdanex10App::CurrentSlotIndex() const {
    return m_byCurSlot < TRACE_SLOT_COUNT ? m_byCurSlot : 0;
}

TraceSlot& CVerdanex10App::CurrentSlot() {
    return m_TraceSlot[CurrentSlotIndex()];
}

double* CVerdanex10App::CurrentSamples() {
    return g_TraceSamples[CurrentSlotIndex()];
}

const std::string& CVerdanex10App::ExchangeModel() {
    return m_Socket.IsOpen() ? m_strModel : CurrentSlot().strModel;
}

bool CVerdanex10App::ConnectedModelUnknown() const {
    return m_Socket.IsOpen() && m_bModelUnknown;
}

void CVerdanex10App::WithdrawUnansweredModel() {
    if (!m_Socket.IsOpen() || !(m_bModelByFallback || m_bModelFromBareEcho)) return;
    m_Socket.DiscardPending();
    if (m_Socket.m_nDiscardedBytes == 0) return;
    m_bModelByFallback = false;
    m_bModelFromBareEcho = false;
    m_bModelUnknown = true;
    m_strModel.clear();
}

void CVerdanex10App::ResetState() {
    m_Socket.StopComm();
    static_cast<AppState&>(*this) = AppState();
}
