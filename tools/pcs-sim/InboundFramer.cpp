/*
 * Keeps the undecided bytes of one connection between reads and cuts pieces off the front until
 * the rest needs more data. Because of that buffer, each connection needs its own framer.
 */
#include "InboundFramer.h"

#include "ModbusResponder.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::size_t HEADER_CHECK_SIZE = 6;
constexpr std::array<std::uint8_t, 4> PROTOCOL_AND_LENGTH = {0, 0, 0, 6};
constexpr std::size_t MAX_ACCESS_MESSAGE_SIZE = 24;

} // namespace

std::vector<InboundPiece> InboundFramer::Feed(std::span<const std::uint8_t> received) {
    pending_.insert(pending_.end(), received.begin(), received.end());
    std::vector<InboundPiece> pieces;
    while (!pending_.empty()) {
        const Shape shape = ShapeOfPending();
        if (shape == Shape::NotModbus) {
            const std::size_t size = std::min(pending_.size(), MAX_ACCESS_MESSAGE_SIZE);
            pieces.push_back(
                {InboundPiece::Kind::AccessMessage,
                 {pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(size)}});
            // The whole buffer goes, not just the part kept: of 30 pending bytes, 24 are passed on
            // and the last 6 are not read as a new message.
            pending_.clear();
        } else if (shape == Shape::ModbusHeader && pending_.size() >= MODBUS_REQUEST_SIZE) {
            const auto end = pending_.begin() + MODBUS_REQUEST_SIZE;
            pieces.push_back({InboundPiece::Kind::ModbusRequest, {pending_.begin(), end}});
            pending_.erase(pending_.begin(), end);
        } else {
            break;
        }
    }
    return pieces;
}

InboundFramer::Shape InboundFramer::ShapeOfPending() const {
    const std::size_t checked = std::min(pending_.size(), HEADER_CHECK_SIZE);
    // The first two bytes, the transaction id, may hold anything, so with one or two bytes pending
    // the loop checks nothing and the answer is PossibleHeaderStart.
    for (std::size_t i = 2; i < checked; ++i) {
        if (pending_[i] != PROTOCOL_AND_LENGTH[i - 2]) {
            return Shape::NotModbus;
        }
    }
    return checked == HEADER_CHECK_SIZE ? Shape::ModbusHeader : Shape::PossibleHeaderStart;
}
