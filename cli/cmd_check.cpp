// check: the start-up sequence alone (the front end has run it already).
#include <ostream>

#include "app/program_folder.h"
#include "app/startup.h"
#include "cli.h"

namespace {

int RunCheck(cli::Context& ctx) {
    ctx.args.Positionals();
    // The start-up sequence has created Tarnwick.ini when it was missing.
    if (const std::string problem = tw::SettingsWriteProblem(ctx.ws.folder()); !problem.empty()) {
        ctx.SayErr(problem);
        return cli::kExitFailed;
    }
    ctx.Say("OK: " + tw::ProgramFolderText(ctx.ws.folder()));
    return cli::kExitOk;
}

}  // namespace

TW_CLI_COMMAND("check", "", "check the program folder: the required data files and Tarnwick.ini", RunCheck);
