#include "EventLog.h"

void EventLog::Print(const JsonLine& event) {
    const std::string line = event.Text() + '\n';
    std::fwrite(line.data(), 1, line.size(), stream_);
    std::fflush(stream_);
}
