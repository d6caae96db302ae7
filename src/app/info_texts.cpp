// The answers to --version and --help: English, for the Unix user who asks
// before the German dialogue starts.
#include "app/command_line.h"
#include "app/dialogue.h"

namespace veldris {

namespace {

constexpr std::string_view licenceText =
    "License GPL-3.0-or-later: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

constexpr std::string_view usageText =
    "Usage: veldris                  dialogue: directory, listing, source and target names\n"
    "       veldris SOURCE TARGET    convert SOURCE into TARGET (names used as given)\n"
    "       veldris -h | -? | -H     the German help screen only\n"
    "       veldris --help | --version\n"
    "\n"
    "Turns a contest logger's data file (.DAT) into a DARC club log (.LOG).\n"
    "Every run starts with the help screen (Enter goes on, Escape ends), then\n"
    "asks in German for the scoring group, contacts per page, form feed and margin.\n"
    "\n"
    "Keys may come from a pipe, one byte a key, CR or LF for Enter:\n"
    "  printf '\\r3\\r35\\rn0' | veldris OB960204.DAT 04029603.LOG > run.txt\n"
    "answers the help screen, scoring group 3, 35 contacts, no form feed, margin 0.\n"
    "When standard output is not a terminal it gets a plain UTF-8 transcript; with\n"
    "keys from a terminal the screen is drawn on the terminal meanwhile.\n"
    "\n"
    "Exit status: 0 normal end (also Escape or an empty name), 1 stopped with a\n"
    "message, 2 console not usable, 64 names that cannot be used, 129 hangup or\n"
    "terminal gone, 130 Ctrl+C or the piped keys ran out, 143 terminated. SIGHUP,\n"
    "SIGINT and SIGTERM end the process by that signal once the terminal is\n"
    "restored (a shell shows 129, 130, 143).\n"
    "\n"
    "The whole dialogue, the log format and the messages: man veldris\n";

}  // namespace

InfoRequest infoRequest(const std::vector<CommandArgument>& arguments) {
    if (arguments.size() != 1) return InfoRequest::None;
    if (arguments.front().text == "--version") return InfoRequest::Version;
    if (arguments.front().text == "--help") return InfoRequest::Usage;
    return InfoRequest::None;
}

std::string infoText(InfoRequest request) {
    switch (request) {
        case InfoRequest::Version:
            return "veldris " VELDRIS_VERSION "\n" + std::string(authorshipNotice) + "\n" + std::string(licenceText);
        case InfoRequest::Usage: return std::string(usageText);
        case InfoRequest::None: break;
    }
    return {};
}

}  // namespace veldris
