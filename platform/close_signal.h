#pragma once

// SIGTERM and SIGINT as a polite close request: the handler only raises a
// flag, and the message pump turns it into WM_CLOSE for the main window, so
// the program shuts down through its normal path.
namespace kvq {

void InstallCloseSignalHandler();
// True once per signal received since the last call.
bool TakeCloseRequest();

}  // namespace kvq
