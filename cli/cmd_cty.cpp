// cty: import a cty.dat country file into dxcc_hl.dat of the program folder.
#include "app/codec.h"
#include "app/messages.h"
#include "app/platform.h"
#include "cli.h"
#include "commands/tools.h"

namespace {

// Takes no options, so Positionals refuses any dash word before "--".
int RunCty(cli::Context& ctx) {
    const auto items = ctx.args.Positionals();
    if (items.size() > 1) throw cli::UsageError{tw::msg::UsageCtyAtMostOne()};
    // Without an argument the file comes from the program folder; a given path is used as typed,
    // not looked up there.
    const std::filesystem::path input = items.empty() ? ctx.ws.File("cty.dat") : tw::PathFromUtf8(items[0]);
    const tw::CtyImportResult r = tw::ImportCty(ctx.ws, input);
    // Reached only when ImportCty returns without throwing.
    ctx.Say(tw::msg::CtyImported(r.entities));
    ctx.Say(tw::msg::Finished());
    return cli::kExitOk;
}

}  // namespace

TW_CLI_COMMAND("cty", "[FILE]",
               "make dxcc_hl.dat from a cty.dat country file (default: cty.dat in the program folder)", RunCty);
