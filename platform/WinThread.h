// A worker thread that may be created parked and released later; the thread object
// deletes itself when its thread ends.
#pragma once

#include "platform/Afx.h"

#include <condition_variable>
#include <mutex>

using AFX_THREADPROC = UINT (*)(LPVOID);

class CWinThread {
public:
    // Opens the gate of a parked thread; has no effect on a thread that already runs.
    DWORD ResumeThread();

private:
    friend CWinThread* AfxBeginThread(AFX_THREADPROC, LPVOID, int, UINT, DWORD, void*);
    CWinThread(AFX_THREADPROC procedure, LPVOID parameter, bool suspended);
    void Run();

    AFX_THREADPROC m_procedure;
    LPVOID m_parameter;
    std::mutex m_gateLock;
    std::condition_variable m_gate;
    bool m_released;
};

// Returns null when no thread can be created.
CWinThread* AfxBeginThread(AFX_THREADPROC procedure, LPVOID parameter,
                           int priority = THREAD_PRIORITY_NORMAL, UINT stackSize = 0,
                           DWORD createFlags = 0, void* security = nullptr);
