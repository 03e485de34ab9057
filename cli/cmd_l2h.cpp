// l2h: an ADIF file (Logger32, N1MM, ...) to a HAMLOG CSV file HAMLOG can import.
#include <ostream>
#include <string>
#include <vector>

#include "adif_in/adif_reader.h"
#include "app/ansi.h"
#include "app/codec.h"
#include "app/conv_report.h"
#include "app/messages.h"
#include "app/platform.h"
#include "cli.h"
#include "commands/conversion.h"
#include "commands/open.h"

namespace cli {

namespace {

int RunL2hCommand(Context& ctx) {
    const auto out = ctx.args.TakeOption("-o");
    const bool overwrite = ctx.args.TakeFlag("--overwrite");
    const auto encoding = ctx.args.TakeOption("--encoding");
    const auto sets = ctx.args.TakeAll("--set");
    const auto pos = ctx.args.Positionals();
    if (pos.size() != 1) throw UsageError{tw::msg::UsageOneInput()};
    const std::filesystem::path input = tw::PathFromUtf8(pos[0]);
    if (encoding) {
        tw::AdifEncoding e;
        if (!tw::ParseAdifEncoding(*encoding, e)) throw UsageError{tw::msg::UsageMustBeOneOf("--encoding", "auto, cp932, utf-8")};
    }

    // What the window's open command does (time option "変換なし"), then
    // this run's settings.
    if (encoding) ctx.ws.settings.input_encoding = *encoding;
    tw::OpenL2hInput(ctx.ws, input);
    if (out) ctx.ws.state.OutPath = tw::PathFromUtf8(*out);
    ctx.ApplySetOverrides(sets);
    // The marker is trimmed, as the window saves it and the H->L options take it.
    ctx.ws.settings.was_moji = tw::Trim(ctx.ws.settings.was_moji);
    if (encoding) ctx.ws.settings.input_encoding = *encoding;
    ctx.RefuseExistingOutput(ctx.ws.state.OutPath, out || overwrite);

    tw::ConvReport report(input);
    tw::RunL2h(ctx.ws, ctx.progress(), report);
    ctx.PrintReport(report);

    ctx.PrintCounts(ctx.ws.state.InCount, ctx.ws.state.ConvCount, report);
    return kExitOk;
}

}  // namespace

}  // namespace cli

TW_CLI_COMMAND("l2h", "[-o OUT] [--overwrite] [--encoding auto|cp932|utf-8] [--set KEY=VALUE ...] INPUT",
               "ADIF (Logger32, N1MM, ...) to a HAMLOG CSV file", cli::RunL2hCommand);
