// Every text the program shows, as the engineer sees it.
#pragma once

namespace Messages {
// Start-up and addresses.
inline constexpr const char* HostLookupError = "error";
inline constexpr const char* SocketLibraryFailed = "Failed to load socket library";

// Update server.
inline constexpr const char* SocketInitFailed = "WindowSocket initial failed!";
inline constexpr const char* SocketInitFailedCaption = "Send";
inline constexpr const char* ServerIpMissing = "Please input server IP!";
// The closing mark is the full-width one, outside ASCII, so a search for "!" misses it. The text
// serves a failed bind and a missing local address, and is the record's text when the handshake
// ended for want of a server.
inline constexpr const char* ServerEstablishFailed = "Failed to establish server！";
inline constexpr const char* ServerListenFailed = "Failed to listen to server！";
// Shown when the server opens for the first time; ServerReinstituted takes its place once a
// handshake has moved the server.
inline constexpr const char* ServerEstablished = "Server established, waiting for connection…！";
inline constexpr const char* ServerReinstituted = "Server reinstitute, waiting for connection…！";
inline constexpr const char* ClientJoined = "join";
inline constexpr const char* ClientRefused = "refused";
// Around the count of one address's refusals, after its refusal line: "refused (x3)".
inline constexpr const char* RefusalCountOpen = " (x";
// Has to stay in step with RefusalCountOpen, which opens the bracket that this closes.
inline constexpr const char* RefusalCountClose = ")";

// Access handshake.
inline constexpr const char* WrongPassword = "Wrong password!";
inline constexpr const char* NoLocalIp = "Failed to obtain local IP!";
// Shared by the batch link's table and the handshake's, so a new wording shows in both boxes.
inline constexpr const char* MonitoringSocketFailed = "Failed to create monitoring socket!";
// Serves a refused connection as well as a timeout. NoAccess copies it into the service record
// too, so the record cannot tell the two apart by this text.
inline constexpr const char* HandshakeTimeout = "Waiting timeout!";
// For a search that ran past the last adapter. The number in the text is what tells it from
// WirelessErr1, whose words are otherwise the same.
inline constexpr const char* WirelessErr3 =
    "Wireless network card interference err3, please turn off the wireless network card!";
inline constexpr const char* WirelessErr1 =
    "Wireless network card interference err1, please turn off the wireless network card!";
inline constexpr const char* ServerIpCheckFailed = "Server IP address Check failed!";
inline constexpr const char* ServerIpNormal = "Server IP address normal!";
inline constexpr const char* ServerIpCheckSuccess = "Server IP address Check success!";
inline constexpr const char* PasswordSent = "Password sent successful！";
inline constexpr const char* PasswordSendFailed = "Failed to send password!";
// A constant of nine asterisks, so the length shown says nothing about the length of the code.
inline constexpr const char* MaskedAccessCode = "*********";

// Firmware transfer.
inline constexpr const char* ConnectionDown = "Connection down!";
// Ends in a colon and a space because the detail is joined on behind it; the same goes for
// FirmwareEmpty and FirmwareChangedWhileRead below.
inline constexpr const char* JournalNotWritten = "Service record not written: ";
inline constexpr const char* TransferError = "Update failed: Binary file transfer error!";
inline constexpr const char* FirmwareEmpty = "The firmware file is empty: ";
inline constexpr const char* FirmwareChangedWhileRead =
    "The firmware file changed while it was read: ";
inline constexpr const char* FirmwareSent = "Binary file sent successful!";
inline constexpr const char* ResetAfterLastByte =
    "Update failed: the PCS reset the connection after the last byte!";
inline constexpr const char* WaitForHmi =
    "Please wait HMI to enter home page, which indicates updating accomplished！";

// Batch link and batch setting.
inline constexpr const char* BatchConnectTimeout = "Waiting time out!";
inline constexpr const char* NoRegisterList = "No database added";
inline constexpr const char* BatchComplete = "Parameter setting complete";
inline constexpr const char* NotRemote = "PCS is not in remote mode";
inline constexpr const char* WrongRegister = "Wrong register";
inline constexpr const char* DataRange = "Exeeding data range";
inline constexpr const char* BatchFailed = "Parameter setting failed";
inline constexpr const char* NotANumberInLine = "Not a number in line ";
// Command line: the words it adds around the outcomes above.
namespace Cli {
inline constexpr const char* AccessCodePrompt = "Access code: ";
// Around the number of PCS still to come once the first ones are updated.
inline constexpr const char* GoOnOpen = "Go on with the other ";
// With 4 PCS left the joined question reads "Go on with the other 4 PCS? [y/N] ". By convention
// the capital letter marks "no" as the answer taken by default.
inline constexpr const char* GoOnClose = " PCS? [y/N] ";
inline constexpr const char* NoAccessCode = "no access code on standard input";
inline constexpr const char* WriteConfirmed = "ok";
// The short form; PcsNotRemote further down puts the same condition in a sentence, so a change of
// meaning belongs in both.
inline constexpr const char* WriteNotRemote = "not remote";
inline constexpr const char* WriteWrongRegister = "wrong register";
inline constexpr const char* WriteDataRange = "data range";
inline constexpr const char* WriteFailed = "failed";
inline constexpr const char* LocalAddress = "local address ";
// Used for a handshake and for a server start that found no local address. It stands alone:
// neither row asks for an address after it.
inline constexpr const char* NoLocalAddresses = "no local IPv4 address";
// Has a space at both ends, as does DoesNotReach, because each stands between two addresses.
inline constexpr const char* Reaches = " reaches ";
inline constexpr const char* DoesNotReach = " does not reach ";
inline constexpr const char* Model = "model ";
inline constexpr const char* ModelMatches = " (match)";
// The expected model is written out here and again in ExpectedModel, so the two have to change
// together.
inline constexpr const char* ModelDiffers = " (expected MVQ417)";
// HandshakeDetail::Model goes with this text: when the PCS did give a model, the command line
// shows that model in place of these words.
inline constexpr const char* NoIdentity = "no identity reply";
inline constexpr const char* AdapterForUpdate = "the update would use adapter ";
// The leading comma continues the AdapterForUpdate line instead of starting a new one.
inline constexpr const char* ServerWouldListen = ", its server on ";
// The port number is part of the text here, in PortTaken, in NoConnectBack and in UpdatePort. None
// of them follows a constant, so a change of port has to touch all four.
inline constexpr const char* PortFree = "port 6000 can be bound on ";
inline constexpr const char* PortTaken = "port 6000 cannot be bound on ";
inline constexpr const char* Ready = "ready for an update";
inline constexpr const char* NotReady = "not ready for an update";
// The compiler joins the two literals into one text; the space after "firewall" is what keeps the
// words apart.
inline constexpr const char* NoConnectBack =
    "did not connect back: usually the access code set on the PCS differs, or a firewall "
    "blocks port 6000 on this PC";
inline constexpr const char* TransferStopped = "transfer stopped";
// Inside Cli this name hides Messages::JournalNotWritten, so the qualifier decides whether the
// text carries the program's name in front. The other names that occur in both namespaces work the
// same way.
inline constexpr const char* JournalNotWritten = "kestrel-cli: service record not written: ";
inline constexpr const char* TransferStalled =
    "the PCS acknowledged nothing for the stall limit: connection closed";
inline constexpr const char* Interrupted = "interrupted";
// Goes between two counts, with SummaryDone closing the line: "3 of 5 PCS done".
inline constexpr const char* SummaryOf = " of ";
inline constexpr const char* SummaryDone = " PCS done";
inline constexpr const char* CannotOpenFirmware = "cannot open the firmware file: ";
inline constexpr const char* NoPairs = ": no register pair to write";
inline constexpr const char* DigestDiffers = "the firmware's SHA-256 differs from --sha256 ";
// Starts with a colon because it follows a name already written, while the window's FirmwareEmpty
// ends with one and comes before the name.
inline constexpr const char* FirmwareEmpty = ": the firmware file is empty";
inline constexpr const char* FirmwareChangedWhileRead =
    ": the firmware file changed while it was read";
// For a change after the digest was taken, not during the read as in FirmwareChangedWhileRead. It
// states that nothing was sent, so it fits only before the first byte goes out.
inline constexpr const char* FirmwareChangedSinceRead =
    "the firmware file changed after its SHA-256 was read: nothing sent";
inline constexpr const char* SeeHelp = " (see kestrel-cli --help)";
inline constexpr const char* WouldWrite = "would write ";
inline constexpr const char* DryRunDone = "dry run: nothing written";
// The command line's own words for the outcomes the window shows in its original texts.
inline constexpr const char* ConnectedBack = ": connected back";
inline constexpr const char* RefusedConnectionFrom = "refused a connection from ";
// Both tables use this for Refused, so the command line names a refusal where the window shows its
// timeout text.
inline constexpr const char* ConnectionRefused = "connection refused";
// Ends in a space for the limit: ConnectWords adds DurationWords, so 1500 ms gives "no answer
// within 1500 ms".
inline constexpr const char* NoAnswerWithin = "no answer within ";
inline constexpr const char* NoSocket = "no socket could be made";
inline constexpr const char* WrongAccessCode = "wrong access code";
inline constexpr const char* ExpectedModel = ", expected MVQ417";
inline constexpr const char* NoAdapterReached =
    "no local address reached the PCS; a wireless adapter may be in the way";
inline constexpr const char* AdapterAddressZero =
    "the local address that reached the PCS is 0.x.x.x";
inline constexpr const char* AccessSent = "access code sent";
inline constexpr const char* AccessSendFailed = "the access code could not be sent";
inline constexpr const char* ServerListening = "update server listening on ";
inline constexpr const char* ServerMoved = "update server moved to ";
// Serves the first start and a move alike, as does ServerCannotListen; only a successful start has
// separate words for a move.
inline constexpr const char* ServerCannotBind = "update server cannot bind ";
inline constexpr const char* ServerCannotListen = "update server cannot listen on ";
// Goes straight after an address, with no space, for the rows of the server's table that set
// cliNamesAddress.
inline constexpr const char* UpdatePort = ":6000";
inline constexpr const char* ServerPlacedMoved = "update server placed where the PCS reached";
inline constexpr const char* ServerPlacedAlready = "update server already where the PCS reached";
inline constexpr const char* AccessAnnounced = "access code (hidden) sent from ";
inline constexpr const char* AllPairsWritten = "all pairs written and confirmed";
inline constexpr const char* ListUnreadable = "the register list cannot be read";
inline constexpr const char* NotANumberOnLine = "not a number on line ";
// 0 to 65535 is the span of an unsigned 16-bit number, the width of a Modbus register address and
// also of a register's value, hence the same limits in ValueOutOfRange.
inline constexpr const char* RegisterOutOfRange = ": register out of range (0-65535)";
inline constexpr const char* ValueOutOfRange = ": value out of range (0-65535)";
inline constexpr const char* PcsNotRemote = "the PCS is not in remote mode";
inline constexpr const char* PcsWrongRegister = ": the PCS has no such register";
// Here the PCS judged the value; ValueOutOfRange is for a number that does not fit a register at
// all.
inline constexpr const char* PcsDataRange = ": the PCS refused the value as out of its range";
inline constexpr const char* WriteNotConfirmed = "the PCS did not confirm the write";
// For a list that broke off during reading, as against ListUnreadable, which says that it cannot
// be read at all.
inline constexpr const char* ListReadFailed = "the register list could not be read to its end";
inline constexpr const char* ConnectionDown = "the connection dropped during the transfer";
inline constexpr const char* TransferError = "the firmware transfer failed";
inline constexpr const char* FirmwareSent = "firmware sent";
inline constexpr const char* ResetAfterLastByte =
    "the PCS reset the connection after the last byte";
inline constexpr const char* WaitForHmi = "the update is done once the HMI shows its home page";
inline constexpr const char* AccessCodeMismatch =
    "the access code does not match this PC's setting";
} // namespace Cli

// A scan for PCS: what each address answered, and how the scan went.
namespace Scan {
inline constexpr const char* Unreachable = "unreachable";
// Follows the address's own result, and Milliseconds closes it: ", answered in 12 ms".
inline constexpr const char* AnsweredIn = ", answered in ";
inline constexpr const char* Milliseconds = " ms";
inline constexpr const char* OtherModel = " (another model)";
// Four pieces around three counts make the closing line: "scanned 254 addresses, 5 PCS answered, 4
// of the right model".
inline constexpr const char* Scanned = "scanned ";
inline constexpr const char* Addresses = " addresses, ";
inline constexpr const char* PcsAnswered = " PCS answered, ";
inline constexpr const char* OfRightModel = " of the right model";
inline constexpr const char* Scanning = "scanning: ";
// The leading comma lets it go on the end of a line that is already complete.
inline constexpr const char* ScanStopped = ", stopped";
} // namespace Scan

// Why a PCS of a site update or write did not end as done, in the table's reason column.
namespace Reason {
inline constexpr const char* NoSocket = "no socket";
inline constexpr const char* NotConfirmed = "not confirmed";
inline constexpr const char* DryRun = "dry run";
inline constexpr const char* WrongCode = "wrong code";
inline constexpr const char* Refused = "refused";
// Also takes the place of WrongModel when the handshake ended without a model from the PCS.
inline constexpr const char* NoAnswer = "no answer";
inline constexpr const char* WrongModel = "wrong model";
// Stands for three handshake endings: no local address, a search past the last adapter, and an
// adapter address of zero. The window and command line texts tell them apart.
inline constexpr const char* NoAdapter = "no adapter";
inline constexpr const char* NoServer = "server not started";
inline constexpr const char* NotSent = "code not sent";
inline constexpr const char* NoConnectBack = "did not connect back";
inline constexpr const char* Stalled = "stalled";
inline constexpr const char* Dropped = "dropped";
inline constexpr const char* ResetAtEnd = "reset at the end";
inline constexpr const char* FileProblem = "file changed or unreadable";
inline constexpr const char* NotBack = "not back in time";
inline constexpr const char* Stopped = "stopped";
inline constexpr const char* FirstFailed = "the first PCS failed";
// After the number of PCS that failed: "2 PCS failed (the limit)".
inline constexpr const char* FailureLimit = " PCS failed (the limit)";
// For a PCS that was held back and not contacted; Stopped is for one whose handshake had begun.
inline constexpr const char* StoppedBeforeStart = "stopped before it started";
} // namespace Reason
} // namespace Messages
