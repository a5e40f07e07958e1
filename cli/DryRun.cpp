/*
 * Reports each pair of the list as its own event and then one closing outcome, without sending
 * anything itself.
 */
#include "cli/DryRun.h"

#include "res/ExitStatus.h"
#include "res/Messages.h"

void ReportDryRun(EventOutput& output, const std::string& pcs, const RegisterList& pairs) {
    for (const RegisterPair& pair : pairs)
        output.Report(pcs + ": " + Messages::Cli::WouldWrite + std::to_string(pair.address) +
                          " = " + std::to_string(pair.value),
                      Event("would_write")
                          .Text("pcs", pcs)
                          .Number("address", pair.address)
                          .Number("value", pair.value));
    // Sent for an empty list too, so a dry run always ends with an outcome, with zero pairs
    // written and the exit status for success.
    output.Report(pcs + ": " + Messages::Cli::DryRunDone,
                  Event("outcome")
                      .Text("pcs", pcs)
                      .Text("text", Messages::Cli::DryRunDone)
                      .Flag("dry_run", true)
                      .Number("pairs_written", 0)
                      .Number("exit", kExitDone));
}
