// A firmware update while the PCS drops the connection or stops reading, and the update
// after it once the PCS has connected again.
#include "FirmwareFaultFixture.h"

#include "res/Messages.h"

#include <QCryptographicHash>
#include <QDialog>
#include <QEvent>
#include <QFile>
#include <QProgressBar>
#include <QTimer>
#include <QWidget>
#include <algorithm>

using namespace std::chrono_literals;

namespace {

// Larger than what loopback buffers take in while the PCS does not read: a send after the
// PCS has gone meets its reset instead of vanishing into a buffer.
constexpr std::size_t kFirmwareSize = 32 * 1024 * 1024 + 3000;
// The PCS goes away with this much still to take, more than its small receive buffer holds.
constexpr std::size_t kDropBeforeTheEnd = kFirmwareSize - 64 * 1024;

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
    UpdateNow();
    EXPECT_EQ(CountLines(Messages::FirmwareSent), faultCase.sent ? 2u : 1u);
    EXPECT_EQ(MessageLines().back(), Messages::WaitForHmi);
    const std::optional<PcsSimEvent> again = WaitForFirmware(kFirmwareSize, "1");
    ASSERT_TRUE(again) << ::testing::PrintToString(m_pcs->EventsNamed("firmware"));
    EXPECT_EQ(again->Get("sha256"), Sha256Of(firmware));
}

const FirmwareFaultCase kFirmwareFaults[] = {
    {"PcsDropsInTheFirstPiece", {"--drop-after", "1000"}, false, 1000},
    // Every byte has been handed to the local socket by the time the PCS goes, but the last
    // ones were never acknowledged.
    {"PcsDropsBeforeTakingTheLastBytes",
     {"--receive-buffer", "16384", "--drop-after", std::to_string(kDropBeforeTheEnd)},
     false,
     kDropBeforeTheEnd},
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

namespace {

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    std::size_t Paints() const { return m_paints; }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        m_paints += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }

private:
    std::size_t m_paints = 0;
};

class BlockedTransfer : public FirmwareFaultFixture {
protected:
    // The most bytes the simulator has reported reading so far.
    std::uint64_t BytesReadByPcs() const {
        std::uint64_t most = 0;
        for (const PcsSimEvent& event : m_pcs->EventsNamed("firmware"))
            most = std::max<std::uint64_t>(most, std::stoull(event.Get("bytes")));
        return most;
    }
};

TEST_F(BlockedTransfer, APcsThatStopsReadingLeavesTheWindowPaintedAndClosable) {
    constexpr std::uint64_t kPauseAfter = 1024 * 1024;
    // Far longer than a repaint and a close take.
    ConnectPcs({"--pause-after", std::to_string(kPauseAfter), "--pause-ms", "6000"});
    ChooseFirmware(MakeFirmware(kFirmwareSize));
    QWidget* list = Find("IDC_MESSAGES");
    const PaintCounter paints(list);
    int step = 0;
    std::size_t paintsBefore = 0;
    std::optional<bool> resumedWhenPainted;
    std::optional<bool> resumedWhenEnded;
    QObject::connect(qobject_cast<QDialog*>(Window()), &QDialog::finished,
                     [&] { resumedWhenEnded = BytesReadByPcs() > kPauseAfter; });
    QTimer driver;
    driver.setInterval(0);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        // The PCS reports its count once it has been idle: it has stopped reading, and the
        // transfer soon fills every buffer between them.
        if (step == 0 && BytesReadByPcs() == kPauseAfter) {
            paintsBefore = paints.Paints();
            list->update();
            step = 1;
        } else if (step == 1 && paints.Paints() > paintsBefore) {
            resumedWhenPainted = BytesReadByPcs() > kPauseAfter;
            Window()->close();
            step = 2;
        }
    });
    driver.start();
    UpdateNow();
    driver.stop();
    ASSERT_EQ(step, 2);
    ASSERT_TRUE(resumedWhenPainted.has_value());
    EXPECT_FALSE(*resumedWhenPainted) << "the window repainted only after the PCS read again";
    ASSERT_TRUE(WaitUntil([&] { return resumedWhenEnded.has_value(); }, 5s));
    EXPECT_FALSE(*resumedWhenEnded) << "the close was acted on only after the PCS read again";
    EXPECT_EQ(CountLines(Messages::FirmwareSent), 0u);
}

TEST_F(BlockedTransfer, TheBarNeverRunsAheadOfWhatThePcsHasTaken) {
    constexpr std::uint64_t kReportEvery = 16 * 1024;
    constexpr std::uint64_t kBytesPerSecond = 1000 * 1000;
    constexpr std::size_t kSize = 2 * 1024 * 1024 + 5;
    ConnectPcs({"--read-rate", std::to_string(kBytesPerSecond), "--receive-buffer", "32768",
                "--report-every", std::to_string(kReportEvery)});
    const auto connected = m_pcs->WaitForEvent("firmware_connected", 1s);
    ASSERT_TRUE(connected);
    const std::uint64_t receiveBuffer = std::stoull(connected->Get("receive_buffer"));
    ChooseFirmware(MakeFirmware(kSize));
    // The simulator's own count lags its reads by up to one report and a bite or two.
    const std::uint64_t lag = kReportEvery + 2 * kBytesPerSecond / 50;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> shownAndRead;
    QProgressBar* bar = nullptr;
    QTimer watcher;
    watcher.setInterval(0);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (bar != nullptr || !(bar = Window()->findChild<QProgressBar*>("IDC_UPDATE_PROGRESS")))
            return;
        QObject::connect(bar, &QProgressBar::valueChanged, [&](int value) {
            const std::uint64_t shown = static_cast<std::uint64_t>(value) * kSize /
                                        static_cast<std::uint64_t>(bar->maximum());
            shownAndRead.emplace_back(shown, BytesReadByPcs());
        });
    });
    watcher.start();
    UpdateNow();
    watcher.stop();
    EXPECT_EQ(CountLines(Messages::FirmwareSent), 1u) << ::testing::PrintToString(BoxTexts());
    EXPECT_GE(shownAndRead.size(), 10u);
    for (const auto& [shown, read] : shownAndRead)
        EXPECT_LE(shown, read + receiveBuffer + lag) << "read " << read;
}

} // namespace
