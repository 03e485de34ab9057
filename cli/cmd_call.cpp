// call: analyse callsigns with the reference tables and print one
// tab-separated line per callsign: the callsign, 1/0 for a Japanese base call,
// dx_key, home_call, portable_part, dx_mark, long_call, HAMLOG code, entity name.
// "-" reads further callsigns from standard input, one per line.
#include <iostream>
#include <string>

#include "app/codec.h"
#include "cli.h"
#include "refdata/callsign.h"

namespace {

void PrintCall(cli::Context& ctx, const tw::RefTables& ref, const std::string& callCp932, std::string& buf) {
    const tw::CallAnalysis a = tw::AnalyseCallsign(ref, callCp932);
    const tw::CodeName m = tw::LookupDxccMaster(ref, a.dx_key);
    buf.clear();
    for (const std::string* f : {&callCp932, &a.dx_key, &a.home_call, &a.portable_part, &a.dx_mark, &a.long_call,
                                 &m.code, &m.name}) {
        if (f == &a.dx_key) buf += tw::CheckJaStation(tw::BaseCallsign(callCp932)) ? "\t1" : "\t0";
        if (f != &callCp932) buf += '\t';
        buf += *f;
    }
    ctx.out << tw::Cp932ToUtf8(buf) << '\n';
}

int RunCall(cli::Context& ctx) {
    const auto items = ctx.args.Positionals();
    if (items.empty()) throw cli::UsageError{"call needs at least one callsign (or - for standard input)"};
    const tw::RefTables& ref = tw::GetRefTables(ctx.ws);
    std::string buf;
    for (const auto& item : items) {
        if (item == "-") {
            std::string line;
            while (std::getline(std::cin, line)) {
                if (!line.empty() && line.back() == '\r') line.pop_back();
                PrintCall(ctx, ref, tw::Utf8ToCp932(line), buf);
            }
        } else {
            PrintCall(ctx, ref, tw::Utf8ToCp932(item), buf);
        }
    }
    return cli::kExitOk;
}

}  // namespace

TW_CLI_COMMAND("call", "CALLSIGN... | -",
               "analyse callsigns: JA?, dx_key, home_call, portable_part, dx_mark, long_call, code, name (tab-separated)",
               RunCall);
