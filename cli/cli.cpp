/*
 * Runs the command-line program from argument list to exit code. Run reads the program's own
 * options up to the command name, looks that name up in a registry filled during static
 * initialisation, runs the start-up sequence and hands the command a Context with the workspace,
 * the remaining arguments and the two streams. A command must take its options out of Args before
 * it asks for the positionals, because anything option-like still there is then refused. Failures
 * travel as exceptions to Run, which picks the message and the exit code. Catalogue text is CP932
 * and passes through TerminalText on its way out.
 */
#include "cli.h"

#include <algorithm>
#include <iostream>
#include <memory>
#include <new>

#include "app/codec.h"
#include "commands/failure.h"
#include "app/conv_report.h"
#include "app/error.h"
#include "app/messages.h"
#include "app/settings.h"
#include "app/startup.h"
#include "app/version.h"

namespace cli {

namespace {

// The vector is a local static because the registrars in other source files run during static
// initialisation in no fixed order; the first one to call this constructs it.
std::vector<Command>& Registry() {
    static std::vector<Command> commands;
    return commands;
}

// A lone "-" has size 1 and so is not option-like, which lets commands use it as an ordinary
// argument.
bool IsOptionLike(const std::string& a) { return a.size() > 1 && a[0] == '-'; }

// A name from the command line (UTF-8) inside a catalogue text (CP932).
std::string FromArg(std::string_view utf8) { return tw::Utf8ToCp932(utf8); }

class TerminalProgress final : public tw::Progress {
public:
    explicit TerminalProgress(std::ostream& err) : err_(err) {}
    ~TerminalProgress() override {
        // Blanks the line only if a bar was drawn. The widest bar, "[", 40 cells, "] 100%", is 47
        // columns, so 60 spaces cover it. A tw::Error leaving a command destroys the Context
        // first, so its message starts on a clear line.
        if (shown_) err_ << "\r" << std::string(60, ' ') << "\r" << std::flush;
    }
    // A maximum of at least 1 keeps the division in setValue defined for empty input.
    void setMaximum(std::int64_t max) override { max_ = max > 0 ? max : 1; }
    void setValue(std::int64_t v) override {
        const int pct = static_cast<int>(std::min<std::int64_t>(100, v * 100 / max_));
        // Redraws only when the whole percentage changes, so frequent calls cost little output;
        // last_ starts at -1 so that 0% is drawn too.
        if (pct == last_) return;
        last_ = pct;
        shown_ = true;
        // Scales to 40 cells, rounding down: 37% gives 1480 / 100 = 14 marks and 26 dots.
        const int bar = pct * 40 / 100;
        err_ << "\r[" << std::string(bar, '#') << std::string(40 - bar, '.') << "] " << pct << "%" << std::flush;
    }

private:
    std::ostream& err_;
    std::int64_t max_ = 1;
    int last_ = -1;
    bool shown_ = false;
};

void PrintHelp(std::ostream& out) {
    out << "tarnwick-cli " << tw::kVersion << " - HAMLOG / ADIF / zLog log converter\n\n"
        << "usage: tarnwick-cli [--home DIR] COMMAND [ARGS...]\n"
        << "       tarnwick-cli --help | --version\n\n"
        << "options:\n"
        << "  --home DIR   program folder (data files, Tarnwick.ini); default: TARNWICK_HOME,\n"
        << "               the executable's folder when it holds the data files, or the per-user folder\n\n"
        << "commands:\n";
    for (const auto& c : Registry()) {
        std::string head = std::string("  ") + c.name + " " + c.usage;
        out << head << "\n      " << c.summary << "\n";
    }
    out << "\nexit codes: 0 done, 1 failed, 2 usage, 3 league lists changed (jarl-check)\n";
}

}  // namespace

Registrar::Registrar(Command c) { Registry().push_back(std::move(c)); }
const std::vector<Command>& Commands() { return Registry(); }

// Computed afresh at each use, since every erase before "--" moves its index.
std::size_t Args::OptionsEnd() const {
    const auto it = std::find(args_.begin(), args_.end(), "--");
    return static_cast<std::size_t>(it - args_.begin());
}

// Takes the first occurrence only. With "-o a -o b" a single call returns "a", and the second "-o"
// stays behind for Positionals to refuse.
std::optional<std::string> Args::TakeOption(std::string_view name) {
    for (std::size_t i = 0; i < OptionsEnd(); ++i) {
        const std::string& a = args_[i];
        if (a == name) {
            // The value must also stand before "--", so "-o -- x" is a usage error. A value that
            // starts with a dash is accepted: "-o -x" yields "-x".
            if (i + 1 >= OptionsEnd()) throw UsageError{tw::msg::UsageNeedsValue(std::string(name))};
            std::string v = args_[i + 1];
            args_.erase(args_.begin() + static_cast<std::ptrdiff_t>(i), args_.begin() + static_cast<std::ptrdiff_t>(i + 2));
            return v;
        }
        // The character after the name must be "=", so "--settle=1" does not match "--set".
        // "--set=K=V" yields "K=V", and "--set=" yields an empty value, which differs from none.
        if (a.size() > name.size() && a.compare(0, name.size(), name) == 0 && a[name.size()] == '=') {
            std::string v = a.substr(name.size() + 1);
            args_.erase(args_.begin() + static_cast<std::ptrdiff_t>(i));
            return v;
        }
    }
    return std::nullopt;
}

// Ends because each successful TakeOption removes what it found.
std::vector<std::string> Args::TakeAll(std::string_view name) {
    std::vector<std::string> values;
    while (auto v = TakeOption(name)) values.push_back(*v);
    return values;
}

bool Args::TakeFlag(std::string_view name) {
    for (std::size_t i = 0; i < OptionsEnd(); ++i) {
        if (args_[i] == name) {
            args_.erase(args_.begin() + static_cast<std::ptrdiff_t>(i));
            return true;
        }
    }
    return false;
}

std::vector<std::string> Args::Positionals() const {
    const std::size_t end = OptionsEnd();
    std::vector<std::string> out;
    for (std::size_t i = 0; i < args_.size(); ++i) {
        // Drops only the first "--"; a later one is past the end of the options and is kept as a
        // positional.
        if (i == end) continue;
        if (i < end && IsOptionLike(args_[i]) && args_[i] != "-") throw UsageError{tw::msg::UsageUnknownOption(FromArg(args_[i]))};
        out.push_back(args_[i]);
    }
    return out;
}

void CheckSettingValue(const std::string& key, const std::string& value) {
    // The length 3 is needed to get NUL into the search set; without it the string would stop
    // before that character.
    if (value.find_first_of(std::string("\r\n\0", 3)) != std::string::npos)
        throw UsageError{tw::msg::UsageValueHasLineEnd(FromArg(key))};
}

std::string TerminalText(std::string_view cp932) {
    const std::string utf8 = tw::Cp932ToUtf8(cp932);
    std::string t;
    t.reserve(utf8.size());
    // A CR before LF is dropped and the LF copied on the next pass, while a lone CR becomes LF:
    // "a\r\nb\rc" gives "a\nb\nc".
    for (std::size_t k = 0; k < utf8.size(); ++k) {
        if (utf8[k] != '\r') {
            t.push_back(utf8[k]);
        } else if (k + 1 >= utf8.size() || utf8[k + 1] != '\n') {
            t.push_back('\n');
        }
    }
    return t;
}

void Context::Say(std::string_view cp932) const { out << TerminalText(cp932) << "\n"; }
void Context::SayErr(std::string_view cp932) const { err << TerminalText(cp932) << "\n"; }

void Context::RefuseExistingOutput(const std::filesystem::path& output, bool named) {
    if (named) return;
    std::error_code ec;
    // This overload of exists returns false when the lookup fails instead of throwing, so only a
    // path that was found is refused.
    if (std::filesystem::exists(output, ec)) throw tw::Error(tw::msg::OutputExistsRefused(tw::PathToCp932(output)));
}

void Context::ApplySetOverrides() { ApplySetOverrides(args.TakeAll("--set")); }

void Context::ApplySetOverrides(const std::vector<std::string>& keyValues) {
    for (const auto& kv : keyValues) {
        // Splits at the first "=", so the value may hold more of them: "K=a=b" sets K to "a=b".
        // Entries apply in order, and the last one for a key wins.
        const auto eq = kv.find('=');
        if (eq == std::string::npos) throw UsageError{tw::msg::UsageSetNeedsKeyValue(FromArg(kv))};
        const tw::SettingKey* key = tw::FindSettingKey(kv.substr(0, eq));
        if (!key) throw UsageError{tw::msg::UsageUnknownSettingsKey(FromArg(kv.substr(0, eq)))};
        CheckSettingValue(key->key, kv.substr(eq + 1));
        tw::SetSettingValueText(ws.settings, *key, tw::Utf8ToCp932(kv.substr(eq + 1)));
    }
}

void Context::PrintReport(const tw::ConvReport& report) const {
    // Standard error is unbuffered: the lines go out in blocks.
    report.WriteUtf8Lines([&](std::string_view block) { err << block; });
    err << std::flush;
}

void Context::PrintCounts(std::int64_t input, std::int64_t converted, const tw::ConvReport& report) const {
    namespace msg = tw::msg;
    Say(msg::InputCountPrefix() + std::to_string(input) + msg::CountSuffix());
    Say(msg::ConvCountPrefix() + std::to_string(converted) + msg::CountSuffix());
    if (report.skipped()) Say(msg::SkippedCountPrefix() + std::to_string(report.skipped()) + msg::CountSuffix());
    if (report.warnings()) Say(msg::WarningCountPrefix() + std::to_string(report.warnings()) + msg::CountSuffix());
}

// Made on first use and then kept, so repeated calls share one display; the reference lives as
// long as the Context.
tw::Progress& Context::progress() {
    if (!progress_) {
        if (interactive)
            progress_ = std::make_unique<TerminalProgress>(err);
        else
            progress_ = std::make_unique<tw::NoProgress>();
    }
    return *progress_;
}

int Run(const std::vector<std::string>& argv, std::ostream& out, std::ostream& err, bool interactive) {
    std::vector<std::string> args = argv;
    std::optional<std::filesystem::path> home;
    std::size_t i = 0;
    try {
        // Stops at the first word that is not a program option, leaving i on the command name.
        // Help and version return here, before start-up, so they need no program folder. A
        // repeated --home replaces the earlier one.
        for (; i < args.size(); ++i) {
            const std::string& a = args[i];
            if (a == "--help" || a == "-h") {
                PrintHelp(out);
                return kExitOk;
            }
            if (a == "--version") {
                out << tw::kVersion << "\n";
                return kExitOk;
            }
            if (a == "--home") {
                if (i + 1 >= args.size()) throw UsageError{tw::msg::UsageNeedsValue("--home")};
                home = tw::PathFromUtf8(args[++i]);
                continue;
            }
            if (a.rfind("--home=", 0) == 0) {
                home = tw::PathFromUtf8(a.substr(7));
                continue;
            }
            break;
        }
        // A missing command is a usage error, so the help goes to the error stream, unlike with
        // --help.
        if (i >= args.size()) {
            PrintHelp(err);
            return kExitUsage;
        }
        const std::string name = args[i];
        const Command* cmd = nullptr;
        // The loop does not stop at a match, so of two commands with one name the later registered
        // would run.
        for (const auto& c : Registry())
            if (name == c.name) cmd = &c;
        if (!cmd) throw UsageError{tw::msg::UsageUnknownCommand(FromArg(name))};

        // The start-up sequence that applies without a window.
        tw::StartupOptions so;
        so.folder = home;
        tw::StartupResult st = tw::RunStartup(so);
        if (!st.ok()) {
            err << TerminalText(st.missingMessage) << "\n";
            return kExitFailed;
        }
        tw::Workspace ws(st.folder);
        ws.settings = st.settings;
        // Keeps the values from start-up apart, since commands change ws.settings during the run.
        ws.settingsAsRead = st.settings;
        // Passes on only what follows the command name: for "--home D n1mm a.adi" i is 2 and the
        // command gets "a.adi".
        Context ctx(ws, Args({args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end()}), out, err, interactive);
        // The inner handlers sit here because they need cmd for the usage line and ws for the
        // input path; other exceptions pass to the outer handlers.
        try {
            return cmd->run(ctx);
        } catch (const UsageError& u) {
            err << "tarnwick-cli " << cmd->name << ": " << TerminalText(u.text) << "\nusage: tarnwick-cli "
                << cmd->name << " " << cmd->usage << "\n";
            return kExitUsage;
        } catch (const std::bad_alloc& e) {
            // Say which file was being worked on, not the library's words.
            err << TerminalText(tw::FailureText(e, ws.state.InPath)) << "\n";
            return kExitFailed;
        }
    } catch (const UsageError& u) {
        err << "tarnwick-cli: " << TerminalText(u.text) << "\n" << TerminalText(tw::msg::UsageSeeHelp()) << "\n";
        return kExitUsage;
    } catch (const tw::Error& e) {
        err << TerminalText(e.Describe()) << "\n";
        return kExitFailed;
    } catch (const std::exception& e) {
        err << "tarnwick-cli: " << e.what() << "\n";
        return kExitFailed;
    }
}

}  // namespace cli
