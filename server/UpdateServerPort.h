#pragma once

inline constexpr unsigned UPDATE_SERVER_PORT = 6000;
// A site's PCS connect back together, eight handshakes at once: with room for five the rest
// of a burst had its connection dropped and retried a second later.
inline constexpr int UPDATE_SERVER_BACKLOG = 64;
inline constexpr int FIRMWARE_PIECE_SIZE = 4096;
