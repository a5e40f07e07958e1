// The peer of the batch writer: libmodbus writing single registers. Kept apart from the
// product's headers, whose Modbus constants share names with libmodbus's.
#pragma once

#include <functional>
#include <string>

// The time that `writes` calls of modbus_write_register take over one connection to
// address:port; write n sets register registerOf(n) to n. The connect is not timed. Throws
// std::runtime_error when a write is not confirmed.
double LibmodbusWriteSeconds(const std::string& address, int port, int writes,
                             const std::function<int(int)>& registerOf);
