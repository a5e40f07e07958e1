/*
 * Gives each batch test a working folder of its own and turns button clicks into calls that return
 * when the window has finished. SetUp makes that folder current, which is where the window looks
 * for default.ini. A test writes the list, starts the simulator, connects and runs; it then stops
 * the simulator, and the static readers turn its recorded events into writes, a request count and
 * final register values.
 */
#include "BatchSettingFixture.h"

#include "FlatJson.h"

#include <fstream>
#include <functional>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Uses the steady clock, so a change of the system time cannot distort the result; parts of a
// millisecond are cut off, so 2.9 ms gives 2.
std::chrono::milliseconds TimeOf(const std::function<void()>& action) {
    const Clock::time_point start = Clock::now();
    action();
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
}

} // namespace

std::ostream& operator<<(std::ostream& out, const WrittenRegister& written) {
    return out << written.address << '=' << written.value;
}

void BatchSettingFixture::SetUp() {
    DialogTest::SetUp();
    // The process id keeps test processes that run side by side out of each other's folders.
    m_folder =
        std::filesystem::temp_directory_path() / ("kestrel-batch-" + std::to_string(::getpid()));
    std::filesystem::create_directories(m_folder);
    m_previousFolder = std::filesystem::current_path();
    std::filesystem::current_path(m_folder);
    // The service record of the window's runs stays in the test's own folder.
    ::setenv("XDG_STATE_HOME", (m_folder / "state").c_str(), 1);
}

void BatchSettingFixture::TearDown() {
    DialogTest::TearDown();
    // The old folder comes back before the removal: a process left in a deleted folder would make
    // current_path fail in the next SetUp.
    std::filesystem::current_path(m_previousFolder);
    std::filesystem::remove_all(m_folder);
}

void BatchSettingFixture::WriteList(const std::string& content) {
    // The temporary stream closes at the end of this statement, so the whole list is written
    // before the caller goes on.
    std::ofstream(m_folder / "default.ini", std::ios::binary) << content;
}

void BatchSettingFixture::StartPcs(std::vector<std::string> options) {
    // The fixture's options go in front, and the test's own follow them.
    options.insert(options.begin(), {"--address", m_pcsAddress, "--dump-registers"});
    m_pcs = std::make_unique<PcsSimProcess>(options);
}

void BatchSettingFixture::Connect() {
    OpenDialog();
    ConnectTo(m_pcsAddress);
}

std::chrono::milliseconds BatchSettingFixture::ConnectTo(const std::string& pcsAddress) {
    SetAddressText("IDC_BATCH_PCS_IP", pcsAddress);
    return TimeOf([this] { ClickAndAwaitBatchGroup("IDC_CONNECT"); });
}

std::chrono::milliseconds BatchSettingFixture::RunBatch() {
    return TimeOf([this] { ClickAndAwaitBatchGroup("IDC_BATCH_SETTING"); });
}

// The group's buttons wait while the link opens or the run writes: "Connect" usable again
// means the click's work has ended.
void BatchSettingFixture::ClickAndAwaitBatchGroup(const char* button) {
    Click(button);
    // This relies on the click disabling "Connect" before Click returns; otherwise the wait would
    // pass at once. Running out of the 30 s is recorded as a failure, but the test goes on.
    EXPECT_TRUE(WaitUntil([this] { return IsEnabled("IDC_CONNECT"); }, std::chrono::seconds(30)));
}

// Keeps the order of the events and repeated addresses, so a register written twice appears twice.
std::vector<WrittenRegister> BatchSettingFixture::WritesSeenBy(const PcsSimProcess& pcs) {
    std::vector<WrittenRegister> writes;
    for (const PcsSimEvent& event : pcs.EventsNamed("register_written"))
        writes.push_back({std::stoi(event.Get("register")), std::stoi(event.Get("value"))});
    return writes;
}

std::size_t BatchSettingFixture::RequestsSeenBy(const PcsSimProcess& pcs) {
    return pcs.EventsNamed("request").size();
}

// The "map" field is itself JSON text with addresses as keys: 4096 paired with 42 becomes
// values[4096] = 42. With several dumps, the later value of an address wins.
std::map<int, int> BatchSettingFixture::RegisterValuesOf(const PcsSimProcess& pcs) {
    std::map<int, int> values;
    for (const PcsSimEvent& dump : pcs.EventsNamed("registers"))
        for (const auto& [address, value] : ParseFlatJsonObject(dump.Get("map")))
            values[std::stoi(address)] = std::stoi(value);
    return values;
}
