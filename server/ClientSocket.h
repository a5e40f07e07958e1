// One connection that the update server accepted; what the PCS sends on it becomes
// lines of the message list.
#pragma once

#include "platform/Socket.h"

class CClientSocket : public CSocket {
protected:
    void OnReceive(int errorCode) override;
};
