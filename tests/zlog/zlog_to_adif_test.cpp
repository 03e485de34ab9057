// zLog logs through the H->L and eQSL conversions: every zlo variant, ZLOX and
// zLog's own ALL export to the expected ADIF.
#include <gtest/gtest.h>

#include "commands/conversion.h"
#include "app/error.h"
#include "app/messages.h"
#include "app/workspace.h"
#include "support/expect_error.h"
#include "support/test_support.h"
#include "app/text_file.h"
#include "zlog/zlo_format.h"
#include "zlog/zlog_open.h"

namespace {

// Each test gets its own workspace in a temporary directory. The directory must be declared before
// ws, which is built from its path; members are destroyed in reverse order, so the directory also
// outlives the workspace.
struct Program {
    twtest::TempDir dir;
    tw::Workspace ws{dir.path()};
    Program() { twtest::CopyDataFiles(dir.path()); }
    // Conversions write their output beside the input, so fixtures are copied into the temporary
    // directory and converted there. The copy throws if the name already exists, so a fixture can
    // be copied only once per Program.
    std::filesystem::path Copy(const std::string& name) {
        std::filesystem::copy_file(twtest::FixturePath("zlog/" + name), dir / name);
        return dir / name;
    }
};

TEST(ZlogToAdif, EveryVariantConvertsHToL) {
    struct Case {
        const char* file;
        const char* zone;
        const char* golden;
    } cases[] = {
        {"zlog2x_old.zlo", "JST", "zlog2x_old.h2l.adi"}, {"zlog29_utc.zlo", "UTC", "zlog29_utc.h2l.adi"},
        {"zlog29_jst.zlo", "JST", "zlog29_jst.h2l.adi"}, {"zlog_ext.zlox", "UTC", "zlog_ext.h2l.adi"},
        {"zlog_export.all", "UTC", "zlog_export.h2l.adi"},
    };
    for (const auto& c : cases) {
        Program p;
        const auto in = p.Copy(c.file);
        // The opener follows the detected input type: ALL text and binary logs have separate ones.
        // Opening must come before converting, because it fills the workspace state that
        // RunAdifConversion works from.
        const tw::ZlogOpenResult o = tw::ZlogInputTypeOf(in) == "z_all" ? tw::OpenZLogAll(p.ws, in)
                                                                         : tw::OpenZLogZlo(p.ws, in);
        ASSERT_TRUE(o.accepted) << c.file;
        EXPECT_EQ(p.ws.state.ZlogZone, c.zone) << c.file;
        // The time mode is the same for JST and UTC logs; only ZlogZone differs between them.
        EXPECT_EQ(p.ws.state.TimeMode, "ALL_U");
        tw::NoProgress progress;
        tw::ConvReport report;
        tw::RunAdifConversion(p.ws, tw::AdifLayout::H2l, progress, report);
        EXPECT_EQ(twtest::ReadBytes(p.ws.state.OutPath), twtest::ReadBytes(twtest::FixturePath(std::string("zlog/") + c.golden)))
            << c.file;
        // only the output is left beside the input: the work file is gone
        std::size_t files = 0;
        // Finding the prefix at position 0 is a starts-with test. It catches a leftover work file
        // whatever follows zlog_rows in its name.
        for (const auto& e : std::filesystem::directory_iterator(p.dir.path()))
            if (e.path().filename().string().rfind("zlog_rows", 0) == 0) ++files;
        EXPECT_EQ(files, 0u) << c.file;
    }
}

// The rows pass through a text work file, where a carriage return or line feed inside a call could
// be taken for the end of a row. The plain third call shows that the records after such a call
// still line up.
TEST(ZlogToAdif, ALineEndInsideAZloTextKeepsTheQsoWhole) {
    Program p;
    const auto in = p.dir / "crlf.zlo";
    {
        // The inner block ends the output object's life before the log is opened for reading, and
        // Commit has to be called before that.
        tw::OutputFile out(in);
        tw::WriteZloHeader(out, "JA1ZLG", "ALL JA", 0);
        for (const char* call : {"JA1\rAB", "JA2\nCD", "JA3EFG"}) {
            tw::ZloQso q;
            q.time = {2024, 5, 3, 10, 12};
            q.call = call;
            q.band = 6;
            q.rstSent = q.rstRcvd = 599;
            q.mode = 0;
            tw::WriteZloRecord(out, q);
        }
        out.Commit();
    }
    ASSERT_TRUE(tw::OpenZLogZlo(p.ws, in).accepted);
    tw::NoProgress progress;
    tw::ConvReport report;
    const auto counts = tw::RunAdifConversion(p.ws, tw::AdifLayout::H2l, progress, report);
    // Had a line end split a row, the count would differ from 3 or the broken pieces would show up
    // in the report.
    EXPECT_EQ(counts.input, 3);
    EXPECT_EQ(counts.converted, 3);
    EXPECT_TRUE(report.empty());
    const std::string adif = twtest::ReadBytes(p.ws.state.OutPath);
    // The ADIF length counts the line end as one character: JA1, the carriage return and AB make
    // 6.
    EXPECT_NE(adif.find("<CALL:6>JA1\rAB"), std::string::npos);
    EXPECT_NE(adif.find("<CALL:6>JA2\nCD"), std::string::npos);
    EXPECT_NE(adif.find("<CALL:6>JA3EFG"), std::string::npos);
}

// The same opened state serves both layouts; only the AdifLayout argument changes from the H2l
// tests.
TEST(ZlogToAdif, Eqsl) {
    Program p;
    const auto in = p.Copy("zlog29_jst.zlo");
    ASSERT_TRUE(tw::OpenZLogZlo(p.ws, in).accepted);
    tw::NoProgress progress;
    tw::ConvReport report;
    const auto counts = tw::RunAdifConversion(p.ws, tw::AdifLayout::Eqsl, progress, report);
    EXPECT_EQ(counts.converted, 2);
    // The conversion also stores its count in the workspace, and the two must agree.
    EXPECT_EQ(p.ws.state.ConvCount, 2);
    EXPECT_EQ(twtest::ReadBytes(p.ws.state.OutPath), twtest::ReadBytes(twtest::FixturePath("zlog/zlog29_jst.eqsl.adi")));
}

TEST(ZlogOpen, RefusedFilesDoNotConvert) {
    Program p;
    twtest::WriteBytes(p.dir / "txt.all", "mon day time  callsign      sent   rcvd\r\n");
    // A file of the wrong format is an ordinary result here, not an exception: accepted is false,
    // and the label and message carry the reason.
    const auto o = tw::OpenZLogAll(p.ws, p.dir / "txt.all");
    EXPECT_FALSE(o.accepted);
    EXPECT_EQ(o.inFileLabel, tw::msg::ZLogAllWrongFormat());
    EXPECT_EQ(o.message, tw::msg::ZLogAllWrongFormatTxt());
    twtest::WriteBytes(p.dir / "log.all", "\"JA1ZZZ\",\"24/01/01\",\"10:00J\"\r\n");
    // The quoted CSV is refused with a message of its own, so the user learns which kind of file
    // was picked.
    EXPECT_EQ(tw::OpenZLogAll(p.ws, p.dir / "log.all").message, tw::msg::ZLogAllWrongFormatHamlog());
    tw::NoProgress progress;
    tw::ConvReport report;
    // A refused open leaves the workspace unable to convert: running anyway throws the
    // wrong-format message, and the next check makes sure no output file was created.
    EXPECT_THROW_MSG(tw::RunAdifConversion(p.ws, tw::AdifLayout::H2l, progress, report), tw::msg::ZLogAllWrongFormat());
    EXPECT_FALSE(std::filesystem::exists(p.dir / "log.adi"));

    twtest::WriteBytes(p.dir / "empty.all", "zLog for Windows \r\n");
    // A file with a valid header but no QSO throws instead of returning a refusal, unlike the
    // wrong formats above.
    EXPECT_THROW_MSG(tw::OpenZLogAll(p.ws, p.dir / "empty.all"), tw::msg::ZLogAllNoQso());
    // The 256-byte header leaves 44 of the 300 bytes, less than one 256-byte record, so the log
    // holds no QSO.
    twtest::WriteBytes(p.dir / "empty.zlo", std::string(300, '\0'));
    EXPECT_THROW_MSG(tw::OpenZLogZlo(p.ws, p.dir / "empty.zlo"), tw::msg::ZLogAllNoQso());
    // a ZLOX file is known by its mark whatever its name
    std::filesystem::copy_file(twtest::FixturePath("zlog/zlog_ext.zlox"), p.dir / "ZT_20230325_001000.bin");
    // The same workspace, after several refused and failed opens, must still take a good file; the
    // count and contest name come from this file.
    const auto z = tw::OpenZLogZlo(p.ws, p.dir / "ZT_20230325_001000.bin");
    EXPECT_TRUE(z.accepted);
    EXPECT_EQ(p.ws.state.InCount, 2);
    EXPECT_EQ(z.contestName, "CQ WPX Contest");
}

TEST(ZlogToAdif, BandOnlyFrequenciesGiveNoFreq) {
    // Without a memo frequency the band text is all there is: "10" and
    // "1200" lie below their ADIF bands and are left out; "(7000)" is 7.000.
    Program p;
    twtest::WriteBytes(p.dir / "band.all",
                       "zLog for Windows \r\n"
                       "2024/06/01 12:34 JA1AAA       599 1001H   599 1001H   -     -     10   CW   1\r\n"
                       "2024/06/01 12:35 JA1AAB       59  1001H   59  1001H   -     -     1200 FM   1\r\n"
                       "2024/06/01 12:36 JA1AAC       599 1001H   599 1001H   -     -     7    CW   1  (7000)\r\n");
    ASSERT_TRUE(tw::OpenZLogAll(p.ws, p.dir / "band.all").accepted);
    tw::NoProgress progress;
    tw::ConvReport report;
    tw::RunAdifConversion(p.ws, tw::AdifLayout::H2l, progress, report);
    const std::string out = twtest::ReadBytes(p.ws.state.OutPath);
    // BAND followed directly by RST_SENT proves that no FREQ field was written between them. The
    // 40M line below has FREQ in that place because its memo gave a figure.
    EXPECT_NE(out.find("<BAND:3>30M <RST_SENT:3>599"), std::string::npos) << out;
    EXPECT_NE(out.find("<BAND:4>23CM <RST_SENT:2>59"), std::string::npos) << out;
    EXPECT_NE(out.find("<BAND:3>40M <FREQ:5>7.000 "), std::string::npos) << out;
    // The two QSOs without a frequency share one summary entry that carries the number 2, not an
    // entry each. The notice repeats that number in a form code can test.
    ASSERT_EQ(report.entries().size(), 1u);
    EXPECT_EQ(report.entries()[0].reason, tw::msg::FreqBandOnlySummary(2));
    EXPECT_EQ(report.notices(), (std::vector<tw::Notice>{{tw::NoticeId::BandOnlyFrequencies, 2}}));
}

// Op_3=1 asks for JST. It decides the zone for the ALL export, whose header names none, but gives
// way to the zone word of a binary log.
TEST(ZlogToAdif, CliZoneOption) {
    Program p;
    const auto all = p.Copy("zlog_export.all");
    const auto r = twtest::RunCli({"--home", p.dir.path().string(), "h2l", "--set", "Op_3=1", all.string()});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("zLog zone : JST\n"), std::string::npos);
    // 12:34 JST is 03:34 UTC
    EXPECT_NE(twtest::ReadBytes(p.dir / "zlog_export.adi").find("<TIME_ON:4>0334"), std::string::npos);
    // a zone word is not overridden
    const auto zlo = p.Copy("zlog29_utc.zlo");
    const auto r2 = twtest::RunCli({"--home", p.dir.path().string(), "h2l", "--set", "Op_3=1", zlo.string()});
    ASSERT_EQ(r2.code, 0) << r2.err;
    EXPECT_NE(r2.out.find("zLog zone : UTC\n"), std::string::npos);
    // The expected file is the one used without the option, so the setting must have no effect on
    // this log's times.
    EXPECT_EQ(twtest::ReadBytes(p.dir / "zlog29_utc.adi"), twtest::ReadBytes(twtest::FixturePath("zlog/zlog29_utc.h2l.adi")));
}

