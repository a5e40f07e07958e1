// The peers of the tool's transfer, both sending a whole file over a connected blocking
// socket; a failure throws std::runtime_error.
#pragma once

#include <string>

// The plain loop: the file in the tool's piece size, each piece read, then sent.
void SendInPieces(int socket, const std::string& path);
// The loopback limit: the whole file handed to the kernel by sendfile.
void SendWhole(int socket, const std::string& path);
