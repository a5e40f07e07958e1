// What a batch session reports, as values, for a front end to put into its own words.
#pragma once

#include "modbus/BatchRunOutcome.h"
#include "modbus/ModbusLink.h"

class BatchSessionListener {
public:
    virtual ~BatchSessionListener() = default;

    virtual void OnLinkOpened(ConnectOutcome outcome) = 0;
    // Each write the PCS answered, confirmed or not.
    virtual void OnWritten(const WriteReport& report) = 0;
    virtual void OnRunFinished(const BatchRunOutcome& outcome) = 0;
};
