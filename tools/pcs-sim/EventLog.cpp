/*
 * Tags a copy of the event, so the caller's own stays unchanged, and writes it with its newline in
 * one call.
 */
#include "EventLog.h"

void EventLog::Print(const JsonLine& event) const {
    JsonLine tagged = event;
    if (!pcs_.empty()) {
        tagged.AddText("pcs", pcs_);
    }
    const std::string line = tagged.Text() + '\n';
    std::fwrite(line.data(), 1, line.size(), stream_);
    std::fflush(stream_);
}
