/*
 * Turns the outcome of opening the update server into texts for a first start and for a move, with
 * an exit status. Callers choose between the plain and the moved column. The three failures repeat
 * one text in both columns, so only Listening reads differently after a move.
 */
#include "res/ServerStartWords.h"

#include "res/ExitStatus.h"
#include "res/Messages.h"

namespace Cli = Messages::Cli;

ServerStartWords WordsFor(ServerStartOutcome outcome) {
    switch (outcome) {
    case ServerStartOutcome::Listening:
        return {.window = Messages::ServerEstablished,
                .windowMoved = Messages::ServerReinstituted,
                .cli = Cli::ServerListening,
                .cliMoved = Cli::ServerMoved,
                .cliNamesAddress = true,
                .exitStatus = kExitDone};
    case ServerStartOutcome::BindFailed:
        return {.window = Messages::ServerEstablishFailed,
                .windowMoved = Messages::ServerEstablishFailed,
                .cli = Cli::ServerCannotBind,
                .cliMoved = Cli::ServerCannotBind,
                .cliNamesAddress = true,
                .exitStatus = kExitFailed};
    case ServerStartOutcome::ListenFailed:
        return {.window = Messages::ServerListenFailed,
                .windowMoved = Messages::ServerListenFailed,
                .cli = Cli::ServerCannotListen,
                .cliMoved = Cli::ServerCannotListen,
                .cliNamesAddress = true,
                .exitStatus = kExitFailed};
    // Leaves cliNamesAddress false, as there is no address to name; the window shows the same box
    // as for a failed bind.
    case ServerStartOutcome::NoLocalAddress:
        return {.window = Messages::ServerEstablishFailed,
                .windowMoved = Messages::ServerEstablishFailed,
                .cli = Cli::NoLocalAddresses,
                .cliMoved = Cli::NoLocalAddresses,
                .exitStatus = kExitFailed};
    }
    // An unlisted value gets empty texts with exit status 0, which equals kExitDone.
    return {};
}
