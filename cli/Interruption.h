// Ctrl+C: a flag set by the signal, looked at by every wait, and the exception that carries
// it out through the protocol steps so that every socket on the way is closed.
#pragma once

struct Interrupted {};

// SIGINT and SIGTERM set the flag instead of ending the process.
void CatchInterruptions();
bool WasInterrupted();
// For the waits of the transport and the batch writer.
void ThrowIfInterrupted();
