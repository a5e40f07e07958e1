// The firmware file as an update sends it: opened once, its snapshot taken at the open and its
// SHA-256 read from that same descriptor. An update streams it only while the file is still as
// it was read, so the digest shown, checked and recorded is the digest of what was sent.
#pragma once

#include "platform/File.h"
#include "platform/FileSha256Steps.h"

#include <QTimer>
#include <functional>
#include <memory>
#include <string>

enum class FirmwareReading { Hashed, ReadFailed, Changed };

class FirmwareImage {
public:
    // `failure` is the system's line when the reading is ReadFailed.
    using Hashed = std::function<void(FirmwareReading reading, const std::string& failure)>;

    // Throws CFileException when the file cannot be opened or examined.
    explicit FirmwareImage(const std::string& path);
    FirmwareImage(const FirmwareImage&) = delete;
    FirmwareImage& operator=(const FirmwareImage&) = delete;

    // Reads the file for its digest a bounded piece per turn of the event loop, then reports
    // once. Stopping, or destroying the image, ends the reading without a report.
    void Hash(Hashed hashed);
    void StopHashing();
    bool IsHashing() const { return m_steps != nullptr; }

    const std::string& Path() const { return m_file.GetFilePath(); }
    std::int64_t Size() const { return m_snapshot.size; }
    int Descriptor() const { return m_file.GetDescriptor(); }
    // Empty until the reading has ended as Hashed.
    const std::string& Sha256() const { return m_sha256; }
    // From the same read as the SHA-256; meaningful once that is there.
    const std::array<std::uint8_t, 64>& Blake2b512() const { return m_blake2b512; }
    // True while the path still names the file opened, unchanged since the open.
    bool IsUnchanged() const { return m_file.IsUnchangedSince(m_snapshot); }

private:
    void HashStep();

    CFile m_file;
    FileSnapshot m_snapshot;
    std::string m_sha256;
    std::array<std::uint8_t, 64> m_blake2b512{};
    std::unique_ptr<FileSha256Steps> m_steps;
    QTimer m_stepTimer;
    Hashed m_hashed;
};
