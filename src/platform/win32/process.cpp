#include "platform/process.h"

#include <windows.h>

#include <string>

#include "platform/win32/wide_text.h"
#include "text/cp437.h"

namespace veldris::process {

// Windows hands a missing standard handle over as none, and a file the
// program opens never takes its place.
bool openStandardStreams() { return true; }

// A console control event ends the run with its exit status; there is no
// death by a signal to pass on.
void endAsTheStopDemands() {}

// A console shows UTF-16 characters as they are, whatever its output code
// page; a file or pipe gets UTF-8, as the transcript does.
bool writeLine(Stream stream, std::string_view line) noexcept {
    try {
        const HANDLE handle = GetStdHandle(stream == Stream::Output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
        if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return false;
        DWORD mode = 0;
        if (GetConsoleMode(handle, &mode)) {
            const std::wstring text = wide::fromCp437(line) + L"\n";
            DWORD written = 0;
            return WriteConsoleW(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
                   written == text.size();
        }
        std::string bytes = cp437::toUtf8(line) + "\n";
        std::string_view rest = bytes;
        while (!rest.empty()) {
            DWORD written = 0;
            if (!WriteFile(handle, rest.data(), static_cast<DWORD>(rest.size()), &written, nullptr) || written == 0)
                return false;
            rest.remove_prefix(written);
        }
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace veldris::process
