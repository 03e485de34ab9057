/*
 * Turns the three list texts and the optional Saitama text into the sorted master and its side
 * files. Each list is normalised into numbered lines, filtered and split into words, and becomes
 * pairs of number and place name; a line that lacks a needed part is reported by its number and
 * skipped. The city step fills the prefecture table from which the county step takes its names, so
 * it has to run first. BuildLeagueMasterTexts does this in memory, then merges, sorts and lays out
 * the master. BuildLeagueMaster wraps it with reading, publishing and the update of the stored
 * dates.
 */
#include "refdata/jarl_build.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <system_error>

#include "app/ansi.h"
#include "app/codec.h"
#include "app/error.h"
#include "app/messages.h"
#include "app/text_file.h"
#include "app/workspace.h"
#include "refdata/jarl_lists.h"
#include "refdata/jarl_text.h"

namespace tw {
namespace {

// Only the first 47 entries of the heading and prefecture tables are looked up.
constexpr std::size_t kLookupEntries = 47;
// Cap on the headings and prefectures kept; further ones are reported and skipped.
constexpr std::size_t kTableSize = 100;

struct Pair {
    std::string number, name;
};

// One entry of a list on its way to the master: number (with the appended
// space where the rule asks for it) and place name.
using Entries = std::vector<Pair>;

// Nothing is escaped: a quote inside a field is copied as it is. The test for the comma works for
// an empty first field too, because its two quotes already stand in `out`.
std::string Quoted(std::initializer_list<std::string_view> fields) {
    std::string out;
    for (auto f : fields) {
        if (!out.empty()) out += ',';
        out += '"';
        out += f;
        out += '"';
    }
    return out;
}

// The last line gets its CR LF as well; no lines give an empty text.
std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) {
        out += l;
        out += "\r\n";
    }
    return out;
}

std::vector<std::string> Texts(const std::vector<JarlLine>& lines) {
    std::vector<std::string> out;
    out.reserve(lines.size());
    for (const auto& l : lines) out.push_back(l.text);
    return out;
}

bool Has(std::string_view s, std::string_view what) { return InStr(s, what) > 0; }

// The first match wins when a number occurs twice. The pointer leads into `table`, so the table
// must not grow while it is in use; the callers look up after filling it and skip the entry on
// null.
const Pair* Lookup(const std::vector<Pair>& table, std::string_view key) {
    const std::size_t n = std::min(table.size(), kLookupEntries);
    for (std::size_t i = 0; i < n; ++i)
        if (table[i].number == key) return &table[i];
    return nullptr;
}

// Index of the first line holding the column header; throws when there is none.
std::size_t HeaderLine(const std::vector<JarlLine>& lines, const LeagueListInfo& list) {
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (Has(lines[i].text, list.header())) return i;
    throw Error(msg::JarlNoColumnHeader(list.downloadName, list.header()));
}

struct Stage {
    std::vector<std::string> lines;
    void Add(std::string l) { lines.push_back(std::move(l)); }
};

// --- ward list ---------------------------------------------------------------

