// tarnwick-cli: every conversion and tool without a window.
//
//   tarnwick-cli [--home DIR] COMMAND [ARGS...]
//
// Exit codes: 0 done, 1 failed (message on standard error), 2 usage.
// A command is one file here that registers itself with TW_CLI_COMMAND.
#pragma once

#include <functional>
#include <memory>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/progress.h"
#include "app/workspace.h"

namespace tw {
class ConvReport;
}

namespace cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitListChanged = 3;  // jarl-check: a league list changed

// The command line of one command, after the program's own options. A "--"
// ends the options: everything after it is positional.
class Args {
public:
    explicit Args(std::vector<std::string> args) : args_(std::move(args)) {}
    // Removes "NAME VALUE" or "NAME=VALUE"; the value, or none when absent.
    // Throws UsageError when NAME is last without a value.
    std::optional<std::string> TakeOption(std::string_view name);
    // Removes every occurrence of an option and returns their values in order.
    std::vector<std::string> TakeAll(std::string_view name);
    // Removes a flag; true when it was there.
    bool TakeFlag(std::string_view name);
    // What remains; throws UsageError for anything that still looks like an option.
    std::vector<std::string> Positionals() const;

private:
    std::size_t OptionsEnd() const;  // index of "--", or the size
    std::vector<std::string> args_;
};

struct UsageError {
    std::string text;  // CP932, from the message catalogue
};

// CP932 text for the terminal: UTF-8, every line ended by "\n" (CR LF and CR
// of the catalogue's texts become "\n"; a Windows console stream in text
// mode turns it back into CR LF).
std::string TerminalText(std::string_view cp932);

// Refuses a settings value that holds CR, LF or NUL (it could add lines to
// Tarnwick.ini). Throws UsageError.
void CheckSettingValue(const std::string& key, const std::string& value);

struct Context {
    Context(tw::Workspace& w, Args a, std::ostream& o, std::ostream& e, bool inter)
        : ws(w), args(std::move(a)), out(o), err(e), interactive(inter) {}

    tw::Workspace& ws;
    Args args;
    std::ostream& out;
    std::ostream& err;
    bool interactive = false;  // standard error is a terminal: show a progress bar

    // Prints CP932 text as UTF-8 with a line end.
    void Say(std::string_view cp932) const;
    void SayErr(std::string_view cp932) const;
    // Applies "--set KEY=VALUE" overrides to the workspace's settings for this
    // run only (nothing is saved). Throws UsageError for an unknown key.
    void ApplySetOverrides();
    // The same for "KEY=VALUE" texts taken from the command line earlier (the
    // conversions take them first and apply them after the open step).
    void ApplySetOverrides(const std::vector<std::string>& keyValues);
    // "入力数: N 件", "変換数: N 件", and the skipped and warning counts when not zero.
    void PrintCounts(std::int64_t input, std::int64_t converted, const tw::ConvReport& report) const;
    // Prints each entry of a conversion report on standard error.
    void PrintReport(const tw::ConvReport& report) const;
    // A progress display for long work (a bar on a terminal, nothing otherwise).
    tw::Progress& progress();
    // Refuses to replace an existing output the user did not name: a path
    // derived from the input can land on a file of the user's (L->H of
    // log.adi on the log.csv that was exported earlier). `named` is true when
    // -o gave the path or --overwrite was given. Throws tw::Error naming the file.
    void RefuseExistingOutput(const std::filesystem::path& output, bool named);

private:
    std::unique_ptr<tw::Progress> progress_;
};

struct Command {
    const char* name;
    const char* usage;    // arguments, e.g. "[-o OUT] INPUT"
    const char* summary;  // one line, UTF-8
    std::function<int(Context&)> run;
};

// Registers a command at start-up (one object per command file).
struct Registrar {
    explicit Registrar(Command c);
};
const std::vector<Command>& Commands();

// Runs the program in-process: args without the program name.
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool interactive = false);

}  // namespace cli

#define TW_CLI_CONCAT2(a, b) a##b
#define TW_CLI_CONCAT(a, b) TW_CLI_CONCAT2(a, b)
#define TW_CLI_COMMAND(...) static const ::cli::Registrar TW_CLI_CONCAT(tw_cli_registrar_, __LINE__){::cli::Command{__VA_ARGS__}}
