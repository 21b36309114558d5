#pragma once

namespace engine {

/// From now on SIGINT and SIGTERM only make `StopSignalReceived` true, so that the program can
/// save and leave in its own time. A second SIGINT ends it at once, in case it hangs. A broken
/// pipe or an oversized file becomes an error of the call that met it.
void CatchStopSignals();

bool StopSignalReceived();

}  // namespace engine