Entries BuildWards(const std::string& text, JarlBuildOutput& out, ConvReport& report) {
    const auto& info = LeagueListOf(LeagueList::Ward);
    const std::vector<JarlLine> ku2 = NormaliseLines(text);
    const std::size_t header = HeaderLine(ku2, info);

    // Keeps what follows the first column header, without blank lines and repeats of the header.
    // Each line takes its number along for the reports.
    std::vector<JarlLine> ku3;
    for (std::size_t i = header + 1; i < ku2.size(); ++i)
        if (!Trim(ku2[i].text).empty() && !Has(ku2[i].text, info.header())) ku3.push_back(ku2[i]);

    // These stages feed the side files alone; the result is made from `headings`, `entries` and
    // `table`.
    Stage s00, s10, s01, s11, s20;
    std::vector<JarlLine> headings, entries;
    for (const auto& l : ku3) {
        // Wide spaces and tabs go, but ordinary spaces stay, since CollapseWords needs them to
        // find the words.
        std::string t = Replace(Replace(l.text, sjis(u8"　"), ""), "\t", "");
        // A bracket of either width makes the line a ward heading. This is tested before the note
        // mark, so a heading that carries the mark is still kept.
        if (Has(t, "(") || Has(t, sjis(u8"（"))) {
            t = Trim(Replace(t, sjis(u8"（"), "("));
            s00.Add(t);
            headings.push_back({t, l.no});
        } else if (!Has(t, sjis(u8"※"))) {
            t = Trim(t);
            if (t.empty()) continue;  // nothing but spaces and tabs
            s10.Add(t);
            entries.push_back({t, l.no});
        }
    }

    std::vector<Pair> table;
    for (const auto& h : headings) {
        // The opening bracket becomes a comma and the closing one goes: "X(0101)" turns into
        // "X,0101", which gives number 0101 and name X.
        std::string t = Replace(Replace(h.text, "(", ","), sjis(u8"（"), ",");
        t = Trim(Replace(Replace(t, ")", ""), sjis(u8"）"), ""));
        const auto parts = Split(t, ",");
        if (parts.size() < 2 || Trim(parts[1]).empty()) {
            report.Skip(h.no, msg::JarlHeadingWithoutNumber());
            continue;
        }
        // Checked after the number, so headings without one use up no place in the table.
        if (table.size() >= kTableSize) {
            report.Skip(h.no, msg::JarlTooManyHeadings());
            continue;
        }
        Pair p{Trim(parts[1]), Trim(parts[0])};
        s01.Add(Quoted({p.number, p.name}));
        table.push_back(std::move(p));
    }

    Entries result;
    for (const auto& e : entries) {
        const auto w = CollapseWords(e.text);
        // The number is the first word and the name the third; the second is not used, but has to
        // be there to keep the positions.
        if (w.size() < 3) {
            report.Skip(e.no, msg::JarlFewWords());
            continue;
        }
        // The first four characters of a ward's number are the number of its heading: "010103" is
        // looked up as "0101".
        const std::string key = Left(w[0], 4);
        const std::string name = w[2] + sjis(u8"区");
        // Added before the lookup, so this stage also shows entries whose heading is unknown; s20
        // lists just those that reach the result.
        s11.Add(Quoted({key, w[0], name}));
        const std::string number = w[0] + " ";
        const Pair* heading = Lookup(table, key);
        if (!heading) {
            report.Skip(e.no, msg::JarlUnknownKey(key));
            continue;
        }
        // The heading's name (the city) followed by the ward's name with "区".
        std::string place = number == "1001 " ? sjis(u8"東京23区") : heading->name + name;
        // Has to come before the next line, which moves `place` away.
        s20.Add(Quoted({number, place}));
        result.push_back({number, std::move(place)});
    }
    if (result.empty()) throw Error(msg::JarlNoEntries(info.downloadName));

    // The whole normalised list, including the lines above the column header; it is written under
    // two names, KU.txt_2 and KU.txt.
    const std::string ku2Text = Joined(Texts(ku2));
    out.files.push_back({"KU.txt_2", ku2Text});
    out.files.push_back({"KU.txt_3", Joined(Texts(ku3))});
    out.files.push_back({"KU.txt_3_00", Joined(s00.lines)});
    out.files.push_back({"KU.txt_3_01", Joined(s01.lines)});
    out.files.push_back({"KU.txt_3_10", Joined(s10.lines)});
    out.files.push_back({"KU.txt_3_11", Joined(s11.lines)});
    out.files.push_back({"KU.txt_3_20", Joined(s20.lines)});
    out.files.push_back({"KU.txt", ku2Text});
    return result;
}

// --- city list ----------------------------------------------------------------

