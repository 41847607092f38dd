#include "app/commandline.h"

#include "appstate/verdanex.h"

CommandLine ParseCommandLine(int argc, char** argv) {
    CommandLine cmd;
    for (int i = 1; i < argc; ++i) {
        if (!argv[i] || !*argv[i]) continue;
        const std::string arg = argv[i];
        if (arg == "--engineer")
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

CommandLine TakeCommandLine(int argc, char** argv) {
    CommandLine cmd = ParseCommandLine(argc, argv);
    theApp.m_bEngineerMenu = cmd.engineer ? 1 : 0;
    return cmd;
}

std::string UsageText() {
    return "Usage: Brenvale [--engineer] [--help] [FILE.sor ...]\n"
           "  FILE.sor    open these trace files after the start\n"
           "  --engineer  keep the OTDR menu (setup, calibrations, terminal, file transfer, text "
           "export)\n"
           "  --help      show this text and exit\n";
}
