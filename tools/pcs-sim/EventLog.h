#pragma once

#include "JsonLine.h"

#include <cstdio>
#include <string>

// Writes events to a stream, one JSON object a line, flushed at once so that watchers see it.
// A log of one simulated PCS adds "pcs":"<its address>" to every event, so that the events of a
// site can be told apart.
class EventLog {
public:
    explicit EventLog(std::FILE* stream, std::string pcs = {})
        : stream_(stream), pcs_(std::move(pcs)) {}
    void Print(const JsonLine& event) const;

private:
    std::FILE* stream_;
    std::string pcs_;
};