Entries BuildCities(const std::string& text, std::vector<Pair>& prefectures, JarlBuildOutput& out,
                    ConvReport& report) {
    const auto& info = LeagueListOf(LeagueList::City);
    const std::vector<JarlLine> jcc1 = NormaliseLines(text);
    const std::size_t header = HeaderLine(jcc1, info);

    std::vector<JarlLine> jcc2;
    for (std::size_t i = header + 1; i < jcc1.size(); ++i) {
        const auto& t = jcc1[i].text;
        if (!Trim(t).empty() && !Has(t, info.header()) && !Has(t, sjis(u8"※JARL制定の市番号では")))
            jcc2.push_back(jcc1[i]);
    }

    const std::string& title = sjis(u8"ＪＣＣリスト");
    std::vector<JarlLine> prefLines, entries;
    for (const auto& l : jcc2) {
        // When several title lines carry a date the last one wins. With none, jccDate stays empty
        // and BuildLeagueMaster keeps the stored date.
        if (Has(l.text, title)) {
            if (auto d = ListDateOf(l.text)) out.jccDate = *d;
        }
        // Of the lines left after this filter, those starting with a space are city entries and
        // the others name prefectures.
        if (Trim(l.text).empty() || Has(l.text, "*") || Has(l.text, title) || Has(l.text, info.header())) continue;
        (Left(l.text, 1) == " " ? entries : prefLines).push_back(l);
    }

    std::int64_t k = 0;
    for (const auto& l : prefLines) {
        // Counts skipped lines too, so the number follows the line's position in the list and not
        // the size of the table.
        ++k;
        if (prefectures.size() >= kTableSize) {
            report.Skip(l.no, msg::JarlTooManyPrefectures());
            continue;
        }
        // Numbered by position: the k-th prefecture line is "0k" (last two digits).
        const std::string number = Right("0" + std::to_string(k), 2);
        // Takes the number's digits and then the spaces out of the line, so that "01 X" leaves the
        // name "X".
        prefectures.push_back({number, Replace(Trim(Replace(l.text, number, "")), " ", "")});
    }
    // Prefectures are numbered by position, so a missing line would shift the later ones and give
    // cities the wrong prefecture. Too few therefore stop the build, while surplus lines, which
    // Lookup does not reach, just give a warning.
    if (prefLines.size() < kLookupEntries) throw Error(msg::JarlTooFewPrefectures(static_cast<int>(prefLines.size())));
    if (prefLines.size() > kLookupEntries) report.Warn(0, msg::JarlManyPrefectures(static_cast<int>(prefLines.size())));

    Entries result;
    for (const auto& e : entries) {
        const auto w = CollapseWords(e.text);
        if (w.size() < 3) {
            report.Skip(e.no, msg::JarlFewWords());
            continue;
        }
        const std::string key = Left(w[0], 2);
        // Any number containing "1001" gets the ward suffix, the others the city suffix. For
        // "1001" itself the result is not used, because the fixed place name below replaces it;
        // "100101" keeps prefecture 10 and takes the ward suffix.
        const std::string name = w[2] + (Has(w[0], "1001") ? sjis(u8"区") : sjis(u8"市"));
        const std::string number = w[0] + " ";
        const Pair* pref = Lookup(prefectures, key);
        if (!pref) {
            report.Skip(e.no, msg::JarlUnknownKey(key));
            continue;
        }
        std::string place = number == "1001 " ? sjis(u8"東京23区") : pref->name + PrefectureSuffix(key) + name;
        result.push_back({number, std::move(place)});
    }
    if (result.empty()) throw Error(msg::JarlNoEntries(info.downloadName));

    // Holds the filtered lines below the column header, unlike JCG.txt, which gets the whole
    // normalised list.
    out.files.push_back({"JCC.txt", Joined(Texts(jcc2))});
    return result;
}

// --- county list ----------------------------------------------------------------

