// call: analyse callsigns with the reference tables and print one
// tab-separated line per callsign: the callsign, 1/0 for a Japanese base call,
// dx_key, home_call, portable_part, dx_mark, long_call, HAMLOG code, entity name.
// "-" reads further callsigns from standard input, one per line.
#include <iostream>
#include <iterator>
#include <string>

#include "app/codec.h"
#include "app/messages.h"
#include "app/text_file.h"
#include "cli.h"
#include "refdata/callsign.h"

namespace {

// Output lines are collected in CP932 and converted and written in blocks
// (whole lines only), so a batch of many calls is not written line by line.
class LineOut {
public:
    explicit LineOut(std::ostream& out) : out_(out) {}
    ~LineOut() { Flush(); }
    std::string& buffer() { return buf_; }
    void EndLine() {
        buf_ += '\n';
        if (buf_.size() >= 1 << 16) Flush();
    }
    void Flush() {
        if (!buf_.empty()) out_ << tw::Cp932ToUtf8(buf_);
        buf_.clear();
    }

private:
    std::ostream& out_;
    std::string buf_;
};

void PrintCall(LineOut& out, const tw::RefTables& ref, const std::string& callCp932) {
    const tw::CallAnalysis a = tw::AnalyseCallsign(ref, callCp932);
    const tw::CodeName m = tw::LookupDxccMaster(ref, a.dx_key);
    std::string& buf = out.buffer();
    buf += callCp932;
    buf += tw::CheckJaStation(tw::BaseCallsign(callCp932)) ? "\t1" : "\t0";
    for (const std::string* f : {&a.dx_key, &a.home_call, &a.portable_part, &a.dx_mark, &a.long_call, &m.code, &m.name}) {
        buf += '\t';
        buf += *f;
    }
    out.EndLine();
}

int RunCall(cli::Context& ctx) {
    const auto items = ctx.args.Positionals();
    if (items.empty()) throw cli::UsageError{tw::msg::UsageCallNeedsCallsign()};
    const tw::RefTables& ref = tw::GetRefTables(ctx.ws);
    LineOut out(ctx.out);
    for (const auto& item : items) {
        if (item == "-") {
            const std::string input{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
            for (const auto& line : tw::SplitLines(input)) PrintCall(out, ref, tw::Utf8ToCp932(line));
        } else {
            PrintCall(out, ref, tw::Utf8ToCp932(item));
        }
    }
    return cli::kExitOk;
}

}  // namespace

TW_CLI_COMMAND("call", "CALLSIGN... | -",
               "analyse callsigns: JA?, dx_key, home_call, portable_part, dx_mark, long_call, code, name (tab-separated)",
               RunCall);
