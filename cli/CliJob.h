// One command run on the event loop: it starts once the loop runs, reports through the event
// output, and ends by handing its exit status to `finished`, unless it is stopped first.
#pragma once

#include <functional>

class CliJob {
public:
    using Finished = std::function<void(int status)>;

    virtual ~CliJob() = default;
    virtual void Start() = 0;
    // Ends every session at once: nothing more is sent to any PCS, and `finished` is not
    // called any more.
    virtual void Stop() = 0;
};
