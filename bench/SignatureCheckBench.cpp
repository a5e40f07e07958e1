// signature-check [ROUNDS]: a 256 MiB firmware file made ready to send with a trusted key
// installed, from its open to the signature's verdict (one read for its SHA-256 and, on a second
// thread, the BLAKE2b-512 the signature is over, then libsodium's check), against `minisign -V`
// on the same file and key, in alternating rounds with the file in the page cache.
#include "BenchFiles.h"
#include "EventLoopWait.h"
#include "Figures.h"
#include "MinisignSigner.h"
#include "ScratchFolder.h"

#include "ChildOutput.h"
#include "platform/FirmwareImage.h"
#include "signing/FirmwareSignature.h"
#include "signing/TrustedKeys.h"

#include <QCoreApplication>
#include <cstdio>
#include <stdexcept>

using namespace std::chrono_literals;

namespace {

constexpr std::uint64_t kFileBytes = std::uint64_t{256} << 20;

void KestrelOnce(const std::string& firmware, const std::vector<MinisignKey>& keys) {
    FirmwareImage image(firmware);
    bool read = false;
    image.Hash([&](FirmwareReading reading, const std::string&) {
        read = reading == FirmwareReading::Hashed;
    });
    RunEventsUntil([&] { return !image.IsHashing(); }, 300s, "the firmware's read");
    if (!read || CheckFirmwareSignature(image, keys).state != SignatureState::Verified)
        throw std::runtime_error("kestrel did not verify the signature");
}

void MinisignOnce(const std::string& firmware, const std::string& publicKey) {
    OutputOf({"/usr/bin/minisign", "-V", "-q", "-m", firmware, "-p", publicKey});
}

void Print(const char* what, const std::vector<double>& seconds) {
    std::printf("%s: %.1f ms (median of %zu rounds)\n", what, MedianOf(seconds) * 1e3,
                seconds.size());
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const int rounds = argc > 1 ? std::stoi(argv[1]) : 9;
    const ScratchFolder scratch;
    const std::string firmware = scratch.Path("firmware.bin");
    MakeFilledFile(firmware, kFileBytes);
    const MinisignSigner vendor(scratch.Folder(), "vendor");
    vendor.Sign(firmware, "bench");
    const TrustedKeys trusted = LoadTrustedKeys({{scratch.Folder().string(), false}});
    std::vector<double> kestrel, minisign;
    MinisignOnce(firmware, vendor.PublicKey().string()); // the page cache, for both
    for (int round = 0; round < rounds; ++round) {
        kestrel.push_back(SecondsTaken([&] { KestrelOnce(firmware, trusted.Keys()); }));
        minisign.push_back(
            SecondsTaken([&] { MinisignOnce(firmware, vendor.PublicKey().string()); }));
    }
    Print("kestrel signature check, 256 MiB", kestrel);
    Print("minisign -V, 256 MiB", minisign);
    std::printf("signature check ratio: %.3f\n", MedianRatio(kestrel, minisign));
    return 0;
}
