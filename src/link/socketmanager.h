#pragma once
// The middle class of the connection's class tree: nothing of its own that the
// program uses.
#include "link/socketcomm.h"

class CSocketManager : public CSocketComm {
public:
    CSocketManager() = default;
    ~CSocketManager() override = default;
};
