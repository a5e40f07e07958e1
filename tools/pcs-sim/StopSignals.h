#pragma once

#include "FileDescriptor.h"

// Turns SIGTERM and SIGINT into a readable pipe so that the poll loop wakes up and ends cleanly;
// SIGPIPE is ignored.
class StopSignals {
public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    int ReadFd() const { return readEnd_.Get(); }

private:
    FileDescriptor readEnd_;
    FileDescriptor writeEnd_;
};