Entries BuildCounties(const std::string& text, const std::vector<Pair>& prefectures, JarlBuildOutput& out,
                      ConvReport& report) {
    const auto& info = LeagueListOf(LeagueList::County);
    const std::vector<JarlLine> jcg2 = NormaliseLines(text);
    const std::string& title = sjis(u8"ＪＣＧリスト");

    Entries result;
    // The county list is read from its first line, without looking for the column header, so a
    // title line above the header can supply the date.
    for (const auto& l : jcg2) {
        if (Has(l.text, title)) {
            if (auto d = ListDateOf(l.text)) out.jcgDate = *d;
        }
        if (Trim(l.text).empty() || Has(l.text, info.header()) || Has(l.text, title) || Has(l.text, "*")) continue;
        // An entry starts with a space and has something other than a space in its third column,
        // as in " 01001".
        if (Left(l.text, 1) != " " || Mid(l.text, 3, 1) == " ") continue;  // not an entry line

        const auto w = CollapseWords(l.text);
        if (w.size() < 3) {
            report.Skip(l.no, msg::JarlFewWords());
            continue;
        }
        std::string name = w[2];
        // The position counts from 1, so `open - 1` bytes stand before the bracket and
        // substr(open) starts behind it. For "AB(C)" it is 3: the county suffix goes between "AB"
        // and "(C)".
        const std::int32_t open = InStrB(name, "(");
        if (open > 0)
            name = name.substr(0, open - 1) + sjis(u8"郡(") + name.substr(open);
        else
            name += sjis(u8"郡");
        const std::string key = Left(w[0], 2);
        const Pair* pref = Lookup(prefectures, key);
        if (!pref) {
            report.Skip(l.no, msg::JarlUnknownKey(key));
            continue;
        }
        // The number goes in without the trailing space that wards and cities get.
        result.push_back({w[0], pref->name + PrefectureSuffix(key) + name});
    }
    if (result.empty()) throw Error(msg::JarlNoEntries(info.downloadName));

    out.files.push_back({"JCG.txt", Joined(Texts(jcg2))});
    return result;
}

// Number and code are separate because a Saitama line brings its own code; entries of the three
// lists use their number for both.
struct MasterEntry {
    std::string number, code, name;
    std::string sortKey;  // columns 2 to 6 of the merged line
};

// The key skips the opening quote and takes five characters: "0101 " stays whole, "010103 "
// becomes "01010". A shorter number lets its closing quote into the key. Three quoted fields make
// at least eight characters, so substr stays in range even when all are empty. The line must be
// built before the fields are moved.
void AddMerged(std::vector<MasterEntry>& all, std::string a, std::string b, std::string c) {
    const std::string line = Quoted({a, b, c});
    all.push_back({std::move(a), std::move(b), std::move(c), line.substr(1, 5)});
}

// A stage line of the lists, read back as the merge does: double quotes
// removed, split at ",".
void MergeListEntries(std::vector<MasterEntry>& all, const Entries& entries) {
    for (const auto& e : entries) {
        // Quoted puts a comma between its two fields, so f[1] exists. A comma inside a name ends
        // the name there.
        const auto f = Split(Replace(Quoted({e.number, e.name}), "\"", ""), ",");
        AddMerged(all, f[0], f[0], f[1]);
    }
}

// Unlike the three lists, this one may yield nothing without stopping the build. Blank lines pass
// silently, lines with fewer than three fields are reported counting from 1, and fields after the
// third are ignored.
void MergeSaitama(std::vector<MasterEntry>& all, const std::string& text, ConvReport& report) {
    const auto lines = SplitLines(text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (Trim(lines[i]).empty()) continue;
        const auto f = Split(Replace(lines[i], "\"", ""), ",");
        if (f.size() < 3) {
            report.Skip(static_cast<std::int64_t>(i + 1), msg::JarlFewFields());
            continue;
        }
        AddMerged(all, f[0], f[1], f[2]);
    }
}

// Cuts or fills to exactly `width` bytes. The subtraction is unsigned, so it relies on
// LeftBytesWhole returning no more than `width`; a shorter result is filled with spaces.
std::string PadBytes(std::string_view s, std::size_t width) {
    std::string out = LeftBytesWhole(s, width);
    out.append(width - out.size(), ' ');
    return out;
}

