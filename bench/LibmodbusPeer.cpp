/*
 * Times a run of single-register writes through libmodbus, each confirmed before the next starts.
 * The connection is opened before the clock starts and closed after it stops.
 */
#include "LibmodbusPeer.h"

#include "Figures.h"

#include <cerrno>
#include <modbus.h>
#include <stdexcept>

double LibmodbusWriteSeconds(const std::string& address, int port, int writes,
                             const std::function<int(int)>& registerOf) {
    modbus_t* context = modbus_new_tcp(address.c_str(), port);
    if (context == nullptr)
        throw std::runtime_error("libmodbus: no context");
    if (modbus_connect(context) != 0) {
        modbus_free(context);
        throw std::runtime_error(std::string("libmodbus did not connect: ") +
                                 modbus_strerror(errno));
    }
    bool allConfirmed = true;
    const double seconds = SecondsTaken([&] {
        // The call returns 1 for one register written; any other result ends the loop, leaving the
        // remaining writes undone.
        for (int write = 0; write < writes && allConfirmed; ++write)
            allConfirmed = modbus_write_register(context, registerOf(write), write) == 1;
    });
    // Saved at once, because closing the connection may change errno before the message is built.
    const int failure = errno;
    modbus_close(context);
    modbus_free(context);
    if (!allConfirmed)
        throw std::runtime_error(std::string("a libmodbus write failed: ") +
                                 modbus_strerror(failure));
    return seconds;
}
