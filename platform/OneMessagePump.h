// Keeps a window alive during a long handler: at each call, the events waiting
// for the GUI thread are handled once, at most every millisecond. A request to end
// the dialog that arrives meanwhile stops the pumping and is acted on after the
// handler has returned.
#pragma once

#include <chrono>

class CDialog;

class OneMessagePump {
public:
    explicit OneMessagePump(CDialog& dialog);
    ~OneMessagePump();
    OneMessagePump(const OneMessagePump&) = delete;
    OneMessagePump& operator=(const OneMessagePump&) = delete;

    // False once the dialog was asked to end: the handler should stop.
    bool PumpWaitingMessage();

private:
    static constexpr std::chrono::milliseconds kPumpInterval{1};

    CDialog& m_dialog;
    std::chrono::steady_clock::time_point m_lastPumped;
};
