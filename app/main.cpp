// kestrel: the window. --help and --version answer before any display is opened, so they work
// over SSH and in scripts.
#include "app/KestrelApp.h"
#include "platform/ProgramStart.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr const char* kHelp =
    "Usage: kestrel [--help | --version]\n"
    "Updates the firmware of a PCS and writes its parameter registers, in one window.\n"
    "Reads the register list ./default.ini from the folder it is started in, and its settings\n"
    "from $XDG_CONFIG_HOME/Kestrel/kestrel.ini (~/.config/Kestrel/kestrel.ini).\n"
    "  -h, --help     show this help\n"
    "  -V, --version  show the version\n"
    "kestrel-cli does the same jobs without a window.\n";

// Matches whole arguments only, so "--hel" or a combined "-hV" is not recognised.
bool IsOption(const char* argument, const char* shortName, const char* longName) {
    return std::strcmp(argument, shortName) == 0 || std::strcmp(argument, longName) == 0;
}

} // namespace

// The first recognised option decides and ends the program with 0: "-V -h" prints just the
// version. Other arguments are skipped here and passed on to AfxWinMain. The descriptors are
// opened before anything is printed, and the loop must stay ahead of AfxWinMain for the options to
// work without a display.
int main(int argc, char** argv) {
    OpenStandardDescriptors();
    for (int index = 1; index < argc; ++index) {
        if (IsOption(argv[index], "-h", "--help")) {
            std::fputs(kHelp, stdout);
            return 0;
        }
        if (IsOption(argv[index], "-V", "--version")) {
            std::fputs("kestrel " KESTREL_VERSION "\n", stdout);
            return 0;
        }
    }
    return AfxWinMain(argc, argv);
}
