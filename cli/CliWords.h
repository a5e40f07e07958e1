// The command line's words for what the protocol layers report, from each outcome's table in
// res/, with the PCS and the numbers that explain them: a terminal line or a log reads better
// plain than the window's original texts.
#pragma once

#include "modbus/BatchRunOutcome.h"
#include "modbus/HandshakeOutcome.h"
#include "modbus/ModbusLink.h"
#include "res/OutcomeTexts.h"
#include "session/UpdateSessionListener.h"

#include <chrono>
#include <cstdint>
#include <string>

// "PCS: what came of it"; empty for an ending that shows nothing (a stop, a server that
// reported itself).
std::string HandshakeWords(const HandshakeOutcome& outcome, std::chrono::milliseconds limit);
std::string BatchWords(const BatchRunOutcome& outcome);
// `local` in network order.
std::string ServerWords(ServerStartOutcome outcome, std::uint32_t local, bool moving);
std::string ConnectedBackWords(std::uint32_t peer);
std::string RefusedPeerWords(std::uint32_t peer);
