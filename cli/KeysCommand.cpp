/*
 * Lists each key of `keys` by its id and path, then each refused file with the reason, every text
 * line paired with an event carrying the same facts. Refusals go out through Error, the rest
 * through Report, and neither changes the status.
 */
#include "cli/KeysCommand.h"

#include "res/ExitStatus.h"
#include "res/Messages.h"
#include "res/SignatureWords.h"

int RunKeysCommand(const TrustedKeys& keys, EventOutput& output) {
    for (const TrustedKeyFile& file : keys.files) {
        const std::string id = MinisignKeyIdText(file.key.id);
        output.Report(id + "  " + file.path,
                      Event("key").Text("key_id", id).Text("file", file.path));
    }
    for (const RefusedKeyFile& refused : keys.refused) {
        const std::string reason = KeyRefusalText(refused);
        output.Error(refused.path + Messages::Cli::KeyRefused + reason,
                     Event("refused_key").Text("file", refused.path).Text("reason", reason));
    }
    if (!keys.Any())
        output.Report(Messages::Cli::NoTrustedKey,
                      Event("no_trusted_key").Text("text", Messages::Cli::NoTrustedKey));
    return kExitDone;
}
