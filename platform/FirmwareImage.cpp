/*
 * Opens a file under an exclusive lock, records its snapshot and hashes it from a timer, one piece
 * per timeout. Hash sets up the steps and starts the timer; HashStep runs until they give a
 * result, then keeps the digests only if the file still matches the snapshot, and reports.
 */
#include "platform/FirmwareImage.h"

#include <cerrno>

namespace {
// Some milliseconds of hashing a turn: a stop or a click waits no longer than that.
constexpr std::size_t kBytesPerTurn = 2 * 1024 * 1024;
} // namespace

FirmwareImage::FirmwareImage(const std::string& path) {
    CFileException failure({}, 0);
    if (!m_file.Open(path, CFile::modeRead | CFile::shareExclusive, &failure))
        throw failure;
    const std::optional<FileSnapshot> snapshot = m_file.GetSnapshot();
    // Relies on GetSnapshot leaving the errno of its failed fstat untouched.
    if (!snapshot)
        throw CFileException(path, errno);
    m_snapshot = *snapshot;
    QObject::connect(&m_stepTimer, &QTimer::timeout, &m_stepTimer, [this] { HashStep(); });
}

void FirmwareImage::Hash(Hashed hashed) {
    m_hashed = std::move(hashed);
    m_sha256.clear();
    m_steps = std::make_unique<FileSha256Steps>(m_file.GetDescriptor(), Path());
    m_stepTimer.start(0);
}

void FirmwareImage::StopHashing() {
    m_stepTimer.stop();
    m_steps.reset();
}

void FirmwareImage::HashStep() {
    const std::optional<FileSha256Result> result = m_steps->Step(kBytesPerTurn);
    if (!result)
        return;
    // Copied first, because StopHashing destroys the steps that own the array.
    const std::array<std::uint8_t, 64> blake2b512 = m_steps->Blake2b512();
    StopHashing();
    FirmwareReading reading = FirmwareReading::ReadFailed;
    if (result->sha256 && IsUnchanged()) {
        m_sha256 = *result->sha256;
        m_blake2b512 = blake2b512;
        reading = FirmwareReading::Hashed;
    } else if (result->sha256) {
        reading = FirmwareReading::Changed;
    }
    // The report may destroy this image: nothing is touched after it.
    const Hashed hashed = std::move(m_hashed);
    // Called through the local copy, since the member could be destroyed or replaced by a new Hash
    // during the call.
    hashed(reading, result->failure);
}
