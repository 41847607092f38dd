#pragma once
// The program's command line: the options it knows and the SOR files to open
// after the plain start.
#include <string>
#include <vector>

struct CommandLine {
    // "--engineer": the menu keeps the instrument popup (setup, calibrations,
    // terminal, file transfer, colours, text export).
    bool engineer = false;
    // "--help": the usage text, and no start.
    bool help = false;
    // Everything else not starting with "-", and every argument after "--",
    // in order: SOR files.
    std::vector<std::string> files;
    // The first argument that starts with "-" but is no option of the
    // program's (a mistyped "--engineer", "-h"); empty when there is none.
    // It is never taken for a file.
    std::string unknown;
};

// Reads the arguments after the program name; empty arguments are left out.
CommandLine ParseCommandLine(int argc, char** argv);

// The program name and the arguments before "--" (null-terminated): what the
// window system may read its own options from, so that no file named after
// "--" is taken for one.
std::vector<char*> WindowSystemArguments(int argc, char** argv);

// Reads the command line and gives theApp what it sets before the start (the
// engineer's menu); the files are opened once the start is done.
CommandLine TakeCommandLine(int argc, char** argv);

// What "--help" prints.
std::string UsageText();
