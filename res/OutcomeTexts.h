// The window's words for what a protocol step came to, and the service record's, from each
// outcome's table.
#pragma once

#include "modbus/BatchRunOutcome.h"
#include "modbus/HandshakeOutcome.h"
#include "modbus/ModbusLink.h"
#include "server/FirmwareStream.h"

#include <string>

// The window's words for a run's end; a refusal reads as the wait that the original made of it.
// Empty for an ending that shows nothing more (a stop, a server that said why itself).
const char* HandshakeEndingText(HandshakeEnding ending);

// Why the batch link did not connect; empty for ConnectOutcome::Connected. A refusal keeps the
// text of a link that did not answer, now shown at once.
const char* BatchConnectFailureText(ConnectOutcome outcome);

// One PCS's line in the window's list when an update goes to several.
const char* SiteOutcomeText(FirmwareStreamOutcome outcome);

// The run's one message, in the window and the record; a line's own text is shown as the
// platform's file text.
std::string BatchOutcomeText(const BatchRunOutcome& outcome);
