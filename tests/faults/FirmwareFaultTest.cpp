// A firmware update while the PCS drops the connection or stops reading, and the update
// after it once the PCS has connected again.
#include "FirmwareFaultFixture.h"

#include "res/Messages.h"

#include <QCryptographicHash>
#include <QFile>
#include <QWidget>
#include <algorithm>

using namespace std::chrono_literals;

namespace {

// Larger than what loopback buffers take in while the PCS does not read: a send after the
// PCS has gone meets its reset instead of vanishing into a buffer.
constexpr std::size_t kFirmwareSize = 32 * 1024 * 1024 + 3000;
// The last piece holds 3000 bytes; the PCS goes away after reading 2000 of them.
constexpr std::size_t kDropInLastPiece = kFirmwareSize - 1000;

struct FirmwareFaultCase {
    std::string name;
    std::vector<std::string> pcsOptions;
    bool sent;                 // success lines; otherwise the "Connection down!" box
    std::size_t bytesReceived; // by the faulty PCS before its connection ended or went quiet
};

void PrintTo(const FirmwareFaultCase& faultCase, std::ostream* out) {
    *out << faultCase.name;
}

std::string Sha256OfStart(const std::filesystem::path& file, std::size_t bytes) {
    QFile input(QString::fromStdString(file.string()));
    if (!input.open(QIODevice::ReadOnly))
        return {};
    const QByteArray start = input.read(static_cast<qint64>(bytes));
    return QCryptographicHash::hash(start, QCryptographicHash::Sha256).toHex().toStdString();
}

class FirmwareFault : public FirmwareFaultFixture,
                      public ::testing::WithParamInterface<FirmwareFaultCase> {
protected:
    void ExpectOutcome(bool sent) {
        const std::vector<std::string> lines = MessageLines();
        const std::vector<std::string> boxes = BoxTexts();
        const bool down =
            std::find(boxes.begin(), boxes.end(), Messages::ConnectionDown) != boxes.end();
        EXPECT_EQ(down, !sent) << ::testing::PrintToString(boxes);
        EXPECT_EQ(CountLines(Messages::FirmwareSent), sent ? 1u : 0u);
        if (sent) {
            ASSERT_GE(lines.size(), 2u);
            EXPECT_EQ(lines[lines.size() - 2], Messages::FirmwareSent);
            EXPECT_EQ(lines.back(), Messages::WaitForHmi);
        }
        EXPECT_TRUE(IsEnabled("IDC_UPDATE_NOW"));
        EXPECT_EQ(Window()->findChild<QWidget*>("IDC_UPDATE_PROGRESS"), nullptr);
    }

    std::optional<PcsSimEvent> WaitForEndOfStream(std::size_t bytes) {
        const auto matches = [bytes](const PcsSimEvent& event) {
            const std::string name = event.Get("event");
            return (name == "firmware" || name == "firmware_closed") &&
                   event.Get("connection") == "1" && event.Get("bytes") == std::to_string(bytes);
        };
        std::optional<PcsSimEvent> found;
        WaitUntil([&] { return (found = m_pcs->WaitForEvent(matches, 0ms)).has_value(); }, 20s);
        return found;
    }
};

TEST_P(FirmwareFault, WindowStaysResponsiveAndTheNextUpdateSendsTheWholeFile) {
    const FirmwareFaultCase& faultCase = GetParam();
    ConnectPcs(faultCase.pcsOptions);
    const std::filesystem::path firmware = MakeFirmware(kFirmwareSize);
    ChooseFirmware(firmware);

    // A whole transfer lasts long enough for the timer to fire again and again; one cut off
    // in its first piece only for the pumps before its few pieces.
    EXPECT_GE(UpdateNowCountingTicks(), faultCase.sent ? 2u : 1u) << "no events between pieces";
    ExpectOutcome(faultCase.sent);
    const std::optional<PcsSimEvent> received = WaitForEndOfStream(faultCase.bytesReceived);
    ASSERT_TRUE(received) << ::testing::PrintToString(m_pcs->EventsNamed("firmware_closed"));
    EXPECT_EQ(received->Get("sha256"), Sha256OfStart(firmware, faultCase.bytesReceived));

    ReconnectPcs();
    Click("IDC_UPDATE_NOW");
    EXPECT_EQ(CountLines(Messages::FirmwareSent), faultCase.sent ? 2u : 1u);
    EXPECT_EQ(MessageLines().back(), Messages::WaitForHmi);
    const std::optional<PcsSimEvent> again = WaitForFirmware(kFirmwareSize, "1");
    ASSERT_TRUE(again) << ::testing::PrintToString(m_pcs->EventsNamed("firmware"));
    EXPECT_EQ(again->Get("sha256"), Sha256Of(firmware));
}

const FirmwareFaultCase kFirmwareFaults[] = {
    {"PcsDropsInTheFirstPiece", {"--drop-after", "1000"}, false, 1000},
    // Every byte has been handed over by the time the PCS goes: the tool cannot tell.
    {"PcsDropsInTheLastPiece",
     {"--drop-after", std::to_string(kDropInLastPiece)},
     true,
     kDropInLastPiece},
    {"PcsStopsReadingThenResumes",
     {"--pause-after", "1048576", "--pause-ms", "1500"},
     true,
     kFirmwareSize},
    {"PcsReadsSlowly", {"--read-rate", "16000000"}, true, kFirmwareSize},
};

INSTANTIATE_TEST_SUITE_P(Faults, FirmwareFault, ::testing::ValuesIn(kFirmwareFaults),
                         [](const ::testing::TestParamInfo<FirmwareFaultCase>& info) {
                             return info.param.name;
                         });

} // namespace
