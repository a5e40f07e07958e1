#pragma once

#include "JsonLine.h"

#include <cstdio>

// Writes events to a stream, one JSON object a line, flushed at once so that watchers see it.
class EventLog {
public:
    explicit EventLog(std::FILE* stream) : stream_(stream) {}
    void Print(const JsonLine& event);

private:
    std::FILE* stream_;
};
