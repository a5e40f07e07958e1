// The main window's batch group against pcs-sim on loopback, run in a folder of its own
// that holds the register list.
#pragma once

#include "DialogTest.h"
#include "PcsSimProcess.h"
#include "UniqueLoopbackAddress.h"

#include <chrono>
#include <compare>
#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

// One write the simulator confirmed, as its "register_written" event tells it.
struct WrittenRegister {
    int address = 0;
    int value = 0;
    auto operator<=>(const WrittenRegister&) const = default;
};
std::ostream& operator<<(std::ostream& out, const WrittenRegister& written);

class BatchSettingFixture : public DialogTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the register list the run reads from the working folder.
    void WriteList(const std::string& content);
    // Starts pcs-sim on m_pcsAddress; it dumps its registers when stopped.
    void StartPcs(std::vector<std::string> options = {});
    // Opens the window and connects the batch link to m_pcsAddress.
    void Connect();
    // Types the batch PCS address, clicks "Connect" and returns how long the link took to open
    // or fail.
    std::chrono::milliseconds ConnectTo(const std::string& pcsAddress);
    // Clicks "Batch setting" and returns how long the run took.
    std::chrono::milliseconds RunBatch();
    void ClickAndAwaitBatchGroup(const char* button);

    // What a stopped simulator saw.
    static std::vector<WrittenRegister> WritesSeenBy(const PcsSimProcess& pcs);
    static std::size_t RequestsSeenBy(const PcsSimProcess& pcs);
    static std::map<int, int> RegisterValuesOf(const PcsSimProcess& pcs);

    std::string m_pcsAddress = UniqueLoopbackAddress(1);
    std::unique_ptr<PcsSimProcess> m_pcs;
    std::filesystem::path m_folder;
    std::filesystem::path m_previousFolder;
};
