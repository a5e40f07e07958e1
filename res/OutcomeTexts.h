// The window's words for what a protocol step came to, and the service record's, from each
// outcome's table.
#pragma once

#include "modbus/BatchRunOutcome.h"
#include "modbus/HandshakeOutcome.h"
#include "modbus/ModbusLink.h"
#include "server/FirmwareStream.h"

#include <chrono>
#include <string>

// The window's words for a run's end; a refusal reads as the wait that the original made of it.
// Empty for an ending that shows nothing more (a stop, a server that said why itself).
const char* HandshakeEndingText(HandshakeEnding ending);

// Why the batch link did not connect; empty for ConnectOutcome::Connected. A refusal keeps the
// text of a link that did not answer, now shown at once.
const char* BatchConnectFailureText(ConnectOutcome outcome);

// "2 s", or "1500 ms" for a limit of no whole seconds.
std::string DurationWords(std::chrono::milliseconds limit);
// The command line's and the service record's words for why a connection to a PCS failed;
// not for ConnectOutcome::Connected.
std::string ConnectWords(ConnectOutcome outcome, std::chrono::milliseconds limit);

// One PCS's line in the window's list when an update goes to several.
const char* SiteOutcomeText(FirmwareStreamOutcome outcome);

// The run's one message, in the window and the record; a line's own text is shown as the
// platform's file text.
std::string BatchOutcomeText(const BatchRunOutcome& outcome);
