/*
 * Sends a file over a connected socket in two ways: copied through a buffer piece by piece, or
 * handed to the kernel with sendfile. Both open the file anew for each call and return once the
 * socket has accepted all the bytes, which is earlier than their arrival at the peer.
 */
#include "PeerSenders.h"

#include "server/UpdateServerPort.h"

#include "LoopbackSockets.h"
#include "UniqueFd.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/sendfile.h>
#include <sys/stat.h>

namespace {

UniqueFd OpenForReading(const std::string& path) {
    UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.Get() < 0)
        throw std::runtime_error("cannot open " + path + ": " + std::strerror(errno));
    return file;
}

} // namespace

void SendInPieces(int socket, const std::string& path) {
    const UniqueFd file = OpenForReading(path);
    std::array<std::uint8_t, FIRMWARE_PIECE_SIZE> piece{};
    for (;;) {
        // The last piece may be shorter: with pieces of 4096, a file of 10000 bytes goes out as
        // 4096, 4096 and 1808.
        const ssize_t count = ::read(file.Get(), piece.data(), piece.size());
        if (count < 0)
            throw std::runtime_error("cannot read " + path + ": " + std::strerror(errno));
        if (count == 0)
            return;
        SendAll(socket, std::span(piece).first(static_cast<std::size_t>(count)));
    }
}

void SendWhole(int socket, const std::string& path) {
    const UniqueFd file = OpenForReading(path);
    struct stat status {};
    ::fstat(file.Get(), &status);
    // sendfile moves this forward itself, so a partial send carries on where it stopped.
    off_t offset = 0;
    while (offset < status.st_size) {
        const ssize_t sent = ::sendfile(socket, file.Get(), &offset,
                                        static_cast<std::size_t>(status.st_size - offset));
        if (sent < 0 && errno == EINTR)
            continue;
        // A result of 0 means the file ended before the size read above; without this the loop
        // would never finish.
        if (sent <= 0)
            throw std::runtime_error("sendfile stopped at byte " + std::to_string(offset) + " of " +
                                     path);
    }
}
