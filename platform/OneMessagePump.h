// Keeps a window alive during a long handler: at each call, the events waiting
// for the GUI thread are handled once. A request to end the dialog that arrives
// meanwhile stops the pumping and is acted on after the handler has returned.
#pragma once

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
    CDialog& m_dialog;
};
