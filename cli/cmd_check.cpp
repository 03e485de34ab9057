// check: the start-up sequence alone (the front end has run it already).
#include <ostream>

#include "app/program_folder.h"
#include "cli.h"

namespace {

int RunCheck(cli::Context& ctx) {
    ctx.args.Positionals();
    ctx.Say("OK: " + tw::ProgramFolderText(ctx.ws.folder()));
    return cli::kExitOk;
}

}  // namespace

TW_CLI_COMMAND("check", "", "check the program folder: the required data files and Tarnwick.ini", RunCheck);