// The remainders keep each number within its digits, so the text fits the buffer; month 3 is
// written as "03".
std::string DateText(const LocalDateTime& d) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d", d.year % 10000, d.month % 100, d.day % 100);
    return buf;
}

// Removes what is left of the build's own stage files: "JCC.txt_" and
// "JCG.txt_" followed by one to four characters, "JCC_JCG.mas_" and one.
void RemoveStageFiles(const std::filesystem::path& folder) {
    std::error_code ec;
    // Paths are collected first and deleted after the loop, so the folder does not change while it
    // is being listed.
    std::vector<std::filesystem::path> doomed;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (!entry.is_regular_file(ec)) continue;
        const std::string name = UCase(PathToCp932(entry.path().filename()));
        // Compares with the upper-cased name, so the prefixes must be in capitals. "JCC.TXT_3"
        // matches, while "JCC.TXT" and a bare "JCC.TXT_" do not.
        auto tail = [&](std::string_view prefix, std::size_t lo, std::size_t hi) {
            if (name.size() < prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return false;
            const std::size_t n = static_cast<std::size_t>(Len(name.substr(prefix.size())));
            return n >= lo && n <= hi;
        };
        if (tail("JCC.TXT_", 1, 4) || tail("JCG.TXT_", 1, 4) || tail("JCC_JCG.MAS_", 1, 1))
            doomed.push_back(entry.path());
    }
    // The error code is not looked at: a file that cannot be deleted stays and the build still
    // counts as done.
    for (const auto& p : doomed) std::filesystem::remove(p, ec);
}

std::string ReadList(const std::filesystem::path& folder, const char* name) {
    const auto path = FindFileNoCase(folder, name);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) throw Error(msg::JarlListMissing(name));
    return ReadFileBytes(path);
}

}  // namespace

// Names are compared with case. The pointer holds until `files` changes; null means the build made
// no such file.
const std::string* JarlBuildOutput::File(std::string_view name) const {
    for (const auto& f : files)
        if (f.first == name) return &f.second;
    return nullptr;
}

// The count is right-aligned in five columns, so 64 becomes "   64"; a longer number widens the
// line.
std::string LeagueMasterTitle(std::int64_t entries, const LocalDateTime& date) {
    char count[24];
    std::snprintf(count, sizeof count, "%5lld", static_cast<long long>(entries));
    return sjis(u8" JCC_JCG.mas         <=ﾀｲﾄﾙ,         [ ") + count + "]  <<Edited by Kelwyn :" + DateText(date) +
           ">>";
}

const std::string& LeagueMasterHeader() {
    return sjis(u8"ｺｰﾙｻｲﾝ|__氏  名___|ｺｰﾄﾞ_|26___Ｑ  Ｔ  Ｈ____________|____備    考________________________________________");
}

// Each entry is 53 bytes: the leading quote mark, then 18, 6 and 28. Longer fields are cut.
std::string LeagueMasterEntry(std::string_view number, std::string_view code, std::string_view name) {
    return "'" + PadBytes(number, 18) + PadBytes(code, 6) + PadBytes(name, 28);
}

// Has to equal the first line of the shipped master byte for byte, so a change to the title layout
// also changes what IsSeedLeagueMaster recognises.
const std::string& SeedLeagueMasterTitle() {
    static const std::string title = LeagueMasterTitle(64, LocalDateTime{2026, 12, 18, 0, 0, 0});
    return title;
}

// Compares the title line and nothing else; a missing, unreadable or empty master gives false.
bool IsSeedLeagueMaster(const std::filesystem::path& folder) {
    const auto path = FindFileNoCase(folder, kLeagueMasterName);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    try {
        LineReader r(path);
        std::string first;
        return r.Next(first) && first == SeedLeagueMasterTitle();
    } catch (const Error&) {
        return false;
    }
}

