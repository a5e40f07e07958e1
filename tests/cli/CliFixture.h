// kestrel-cli against a simulated PCS, each on a loopback address of its own, with a settings
// folder of the test's own that holds the record of a fresh access code.
#pragma once

#include "CliProcess.h"
#include "GeneratedAccessCode.h"
#include "PcsSimProcess.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <memory>

class CliFixture : public ::testing::Test {
protected:
    static inline const std::string kAccessCode = GeneratedAccessCode();

    void SetUp() override;
    void TearDown() override;

    void StartPcs(std::vector<std::string> options = {});
    std::filesystem::path WriteFile(const std::string& name, const std::string& content);
    std::filesystem::path MakeFirmware(std::size_t size);
    static std::string Sha256Of(const std::filesystem::path& file);
    // The register values the simulator holds, after stopping it.
    std::string StopAndReadRegisters();

    std::string m_pcsAddress;
    std::string m_localAddress;
    std::unique_ptr<PcsSimProcess> m_pcs;
    std::filesystem::path m_folder;
};

// Each line as a JSON object's flat fields; fails the test on a line that is no JSON object.
std::vector<std::map<std::string, std::string>> JsonEvents(const std::vector<std::string>& lines);
// Whether a JSON line is an event of this name.
bool IsEvent(const std::string& line, const std::string& name);
// The events of this name.
std::vector<std::map<std::string, std::string>> Named(const std::vector<std::string>& lines,
                                                      const std::string& name);
