// The answers to --version and --help: English, for the user who asks
// before the German dialogue starts, in the words of the host's shell.
#include "app/command_line.h"
#include "app/dialogue.h"

namespace veldris {

namespace {

// Closes the version answer, so its last line end is also the end of the output.
constexpr std::string_view licenceText =
    "License GPL-3.0-or-later: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

// The options, the same on every host; the lines before and after them
// speak to the host's shell.
constexpr std::string_view optionLines =
    "Options (all but -g only together with -g):\n"
    "  -g, --group=N       scoring group 1 to 20; the band follows (3 or 4: 432 MHz)\n"
    "  -p, --per-page=N    contacts per page, 5 to 60 (default 35)\n"
    "  -f, --form-feed     a form feed after each page (else a line of one blank)\n"
    "  -m, --margin=N      left margin of 0 to 9 blanks (default 0)\n"
    "      --edi           an EDI (REG1TEST) file in place of the club log\n"
    "      --station=FILE  the station's EDI header lines (Key=Value); with --edi\n"
    "      --pdf           the club log as a PDF, one page a sheet\n"
    "  --                  the end of the options: a name after it may start with -\n"
    "With -g the run asks nothing and reads no keys; it shows no screen and ends\n"
    "with one line on standard output: the log's name, contacts, pages and km.\n"
    "A message that stops it goes to standard error. A wrong option, a value out\n"
    "of its range or not exactly two names stop at once, with status 64.\n";

#ifdef _WIN32
// The Windows wording lists /? as a help request and has no piped printf example. The blank line
// at its end sets off the options that infoText appends, so the three parts are joined without
// separators.
constexpr std::string_view usageHead =
    "Usage: veldris                        the dialogue: folder, listing, names\n"
    "       veldris SOURCE TARGET          convert, asking the log options\n"
    "       veldris -g N [-p N] [-f] [-m N] SOURCE TARGET    convert, asking nothing\n"
    "       veldris -g N --edi [--station FILE] SOURCE TARGET\n"
    "       veldris -g N [-p N] [-m N] --pdf SOURCE TARGET\n"
    "       veldris -h | -? | -H           the German help screen only\n"
    "       veldris --help | /? | --version\n"
    "\n"
    "Turns a contest logger's data file (.DAT) into a DARC club log (.LOG).\n"
    "Without -g the run starts with the help screen (Enter goes on, Escape ends)\n"
    "and asks in German for the scoring group, contacts per page, form feed and\n"
    "margin.\n"
    "\n";

// Starts with a blank line to part it from the options. The percent signs reach the user as
// written, since answerInfoRequest writes the text with fwrite and not as a printf format. In the
// PowerShell line $(...) is needed around $f.BaseName: inside double quotes, $f.BaseName alone
// would expand only $f.
constexpr std::string_view usageTail =
    "\n"
    "In cmd:\n"
    "  veldris -g 3 OB960204.DAT 04029603.LOG\n"
    "  for %F in (*.DAT) do veldris -g 3 \"%F\" \"%~nF.LOG\"\n"
    "  (in a .bat file: %%F and %%~nF), then: if errorlevel 1 echo failed\n"
    "In PowerShell:\n"
    "  foreach ($f in dir *.DAT) { veldris -g 3 $f.Name \"$($f.BaseName).LOG\" }\n"
    "\n"
    "Exit codes (ERRORLEVEL in cmd, $LASTEXITCODE in PowerShell): 0 done (also\n"
    "Escape or an empty name), 1 stopped with a message, 2 console not usable,\n"
    "64 wrong options or names, 129 console window closed or output not writable,\n"
    "130 Ctrl+C, Ctrl+Break, or the piped keys ran out.\n"
    "\n"
    "The whole dialogue, the log format and the messages: README.txt beside\n"
    "veldris.exe.\n";
#else
// The doubled backslashes put single ones on the screen, for the shell's printf to turn into keys.
// The example's keys follow the order of the questions: CR leaves the help screen, 3 and CR give
// the group, 35 and CR the contacts per page, n the form feed and 0 the margin. The last two need
// no CR because askLogOptions takes them as single keys. Two names on the command line spare the
// file questions.
constexpr std::string_view usageHead =
    "Usage: veldris                        the dialogue: directory, listing, names\n"
    "       veldris SOURCE TARGET          convert, asking the log options\n"
    "       veldris -g N [-p N] [-f] [-m N] SOURCE TARGET    convert, asking nothing\n"
    "       veldris -g N --edi [--station FILE] SOURCE TARGET\n"
    "       veldris -g N [-p N] [-m N] --pdf SOURCE TARGET\n"
    "       veldris -h | -? | -H           the German help screen only\n"
    "       veldris --help | --version\n"
    "\n"
    "Turns a contest logger's data file (.DAT) into a DARC club log (.LOG).\n"
    "Without -g the run starts with the help screen (Enter goes on, Escape ends)\n"
    "and asks in German for the scoring group, contacts per page, form feed and\n"
    "margin; keys may come from a pipe, CR or LF for Enter:\n"
    "  printf '\\r3\\r35\\rn0' | veldris OB960204.DAT 04029603.LOG > run.txt\n"
    "When standard output is not a terminal it gets a plain UTF-8 transcript.\n"
    "\n";

// The signal statuses are 128 plus the signal number: SIGHUP 1 gives 129, SIGINT 2 gives 130,
// SIGTERM 15 gives 143. In the loop ${f%.DAT} cuts the ending, so OB960204.DAT becomes
// OB960204.LOG. The numbers are plain text, so a changed exitStatus value must be carried over
// here by hand.
constexpr std::string_view usageTail =
    "\n"
    "  veldris -g 3 OB960204.DAT 04029603.LOG\n"
    "  for f in *.DAT; do veldris -g 3 \"$f\" \"${f%.DAT}.LOG\"; done\n"
    "\n"
    "Exit status: 0 normal end (also Escape or an empty name), 1 stopped with a\n"
    "message, 2 console not usable, 64 wrong options or names, 129 hangup or\n"
    "terminal gone, 130 Ctrl+C or the piped keys ran out, 143 terminated. SIGHUP,\n"
    "SIGINT and SIGTERM end the process by that signal once the terminal is\n"
    "restored (a shell shows 129, 130, 143).\n"
    "\n"
    "The whole dialogue, the log format and the messages: man veldris\n";
#endif

}  // namespace

std::string infoText(InfoRequest request) {
    switch (request) {
        // VELDRIS_VERSION has to be a string literal, as it is joined to its neighbours at compile
        // time.
        case InfoRequest::Version:
            return "veldris " VELDRIS_VERSION "\n" + std::string(authorshipNotice) + "\n" + std::string(licenceText);
        case InfoRequest::Usage: return std::string(usageHead) + std::string(optionLines) + std::string(usageTail);
        case InfoRequest::None: break;
    }
    // Reached for None, which runProgram sorts out before it calls; the answer is then an empty
    // text.
    return {};
}

}  // namespace veldris
