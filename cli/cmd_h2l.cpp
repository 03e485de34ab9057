// h2l: a HAMLOG log (Hamlog.hdb or HAMLOG CSV) to an ADIF file for Logger32.
// The conversion of the eQSL command shares this frame (cmd_eqsl.cpp).
#include <ostream>

#include "app/codec.h"
#include "app/conv_report.h"
#include "app/error.h"
#include "app/messages.h"
#include "app/platform.h"
#include "cli.h"
#include "commands/conversion.h"
#include "commands/open.h"

namespace cli {

// Shared by "h2l" and "eqsl": the open sequence of the input, the --set
// overrides, the conversion, the counts and the per-record report.
int RunHamlogToAdifCommand(Context& ctx, tw::AdifLayout layout) {
    const auto type = ctx.args.TakeOption("--type");
    const auto out = ctx.args.TakeOption("-o");
    const bool overwrite = ctx.args.TakeFlag("--overwrite");
    const auto sets = ctx.args.TakeAll("--set");
    const auto pos = ctx.args.Positionals();
    if (pos.size() != 1) throw UsageError{tw::msg::UsageOneInput()};
    const std::filesystem::path input = tw::PathFromUtf8(pos[0]);

    const std::string inType = type ? *type : tw::InputTypeOf(input);
    if (inType.empty()) throw UsageError{tw::msg::UsageInputTypeUnknown()};
    const auto kind = tw::InputKindOfType(inType);
    if (!kind) throw UsageError{tw::msg::UsageMustBeOneOf("--type", "csv, hdb, z_all, z_zlo")};

    // What the window's open command does, then this run's settings.
    const tw::InputOpened opened = tw::OpenInput(ctx.ws, *kind, input);
    if (!opened.contestName.empty()) ctx.Say("CONTEST : " + opened.contestName);
    if (!opened.accepted) throw tw::Error(opened.message, input);
    if (out) ctx.ws.state.OutPath = tw::PathFromUtf8(*out);
    ctx.RefuseExistingOutput(ctx.ws.state.OutPath, out || overwrite);
    ctx.ApplySetOverrides(sets);

    if (tw::IsZlogKind(*kind)) {
        // Op_3 given with --set is the option's click: it wins over a zone
        // taken from the contest name or our ALL header, not over a zlo zone word.
        tw::ApplyZoneOption(ctx.ws);
        ctx.Say("zLog zone : " + ctx.ws.state.ZlogZone);
    }

    tw::ConvReport report(input);
    tw::RunAdifConversion(ctx.ws, layout, ctx.progress(), report);
    ctx.PrintReport(report);

    ctx.PrintCounts(ctx.ws.state.InCount, ctx.ws.state.ConvCount, report);
    return kExitOk;
}

namespace {
int RunH2l(Context& ctx) { return RunHamlogToAdifCommand(ctx, tw::AdifLayout::H2l); }
}  // namespace

}  // namespace cli

TW_CLI_COMMAND("h2l", "[--type csv|hdb|z_all|z_zlo] [-o OUT] [--overwrite] [--set KEY=VALUE ...] INPUT",
               "HAMLOG log (Hamlog.hdb or HAMLOG CSV) or zLog log (.all, .zlo, .zlox) to ADIF for Logger32", cli::RunH2l);
