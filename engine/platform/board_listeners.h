// Hook handlers that pass the engine's steps on to other drivers of the board. Each does nothing without its listener.
#pragma once

namespace engine {

void ForwardKeyPollToBoardProtocol();
void NotifyBoardProtocolOnPasswordHook();

// Before a loader starts, and after it has returned.
void CallHookProtocolFirstFunction();
void CallHookProtocolSecondFunction();

// When the board asks for it, the Windows boot manager of a fixed disk runs ahead of the chosen loader.
void StartWindowsBootManagerHandler();

// Tells the board that keys can be read: now, or else as soon as that is so.
void SignalConsoleInputReadyHandler();

}  // namespace engine
