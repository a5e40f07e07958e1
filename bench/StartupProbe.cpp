// startup-probe TITLE COMMAND [ARG...]: starts COMMAND on the current X display, waits
// until a window titled TITLE is mapped, and prints the time that took and the peak
// resident memory of the command at that moment, then ends it.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// A window without a name leaves the pointer null, which counts as no match. Xlib allocates the
// name, so it is freed here whether or not it matched.
bool HasTitle(Display* display, Window window, const char* title) {
    char* name = nullptr;
    const bool matches =
        XFetchName(display, window, &name) && name && std::strcmp(name, title) == 0;
    if (name)
        XFree(name);
    return matches;
}

// Reads the kernel's peak figure: stol skips the blanks after the colon and stops before the unit,
// so "VmHWM: 51234 kB" gives 51234. Returns -1 when the line is absent, as for a process that has
// already ended.
long PeakResidentKiB(pid_t process) {
    std::ifstream status("/proc/" + std::to_string(process) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s TITLE COMMAND [ARG...]\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "no X display\n");
        return 2;
    }
    // Asks for map events of the root's direct children. This and the XSync come before the spawn,
    // so that even a very quick window cannot be mapped unnoticed.
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    const auto started = std::chrono::steady_clock::now();
    pid_t child = 0;
    // argv ends with a null pointer, so argv + 2 is already a complete argument list for the
    // command.
    if (posix_spawnp(&child, argv[2], nullptr, nullptr, argv + 2, environ) != 0) {
        std::perror("posix_spawnp");
        return 2;
    }
    const auto deadline = started + std::chrono::seconds(30);
    int status = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        if (waitpid(child, &status, WNOHANG) == child) {
            std::fprintf(stderr, "the command ended before its window showed\n");
            return 1;
        }
        // XNextEvent blocks on an empty queue; asking XPending first keeps the deadline and the
        // child's exit in view.
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && HasTitle(display, event.xmap.window, argv[1])) {
                const double milliseconds = std::chrono::duration<double, std::milli>(
                                                std::chrono::steady_clock::now() - started)
                                                .count();
                // The memory is read while the command still runs, before the signal below.
                std::printf("shown_ms %.1f peak_rss_kib %ld\n", milliseconds,
                            PeakResidentKiB(child));
                kill(child, SIGTERM);
                waitpid(child, &status, 0);
                return 0;
            }
        }
        // The pause keeps the polling from taking a whole core, at the price of about a
        // millisecond in the measured time.
        usleep(1000);
    }
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    std::fprintf(stderr, "no window titled '%s' within 30 s\n", argv[1]);
    return 1;
}
