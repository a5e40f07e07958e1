// kestrel-demo-settings: points both "PCS IP" fields at the demo's simulated PCS, through the
// settings code the program reads with. Not installed: a real PCS is chosen in the window.
#include "app/AddressForms.h"
#include "app/KestrelSettings.h"
#include "platform/Profile.h"

#include <iostream>

int main(int argc, char** argv) {
    const auto address = argc == 2 ? ControlValueFromDottedText(argv[1]) : std::nullopt;
    if (!address) {
        std::cerr << "usage: " << argv[0] << " PCS-ADDRESS\n"
                  << "Stores the start-up value of both \"PCS IP\" fields in\n"
                  << ProfileFilePath() << '\n';
        return 2;
    }
    if (!StorePcsAddresses(*address, *address)) {
        std::cerr << "kestrel-demo-settings: the settings file could not be written\n";
        return 1;
    }
    return 0;
}