JarlBuildOutput BuildLeagueMasterTexts(const JarlBuildInput& in, JarlBuildReport& report) {
    JarlBuildOutput out;
    std::vector<Pair> prefectures;
    // Worked in the order ward list, city list, county list.
    const Entries wards = BuildWards(in.wardList, out, report.ward);
    // Fills `prefectures`, or throws when there are fewer than 47 lines, so the county step below
    // never sees a partial table.
    const Entries cities = BuildCities(in.cityList, prefectures, out, report.city);
    const Entries counties = BuildCounties(in.countyList, prefectures, out, report.county);

    std::vector<MasterEntry> all;
    // The merge order decides ties in the sort. County "01010" and ward "010103 " share the key
    // "01010", and the county comes first because it was merged first.
    MergeListEntries(all, cities);
    MergeListEntries(all, counties);
    MergeListEntries(all, wards);
    if (in.haveSaitama)
        MergeSaitama(all, in.saitama, report.saitama);
    else
        report.saitama.Warn(0, msg::JarlSaitamaMissing());

    // Ascending by columns 2 to 6 of the merged line (the number behind the
    // opening quote); equal keys keep their merge order.
    std::stable_sort(all.begin(), all.end(),
                     [](const MasterEntry& a, const MasterEntry& b) { return a.sortKey < b.sortKey; });

    std::string master = LeagueMasterTitle(static_cast<std::int64_t>(all.size()), in.today) + "\r\n";
    master += LeagueMasterHeader() + "\r\n";
    for (const auto& e : all) master += LeagueMasterEntry(e.number, e.code, e.name) + "\r\n";
    // Added after the side files, which makes it the last one published.
    out.files.push_back({kLeagueMasterName, std::move(master)});
    out.entries = static_cast<std::int64_t>(all.size());
    return out;
}

JarlBuildResult BuildLeagueMaster(Workspace& ws, JarlBuildReport& report) {
    const auto& folder = ws.folder();
    JarlBuildInput in;
    // Reading and building come before any output is opened, so an error there leaves the disk
    // untouched.
    in.wardList = ReadList(folder, "KU_DL.txt");
    in.cityList = ReadList(folder, "JCC_DL.txt");
    in.countyList = ReadList(folder, "JCG_DL.txt");
    const auto saitama = FindFileNoCase(folder, kSaitamaName);
    std::error_code ec;
    in.haveSaitama = std::filesystem::is_regular_file(saitama, ec);
    if (in.haveSaitama) in.saitama = ReadFileBytes(saitama);
    in.today = ws.clock->Now();

    const JarlBuildOutput out = BuildLeagueMasterTexts(in, report);

    // Every file is complete in its temporary form before the first one
    // replaces its predecessor; the master comes last.
    std::vector<std::unique_ptr<OutputFile>> files;
    for (const auto& [name, text] : out.files) {
        files.push_back(std::make_unique<OutputFile>(FindFileNoCase(folder, name)));
        files.back()->Write(text);
    }
    for (auto& f : files) f->Prepare();  // the set is replaced all or none
    for (auto& f : files) f->Publish();
    RemoveStageFiles(folder);

    JarlBuildResult result;
    result.entries = out.entries;
    auto& s = ws.settings;
    // A list without a date keeps the stored one; the no-history text goes in when there is
    // neither.
    if (!out.jccDate.empty()) s.JCC_date = out.jccDate;
    if (!out.jcgDate.empty()) s.JCG_date = out.jcgDate;
    if (s.JCC_date.empty()) s.JCC_date = msg::JarlNoHistory();
    if (s.JCG_date.empty()) s.JCG_date = msg::JarlNoHistory();
    result.jccDate = s.JCC_date;
    result.jcgDate = s.JCG_date;
    // The new master is already in place here, so a failed save becomes a warning and a flag
    // instead of an error.
    result.settingsSaved = ws.SaveSettings();
    if (!result.settingsSaved) report.city.Warn(0, msg::JarlDatesNotSaved());
    return result;
}

}  // namespace tw
