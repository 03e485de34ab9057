// n1mm: an N1MM ADIF contest log to BASE.csv (HAMLOG), BASE.all and BASE.zlo
// (zLog), as the "ADIF to zLog ALL" window converts it. The window's options
// come from the settings keys of that window and --set.
#include <ostream>

#include "app/codec.h"
#include "app/conv_report.h"
#include "app/error.h"
#include "app/messages.h"
#include "app/platform.h"
#include "cli.h"
#include "commands/n1mm.h"

namespace {

// Checks the whole command line first, then fixes the settings, then the job, and converts last,
// so a usage error leaves no output behind.
int RunN1mm(cli::Context& ctx) {
    const auto base = ctx.args.TakeOption("-o");
    const auto rcvd = ctx.args.TakeOption("--rcvd");
    const bool overwrite = ctx.args.TakeFlag("--overwrite");
    const auto sets = ctx.args.TakeAll("--set");
    const auto pos = ctx.args.Positionals();
    if (pos.size() != 1) throw cli::UsageError{tw::msg::UsageOneInput()};
    // --rcvd has no default: the caller must say which ADIF field holds the received number.
    if (!rcvd) throw cli::UsageError{tw::msg::UsageRcvdNeeded()};
    tw::RcvdSource source;
    if (!tw::ParseRcvdSource(*rcvd, source))
        throw cli::UsageError{
            tw::msg::UsageMustBeOneOf("--rcvd", "STX, SRX, APP_N1MM_EXCHANGE1, CQZ, ITUZ, STATE, COMMENT")};

    // Must come before SelectRcvdSource and N1mmJobFor, which both work from these settings; a
    // later override would miss the job.
    ctx.ApplySetOverrides(sets);

    const std::filesystem::path input = tw::PathFromUtf8(pos[0]);
    // The option button's rule: APP_N1MM_EXCHANGE1 becomes the HAMLOG Code,
    // without its power letters.
    tw::N1mmChoices choices;
    tw::SelectRcvdSource(ctx.ws.settings, choices, source);
    // An empty base path stands for a missing -o; the output names then come from the input
    // without its extension.
    const tw::N1mmJob job =
        tw::N1mmJobFor(ctx.ws.settings, input, choices, base ? tw::PathFromUtf8(*base) : std::filesystem::path());
    tw::RequireN1mmTimeOption(job);
    // Checks all three outputs before RunN1mm starts, so an existing BASE.all also stops the CSV
    // and zlo files from being written. One -o counts as naming all three.
    for (const auto& output : {job.csvOut, job.allOut, job.zloOut})
        ctx.RefuseExistingOutput(output, base.has_value() || overwrite);

    tw::ConvReport report(input);
    const tw::N1mmResult r = tw::RunN1mm(ctx.ws, job, ctx.progress(), report);
    ctx.PrintReport(report);

    namespace msg = tw::msg;
    ctx.Say("STATION_CALLSIGN : " + r.stationCall);
    ctx.Say("CONTEST_ID : " + r.contestName);
    // Written out here instead of through PrintCounts because the zlo count goes between the
    // converted and the skipped lines. The report itself went to standard error, this summary to
    // standard output.
    ctx.Say(msg::InputCountPrefix() + std::to_string(r.counts.input) + msg::CountSuffix());
    ctx.Say(msg::ConvCountPrefix() + std::to_string(r.counts.converted) + msg::CountSuffix());
    ctx.Say("zlo: " + std::to_string(r.zloRecords) + msg::CountSuffix());
    if (report.skipped()) ctx.Say(msg::SkippedCountPrefix() + std::to_string(report.skipped()) + msg::CountSuffix());
    if (report.warnings()) ctx.Say(msg::WarningCountPrefix() + std::to_string(report.warnings()) + msg::CountSuffix());
    ctx.Say(tw::PathToCp932(job.csvOut));
    ctx.Say(tw::PathToCp932(job.allOut));
    ctx.Say(tw::PathToCp932(job.zloOut));
    return cli::kExitOk;
}

}  // namespace

TW_CLI_COMMAND("n1mm",
               "--rcvd STX|SRX|APP_N1MM_EXCHANGE1|CQZ|ITUZ|STATE|COMMENT [-o BASE] [--overwrite] [--set KEY=VALUE ...] "
               "INPUT.adi",
               "N1MM ADIF to BASE.csv (HAMLOG), BASE.all and BASE.zlo (zLog); BASE is the input without its "
               "extension. The zlo file uses the mode list of zLog 2.8.5 and later (FT4 5, FT8 6, Other 7). "
               "Options from the settings keys of the ADIF to zLog window (utc_jst_str must be set)",
               RunN1mm);
