// The words for what a protocol step came to, shared by the window and the command line.
#pragma once

#include "modbus/BatchRunOutcome.h"
#include "modbus/HandshakeOutcome.h"
#include "modbus/ModbusTransport.h"

#include <string>

const char* HandshakeEndingText(HandshakeEnding ending);

// Why the batch link did not connect; not for ConnectOutcome::Connected.
const char* BatchConnectFailureText(ConnectOutcome outcome);

// The run's one message; a line's own text is shown as the platform's file text.
std::string BatchOutcomeText(const BatchRunOutcome& outcome);
