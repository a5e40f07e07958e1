// Keeps a window painted while a handler waits for the network, without taking input:
// clicks and keys wait until the handler returns, and a request to end the dialog that
// arrives meanwhile is held and acted on afterwards.
#pragma once

class CDialog;

class PaintingPump {
public:
    explicit PaintingPump(CDialog& dialog);
    ~PaintingPump();
    PaintingPump(const PaintingPump&) = delete;
    PaintingPump& operator=(const PaintingPump&) = delete;

    void operator()() const;

private:
    CDialog& m_dialog;
};
