// jarl-download: fetches the league's city, county and ward lists into the
// program folder (JCC_DL.txt, JCG_DL.txt, KU_DL.txt).
#include <ostream>

#include "app/conv_report.h"
#include "cli.h"
#include "commands/league.h"

namespace {

int RunJarlDownload(cli::Context& ctx) {
    const auto url = ctx.args.TakeOption("--url");
    // For tests against a server on this machine: plain http to 127.0.0.1,
    // [::1] or localhost only. Every other address must be https.
    const bool loopback = ctx.args.TakeFlag("--allow-loopback-http");
    ctx.args.Positionals();
    ctx.ApplySetOverrides();
    tw::ConvReport report;
    const tw::JarlDownloadResult r = tw::RunLeagueDownload(ctx.ws, report, {url.value_or(""), loopback});
    ctx.PrintReport(report);
    ctx.Say(r.Label());
    return r.ok() ? cli::kExitOk : cli::kExitFailed;
}

}  // namespace

TW_CLI_COMMAND("jarl-download", "[--url BASE] [--allow-loopback-http (tests only)] [--set KEY=VALUE]",
               "download the league's JCC, JCG and ward lists (server: setting jarl_url)", RunJarlDownload);
