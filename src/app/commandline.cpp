/*
 * Turns the arguments into a CommandLine and splits off those the window system may read. Both
 * functions stop recognising options at the first "--", and must keep agreeing on that.
 * TakeCommandLine also stores the engineer flag in theApp, so it has to run before the menu
 * depends on it.
 */
#include "app/commandline.h"

#include "appstate/verdanex.h"

// Only the first unknown option is kept, and parsing goes on after it: "-x --engineer -- -a.sor"
// gives unknown "-x", engineer true and the file "-a.sor".
CommandLine ParseCommandLine(int argc, char** argv) {
    CommandLine cmd;
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        if (!argv[i] || !*argv[i]) continue;
        const std::string arg = argv[i];
        // After "--" every argument is a file, whatever it begins with.
        if (!options)
            cmd.files.push_back(arg);
        else if (arg == "--")
            options = false;
        else if (arg == "--engineer")
            cmd.engineer = true;
        else if (arg == "--help")
            cmd.help = true;
        else if (arg.front() != '-')
            cmd.files.push_back(arg);
        else if (cmd.unknown.empty())
            cmd.unknown = arg;
    }
    return cmd;
}

std::vector<char*> WindowSystemArguments(int argc, char** argv) {
    std::vector<char*> args;
    for (int i = 0; i < argc && argv[i]; ++i) {
        // Index 0 is the program name, so it is kept even if it reads "--".
        if (i > 0 && std::string(argv[i]) == "--") break;
        args.push_back(argv[i]);
    }
    // The vector's size counts this null too, and its pointers still refer to argv's own strings.
    args.push_back(nullptr);
    return args;
}

CommandLine TakeCommandLine(int argc, char** argv) {
    CommandLine cmd = ParseCommandLine(argc, argv);
    theApp.m_bEngineerMenu = cmd.engineer ? 1 : 0;
    return cmd;
}

std::string UsageText() {
    return "Usage: Brenvale [--engineer] [--help] [--] [FILE.sor ...]\n"
           "  FILE.sor    open these trace files after the start\n"
           "  --          end of the options: what follows are files, also a name beginning "
           "with -\n"
           "  --engineer  keep the OTDR menu (calibrations, terminal, file transfer, colours, text "
           "export and, last, Remote..., which opens the Setup sheet)\n"
           "  --help      show this text and exit\n";
}
