/*
 * Swaps the simulated PCS for a new one and counts timer ticks during an update. The swap waits
 * for counts to rise, since texts from an earlier handshake may remain.
 */
#include "FirmwareFaultFixture.h"

#include "res/Messages.h"

#include <QTimer>
#include <algorithm>

using namespace std::chrono_literals;

void FirmwareFaultFixture::ReconnectPcs(std::vector<std::string> pcsOptions) {
    m_pcs.reset();
    StartPcs(std::move(pcsOptions));
    const auto passwordsSent = [this] {
        const std::vector<std::string> texts = BoxTexts();
        return std::count(texts.begin(), texts.end(), std::string(Messages::PasswordSent));
    };
    const auto sentBefore = passwordsSent();
    const std::string joined = m_pcsAddress + Messages::ClientJoined;
    // Read before the password goes out, as the new PCS may join during the first wait.
    const std::size_t joinsBefore = CountLines(joined);
    SendPassword(kAccessCode);
    ASSERT_TRUE(WaitUntil([&] { return passwordsSent() > sentBefore; }, 15s))
        << ::testing::PrintToString(BoxTexts());
    // The update goes to the connection accepted last: it must be the PCS's new one.
    ASSERT_TRUE(WaitUntil([&] { return CountLines(joined) > joinsBefore; }, 5s))
        << ::testing::PrintToString(MessageLines());
}

std::size_t FirmwareFaultFixture::UpdateNowCountingTicks() {
    std::size_t ticks = 0;
    QTimer timer;
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    // It fires only if events are handled inside UpdateNow, which holds this thread until it
    // returns.
    timer.start();
    UpdateNow();
    timer.stop();
    return ticks;
}
