// A HAMLOG CSV log converted H->L to ADIF and back L->H to HAMLOG CSV.
//
// What survives for every row: call, date and time (the moment), reports,
// frequency, mode, code, the QSL sent/received marks and the manager. What
// cannot survive, and why:
// - the zone letter of a Japanese station logged in UTC (or a foreign one in
//   JST): ADIF carries UTC only, and the way back chooses the zone by the
//   station ("JＡ局はＪST"); the moment itself is the same;
// - the QSL route letter "J" when no card was sent: ADIF has no field for
//   the route, only QSL_SENT (which brings "J" back) and QSL_VIA ("M");
// - name, QTH, grid and remarks other than the manager: the H->L options
//   decide which of them reach ADIF at all, and L->H builds its remarks from
//   ADIF fields (zones, IOTA, county, state), not from free text;
// - the frequency of a row with a band memo ("BAND=20m"): H->L then writes
//   the band only, and the way back gives the band table's frequency ("14");
// - the text "10G": ADIF writes the frequency in MHz, which comes back as
//   "10000" (the same frequency);
// - a four-digit year "2024/11/03" comes back as "24/11/03".
#include <gtest/gtest.h>

#include "adif_in/adif_open.h"
#include "adif_in/l2h_convert.h"
#include "commands/conversion.h"
#include "app/ansi.h"
#include "app/text_file.h"
#include "app/workspace.h"
#include "hamlog/hamlog_csv.h"
#include "hamlog/input_open.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

std::string Pad(std::string s, std::size_t n) {
    s.resize(std::max(n, s.size()), ' ');
    return s;
}

std::vector<tw::HamlogRecord> ReadRows(const fs::path& file) {
    std::vector<tw::HamlogRecord> rows;
    for (const auto& line : tw::SplitLines(twtest::ReadBytes(file))) {
        tw::HamlogRecord r;
        tw::ReadHamlogCsvRow(line, r);
        rows.push_back(r);
    }
    return rows;
}

// The QSL column as the marks and the manager route: sent, received, "M".
std::string Marks(const std::string& qsl) {
    const std::string q = Pad(qsl, 3);
    return std::string(q[1] != ' ' ? "S" : "-") + (q[2] != ' ' ? "R" : "-") + (q[0] == 'M' ? "M" : "-");
}

std::string Manager(const tw::HamlogRecord& r) {
    for (const std::string* rm : {&r.Rmks1, &r.Rmks2}) {
        const auto at = tw::InStrB(*rm, "@");
        if (at == 0) continue;
        std::string rest = tw::AnsiMidB(*rm, at + 1);
        return rest.substr(0, rest.find(' '));
    }
    return {};
}

TEST(RoundTrip, HamlogCsvThroughAdifAndBack) {
    twtest::TempDir dir;
    const fs::path home = dir / "home";
    twtest::CopyDataFiles(home);
    for (const auto& e : fs::directory_iterator(twtest::FixturePath("adif_in/home")))
        fs::copy_file(e.path(), home / e.path().filename(), fs::copy_options::overwrite_existing);
    // Foreign codes and DXCC numbers that map onto each other in both directions.
    const std::pair<const char*, const char*> codes[] = {{"609", "176"}, {"700", "291"}, {"750", "344"}, {"680", "110"}};
    std::vector<std::string> h2l = {" h2L_cty.mas", "code  |"}, l2h;
    for (const auto& [code, dxcc] : codes) {
        h2l.push_back("'" + Pad(code, 6) + Pad("", 12) + Pad(dxcc, 6));
        l2h.push_back(Pad(dxcc, 18) + Pad(code, 5) + " " + Pad("Entity " + std::string(dxcc), 26));
    }
    tw::WriteLinesAtomic(home / "h2l_cty.mas", h2l);
    tw::WriteLinesAtomic(home / "l2h_cty.mas", l2h);

    const fs::path log = dir / "log.csv";
    fs::copy_file(twtest::FixturePath("adif_out/log.csv"), log);
    // A remark that looks like ADIF tags stays one value on the way back.
    {
        std::string bytes = twtest::ReadBytes(log);
        bytes += "\"JA2EVL\",\"24/05/04\",\"10:12J\",\"59\",\"59\",\"7\",\"SSB\",\"2001\",\"\",\"J *\",\"\",\"\","
                 "\"<EOR><CALL:5>EVIL1<QSO_DATE:8>20240101<TIME_ON:4>0000<EOR>\",\"\",\"0\"\r\n";
        twtest::WriteBytes(log, bytes);
    }

    tw::Workspace ws(home);
    tw::NoProgress progress;
    ASSERT_TRUE(tw::OpenHamlogCsv(ws, log).accepted);
    ws.settings.Chk_1 = 1;  // remarks 1 into COMMENT
    tw::ConvReport toAdif;
    tw::RunAdifConversion(ws, tw::AdifLayout::H2l, progress, toAdif);
    const fs::path adi = ws.state.OutPath;
    ASSERT_NE(twtest::ReadBytes(adi).find("<EOR><CALL:5>EVIL1"), std::string::npos);

    tw::OpenAdif(ws, adi);
    ws.state.OutPath = dir / "back.csv";
    ws.settings.Op_1 = 3;  // "JＡ局はＪST"
    tw::ConvReport toHamlog;
    tw::RunL2h(ws, progress, toHamlog);

    const auto before = ReadRows(log);
    const auto after = ReadRows(dir / "back.csv");
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        const auto& a = before[i];
        const auto& b = after[i];
        EXPECT_EQ(b.Call, a.Call);
        std::string date = tw::NormalizeHamlogDate(a.Date), time = a.Time;
        if (a.Call == "JH1XYZ") {  // a Japanese station logged in UTC comes back in JST
            date = "24/09/10";
            time = "07:10J";
        }
        EXPECT_EQ(b.Date, date) << a.Call;
        EXPECT_EQ(b.Time, time) << a.Call;
        EXPECT_EQ(b.HisRST, a.HisRST) << a.Call;
        EXPECT_EQ(b.MyRST, a.MyRST) << a.Call;
        std::string freq = a.Freq;
        if (a.Call == "W1AW") freq = "14";         // band memo: the band only
        if (a.Call == "JA6ABC/6") freq = "10000";  // 10G in MHz
        EXPECT_EQ(b.Freq, freq) << a.Call;
        EXPECT_EQ(b.Mode, a.Mode) << a.Call;
        EXPECT_EQ(b.Code, a.Code) << a.Call;
        EXPECT_EQ(Marks(b.QSL), Marks(a.QSL)) << a.Call;
        EXPECT_EQ(Manager(b), Manager(a)) << a.Call;
    }
}

}  // namespace
