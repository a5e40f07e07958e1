/*
 * Runs a procedure on a detached thread that first waits at a gate, then deletes its own
 * CWinThread.
 */
#include "platform/WinThread.h"

#include <system_error>
#include <thread>

CWinThread::CWinThread(AFX_THREADPROC procedure, LPVOID parameter, bool suspended)
    : m_procedure(procedure), m_parameter(parameter), m_released(!suspended) {}

DWORD CWinThread::ResumeThread() {
    std::lock_guard lock(m_gateLock);
    const DWORD previousSuspendCount = m_released ? 0 : 1;
    m_released = true;
    // Notified under the lock: once that is free, the worker may finish and delete this object.
    m_gate.notify_one();
    return previousSuspendCount;
}

void CWinThread::Run() {
    {
        std::unique_lock lock(m_gateLock);
        // The predicate lets a thread through that was never parked or was resumed before it got
        // here.
        m_gate.wait(lock, [this] { return m_released; });
    }
    m_procedure(m_parameter);
    delete this;
}

CWinThread* AfxBeginThread(AFX_THREADPROC procedure, LPVOID parameter, int, UINT, DWORD createFlags,
                           void*) {
    auto* thread = new CWinThread(procedure, parameter, (createFlags & CREATE_SUSPENDED) != 0);
    try {
        std::thread(&CWinThread::Run, thread).detach();
    } catch (const std::system_error&) {
        // Run never started, so the object is deleted here.
        delete thread;
        return nullptr;
    }
    return thread;
}
