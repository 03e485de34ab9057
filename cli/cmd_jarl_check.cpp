// jarl-check: whether the downloaded league lists carry dates other than the
// ones stored in Tarnwick.ini. Prints the text the window would show.
// Exit 0 when nothing changed, 3 when a list changed.
#include <ostream>

#include "app/ansi.h"
#include "app/messages.h"
#include "cli.h"
#include "commands/league.h"

namespace {

int RunJarlCheck(cli::Context& ctx) {
    ctx.args.Positionals();
    const tw::JarlCheckResult r = tw::RunLeagueCheck(ctx.ws);
    if (!r.changed()) {
        ctx.Say(tw::msg::JarlCheckNoChange());
        return cli::kExitOk;
    }
    ctx.Say(r.title);
    ctx.Say("");
    // The text ends in line ends of its own; print it as terminal lines.
    std::string text = tw::Replace(r.text, "\r\n", "\n");
    while (!text.empty() && text.back() == '\n') text.pop_back();
    for (const auto& line : tw::Split(text, "\n")) ctx.Say(line);
    return cli::kExitListChanged;
}

}  // namespace

TW_CLI_COMMAND("jarl-check", "", "check whether the downloaded league lists changed (exit 3 when they did)",
               RunJarlCheck);
