// The batch link: the one Modbus TCP connection over which batch setting writes.
#pragma once

#include "modbus/ModbusTransport.h"

#include <cstdint>

// Holds no socket until a "Connect" succeeds.
extern UniqueSocket g_hBatchSocket;

// Connects to port 502 of the PCS (an address control's value) within 2 s and makes
// the connection the batch link, closing the link it replaces. On failure the batch
// link holds no socket and this use of the socket layer is released.
ConnectOutcome OpenBatchLink(std::uint32_t pcsControlValue, const WhileWaiting& whileWaiting = {});