TEST(ZlogToAdif, CliTypesAndExtensions) {
    Program p;
    const auto in = p.Copy("zlog29_utc.zlo");
    // No type is given, so the program has to recognise the log by itself and then print the
    // contest and zone it found.
    const auto r = twtest::RunCli({"--home", p.dir.path().string(), "h2l", in.string()});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("CONTEST : WW Digi DX Contest\n"), std::string::npos);
    EXPECT_NE(r.out.find("zLog zone : UTC\n"), std::string::npos);
    EXPECT_EQ(twtest::ReadBytes(p.dir / "zlog29_utc.adi"), twtest::ReadBytes(twtest::FixturePath("zlog/zlog29_utc.h2l.adi")));
    std::filesystem::copy_file(twtest::FixturePath("zlog/zlog_export.all"), p.dir / "export.txt");
    // The content is a good ALL export and the type is forced, so the name ending in .txt is the
    // sole reason for refusal.
    const auto r2 = twtest::RunCli({"--home", p.dir.path().string(), "eqsl", "--type", "z_all", (p.dir / "export.txt").string()});
    EXPECT_EQ(r2.code, 1);  // the ALL open wants a name ending in ALL
    // The message text is held in CP932 while the command line prints UTF-8, so it is converted
    // before the search.
    EXPECT_NE(r2.err.find(tw::Cp932ToUtf8(tw::msg::ZLogWrongExtension())), std::string::npos);
}

}  // namespace
