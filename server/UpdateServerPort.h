#pragma once

inline constexpr unsigned UPDATE_SERVER_PORT = 6000;
inline constexpr int UPDATE_SERVER_BACKLOG = 5;
inline constexpr int FIRMWARE_PIECE_SIZE = 4096;
