#include "cli.h"

#include <iostream>
#include <memory>

#include "app/codec.h"
#include "app/conv_report.h"
#include "app/error.h"
#include "app/messages.h"
#include "app/settings.h"
#include "app/startup.h"
#include "app/version.h"

namespace cli {

namespace {

std::vector<Command>& Registry() {
    static std::vector<Command> commands;
    return commands;
}

bool IsOptionLike(const std::string& a) { return a.size() > 1 && a[0] == '-'; }

class TerminalProgress final : public tw::Progress {
public:
    explicit TerminalProgress(std::ostream& err) : err_(err) {}
    ~TerminalProgress() override {
        if (shown_) err_ << "\r" << std::string(60, ' ') << "\r" << std::flush;
    }
    void setMaximum(std::int64_t max) override { max_ = max > 0 ? max : 1; }
    void setValue(std::int64_t v) override {
        const int pct = static_cast<int>(std::min<std::int64_t>(100, v * 100 / max_));
        if (pct == last_) return;
        last_ = pct;
        shown_ = true;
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
    out << "\nexit codes: 0 done, 1 failed, 2 usage\n";
}

}  // namespace

Registrar::Registrar(Command c) { Registry().push_back(std::move(c)); }
const std::vector<Command>& Commands() { return Registry(); }

std::optional<std::string> Args::TakeOption(std::string_view name) {
    for (std::size_t i = 0; i < args_.size(); ++i) {
        const std::string& a = args_[i];
        if (a == name) {
            if (i + 1 >= args_.size()) throw UsageError{std::string(name) + " needs a value"};
            std::string v = args_[i + 1];
            args_.erase(args_.begin() + static_cast<std::ptrdiff_t>(i), args_.begin() + static_cast<std::ptrdiff_t>(i + 2));
            return v;
        }
        if (a.size() > name.size() && a.compare(0, name.size(), name) == 0 && a[name.size()] == '=') {
            std::string v = a.substr(name.size() + 1);
            args_.erase(args_.begin() + static_cast<std::ptrdiff_t>(i));
            return v;
        }
    }
    return std::nullopt;
}

std::vector<std::string> Args::TakeAll(std::string_view name) {
    std::vector<std::string> values;
    while (auto v = TakeOption(name)) values.push_back(*v);
    return values;
}

bool Args::TakeFlag(std::string_view name) {
    for (std::size_t i = 0; i < args_.size(); ++i) {
        if (args_[i] == name) {
            args_.erase(args_.begin() + static_cast<std::ptrdiff_t>(i));
            return true;
        }
    }
    return false;
}

std::vector<std::string> Args::Positionals() const {
    for (const auto& a : args_)
        if (IsOptionLike(a) && a != "-") throw UsageError{"unknown option: " + a};
    return args_;
}

void Context::Say(std::string_view cp932) const { out << tw::Cp932ToUtf8(cp932) << "\n"; }
void Context::SayErr(std::string_view cp932) const { err << tw::Cp932ToUtf8(cp932) << "\n"; }

void Context::ApplySetOverrides() { ApplySetOverrides(args.TakeAll("--set")); }

void Context::ApplySetOverrides(const std::vector<std::string>& keyValues) {
    for (const auto& kv : keyValues) {
        const auto eq = kv.find('=');
        if (eq == std::string::npos) throw UsageError{"--set needs KEY=VALUE: " + kv};
        const tw::SettingKey* key = tw::FindSettingKey(kv.substr(0, eq));
        if (!key) throw UsageError{"unknown settings key: " + kv.substr(0, eq)};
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
                if (i + 1 >= args.size()) throw UsageError{"--home needs a folder"};
                home = tw::PathFromUtf8(args[++i]);
                continue;
            }
            if (a.rfind("--home=", 0) == 0) {
                home = tw::PathFromUtf8(a.substr(7));
                continue;
            }
            break;
        }
        if (i >= args.size()) {
            PrintHelp(err);
            return kExitUsage;
        }
        const std::string name = args[i];
        const Command* cmd = nullptr;
        for (const auto& c : Registry())
            if (name == c.name) cmd = &c;
        if (!cmd) throw UsageError{"unknown command: " + name};

        // The start-up sequence that applies without a window.
        tw::StartupOptions so;
        so.folder = home;
        tw::StartupResult st = tw::RunStartup(so);
        if (!st.ok()) {
            err << tw::Cp932ToUtf8(st.missingMessage) << "\n";
            return kExitFailed;
        }
        tw::Workspace ws(st.folder);
        ws.settings = st.settings;
        Context ctx(ws, Args({args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end()}), out, err, interactive);
        try {
            return cmd->run(ctx);
        } catch (const UsageError& u) {
            err << "tarnwick-cli " << cmd->name << ": " << u.text << "\nusage: tarnwick-cli " << cmd->name << " "
                << cmd->usage << "\n";
            return kExitUsage;
        }
    } catch (const UsageError& u) {
        err << "tarnwick-cli: " << u.text << "\n(see tarnwick-cli --help)\n";
        return kExitUsage;
    } catch (const tw::Error& e) {
        err << tw::Cp932ToUtf8(e.Describe()) << "\n";
        return kExitFailed;
    } catch (const std::exception& e) {
        err << "tarnwick-cli: " << e.what() << "\n";
        return kExitFailed;
    }
}

}  // namespace cli
