// jarl-build: builds JCC_JCG.mas from the downloaded lists and SAITAMA.txt and
// stores the lists' dates (JCC_date, JCG_date) in Tarnwick.ini.
#include <ostream>

#include "app/codec.h"
#include "app/messages.h"
#include "cli.h"
#include "commands/league.h"

namespace {

int RunJarlBuild(cli::Context& ctx) {
    ctx.args.Positionals();
    tw::JarlBuildReport report;
    const tw::JarlBuildResult r = tw::RunLeagueBuild(ctx.ws, report);
    ctx.PrintReport(report.ward);
    ctx.PrintReport(report.city);
    ctx.PrintReport(report.county);
    ctx.PrintReport(report.saitama);
    ctx.Say(tw::msg::JarlBuildDone());
    ctx.Say(tw::msg::JarlMasterBuilt(r.entries));
    ctx.Say("JCC_date=" + r.jccDate);
    ctx.Say("JCG_date=" + r.jcgDate);
    return cli::kExitOk;
}

}  // namespace

TW_CLI_COMMAND("jarl-build", "", "build JCC_JCG.mas from the downloaded league lists", RunJarlBuild);
