/*
 * Makes the planned connections one at a time, so each is finished and tallied before the next
 * starts.
 */
#include "ConnectionChurn.h"

#include "PlainConnection.h"

ChurnTally RunConnectionChurn(const ChurnPlan& plan) {
    ChurnTally tally;
    std::size_t strangersMet = 0;
    const auto deadline = std::chrono::steady_clock::now() + plan.total;
    for (std::size_t index = 0; index < plan.connections; ++index) {
        // Checked only between connections, so one already started can run past the deadline by
        // its own waits.
        if (std::chrono::steady_clock::now() >= deadline ||
            (index > 0 && plan.going && !*plan.going))
            break;
        const bool fromPcs = !plan.pcsAddress.empty() && index % 2 == 0;
        // Strangers take turns by their own counter, not by index: with a PCS address and two
        // strangers, indexes 1, 3 and 5 use strangers 0, 1 and 0.
        const std::string& source =
            fromPcs ? plan.pcsAddress
                    : plan.strangerAddresses[strangersMet++ % plan.strangerAddresses.size()];
        PlainConnection connection(source, plan.server, plan.port, plan.waitEach);
        if (!connection.Connected()) {
            ++tally.notConnected;
            continue;
        }
        if (fromPcs) {
            ++tally.fromPcs;
            continue;
        }
        ++tally.fromStrangers;
        const PlainConnection::Received received = connection.ReadUntilClosed(plan.waitEach);
        tally.bytesToStrangers += received.bytes;
        tally.strangersClosedByServer += received.closedByServer ? 1 : 0;
    }
    return tally;
}
