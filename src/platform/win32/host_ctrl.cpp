#include "platform/win32/host_ctrl.h"

#include <windows.h>

#include <atomic>

#include "platform/stop.h"

namespace veldris::hostctrl {

namespace {

std::atomic<int> stopStatus{0};
HANDLE wake = nullptr;
bool installed = false;

void noteStopStatus(int status) {
    int expected = 0;
    stopStatus.compare_exchange_strong(expected, status);
    SetEvent(wake);
}

BOOL WINAPI onControl(DWORD type) {
    switch (type) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
            noteStopStatus(exitStatus::operatorBreak);
            return TRUE;
        case CTRL_CLOSE_EVENT:
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT:
            // Windows ends the process as soon as this returns; waiting here
            // lets the program restore the console, remove its unfinished
            // files and exit on its own (Windows allows some seconds).
            noteStopStatus(exitStatus::hangup);
            Sleep(INFINITE);
            return TRUE;
        default:
            return FALSE;
    }
}

}  // namespace

bool install() {
    if (installed) return true;
    if (!wake) wake = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (!wake || !SetConsoleCtrlHandler(onControl, TRUE)) return false;
    installed = true;
    return true;
}

void uninstall() {
    if (!installed) return;
    SetConsoleCtrlHandler(onControl, FALSE);
    installed = false;
}

void* wakeEvent() { return wake; }

int pendingStop() { return stopStatus.load(); }

}  // namespace veldris::hostctrl
