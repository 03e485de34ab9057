// N1MM ADIF -> HAMLOG CSV + zLog ALL + zlo, and the files read back.
#include <gtest/gtest.h>

#include "app/error.h"
#include "app/messages.h"
#include "app/ordered_work.h"
#include "app/workspace.h"
#include "refdata/ref_tables.h"
#include "support/expect_error.h"
#include "support/test_support.h"
#include "zlog/n1mm_convert.h"
#include "zlog/zlo_format.h"
#include "zlog/zlog_input.h"

using twtest::S;

namespace {

// Converts N1MM ADIF text in a temporary workspace and checks the CSV, ALL and zlo files together
// with the exact report lines. Fixture fills in the settings; a test changes them first, then has
// a job built from them, then calls Run with a report that collects the warnings. The order
// matters because the job is made from the settings as they stand at that moment. Some tests
// compare whole files with stored ones, others read the zlo and ALL files back through the input
// readers, and a few call the scanning and formatting helpers directly.
struct Fixture {
    twtest::TempDir dir;
    // Members are built in the order they are declared, so dir must stay above ws, which takes its
    // path from it. The data files are copied later, in the constructor body, but still before Run
    // asks for the reference tables.
    tw::Workspace ws{dir.path()};
    Fixture() {
        twtest::CopyDataFiles(dir.path());
        auto& s = ws.settings;
        s.utc_jst_str = "only_JA_JST";
        s.zlog_all_jst = "No";
        s.set_STX = "100";
        s.del_power_flag = "delete";
        s.COMMENT_tenki = "No";
        s.TX_NR_tenki = "Yes";
        s.TX_NR_rmks = "Rmks2";
        s.OP_name_tenki = "No";
        s.TX_NR_001 = "No";
    }
    tw::N1mmJob Job(tw::RcvdSource src) {
        auto in = dir / "contest.adi";
        // The stored input is copied only when contest.adi is absent. A test can thus write its
        // own contest.adi first, and a second call does not fail on an existing target.
        if (!std::filesystem::exists(in))
            std::filesystem::copy_file(twtest::FixturePath("zlog/n1mm_contest.adi"), in);
        auto job = tw::MakeN1mmJob(ws.settings, in);
        job.rcvd = src;
        return job;
    }
    tw::N1mmResult Run(const tw::N1mmJob& job, tw::ConvReport& report) {
        tw::NoProgress p;
        return tw::ConvertN1mmAdif(job, tw::GetRefTables(ws), p, report);
    }
};

TEST(N1mm, ScanFindsContestStationAndSample) {
    tw::N1mmParseOptions o;
    o.deletePowerLetters = true;
    const auto s = tw::ScanN1mmAdif(twtest::FixturePath("zlog/n1mm_contest.adi"), o);
    // The scan counts every record, including the one without a call sign that the conversion
    // later drops.
    EXPECT_EQ(s.count, 5);
    EXPECT_EQ(s.headerContestName, "ALL JA Contest 2024");
    EXPECT_EQ(s.contestId, "ALL-JA");
    EXPECT_EQ(s.stationCall, "JA1ZLG");
    // Both a header name and a contest ID are present here, and the header name wins.
    EXPECT_EQ(s.ContestName(), "ALL JA Contest 2024");
    const std::vector<std::string> sample = {"ALL-JA", "001", "123", "1001", "", "", "", ""};
    EXPECT_EQ(s.sample, sample);
}

TEST(N1mm, ParseCarriesOnlyStationAndContest) {
    tw::N1mmParseOptions o{true, true};
    tw::N1mmQso q;
    // The length 7 of CALL takes in the leading blank, which must be trimmed from the value. The H
    // after 1001 is a power letter and is dropped under the options set above.
    tw::ParseN1mmRecord("<CALL:7> JA1ZZZ <STATION_CALLSIGN:6>JA1ZLG <CONTEST_ID:3>ACA <RST_SENT:3>599 "
                        "<CQZ:2>25 <ITUZ:2>45 <JCC:4>1002 <APP_N1MM_EXCHANGE1:5>1001H <EOR>",
                        o, q);
    EXPECT_EQ(q.adif.CALL, "JA1ZZZ");
    EXPECT_EQ(q.cqz, "25");
    EXPECT_EQ(q.ituz, "45");
    EXPECT_EQ(q.exchange1, "1001");
    EXPECT_EQ(q.code, "1001");      // the exchange came after the JCC
    EXPECT_EQ(q.adif.JCC, "1002");  // and never goes to JCC
    // The same q is used again on purpose. Station and contest survive from the first record,
    // while fields such as the report and the code must be emptied, or one QSO would leak into the
    // next.
    tw::ParseN1mmRecord("<CALL:5>W1AAA <EOR>", o, q);
    EXPECT_EQ(q.stationCall, "JA1ZLG");
    EXPECT_EQ(q.contestId, "ACA");
    EXPECT_EQ(q.adif.RST_SENT, "");
    EXPECT_EQ(q.code, "");
}

TEST(N1mm, CsvFrequencyAndSerial) {
    struct Case {
        const char* freq;
        // When true, 1.9, 3.5 and 3.8 keep one decimal and the other values lose theirs: 3.799
        // gives 3, with no rounding up to 3.8. When false, three decimals are written, padded (7.1
        // to 7.100) or cut without rounding (14.0255 to 14.025), but a value without a point stays
        // as it is.
        bool only;
        const char* want;
    } cases[] = {{"1.9125", true, "1.9"}, {"3.5215", true, "3.5"},  {"3.799", true, "3"},
                 {"14.0255", true, "14"}, {"433.800", true, "433"}, {"3.8", true, "3.8"},
                 {"7.1", false, "7.100"}, {"14.0255", false, "14.025"}, {"50", false, "50"}};
    for (const auto& c : cases) EXPECT_EQ(tw::N1mmCsvFreq(c.freq, c.only), c.want) << c.freq;
    // Three digits are a minimum width, not a limit: 1 is padded to 001, and 1000 keeps all four
    // digits.
    EXPECT_EQ(tw::SerialExchange(1), "001");
    EXPECT_EQ(tw::SerialExchange(999), "999");
    EXPECT_EQ(tw::SerialExchange(1000), "1000");
    EXPECT_EQ(tw::SerialExchange(10000), "10000");
}

TEST(N1mm, ConvertsToTheThreeFiles) {
    Fixture f;
    const auto job = f.Job(tw::RcvdSource::SRX);
    tw::ConvReport report(job.input);
    const auto r = f.Run(job, report);
    EXPECT_EQ(r.counts.input, 5);
    EXPECT_EQ(r.counts.converted, 4);
    EXPECT_EQ(r.zloRecords, 4);
    EXPECT_EQ(r.stationCall, "JA1ZLG");
    EXPECT_EQ(r.contestName, "ALL JA Contest 2024");
    EXPECT_EQ(twtest::ReadBytes(job.csvOut), twtest::ReadBytes(twtest::FixturePath("zlog/n1mm_contest.csv")));
    EXPECT_EQ(twtest::ReadBytes(job.allOut), twtest::ReadBytes(twtest::FixturePath("zlog/n1mm_contest.all")));
    // A QSO with date and time marked present and the call left empty yields the same problem text
    // that record 3 must give.
    tw::AdifQso noCall;
    noCall.has_date = noCall.has_time = true;
    // Only the first line stands for a lost QSO. The two warnings store a zero in the zlo and keep
    // the record, which is why four records are still counted there.
    const std::vector<std::string> want = {
        "contest.adi record 3: " + tw::AdifQsoProblem(noCall),
        "contest.adi record 4: warning: " + tw::msg::ZloPointsStoredZero(),
        "contest.adi record 5: warning: " + tw::msg::ZloTxStoredZero(),
    };
    EXPECT_EQ(report.Lines(), want);
}

TEST(N1mm, ZloAndAllReadBackTheSameQsos) {
    Fixture f;
    const auto job = f.Job(tw::RcvdSource::SRX);
    tw::ConvReport report(job.input);
    f.Run(job, report);
    // The zone comes from the zone word in the zlo itself and is handed on to the reader. The ALL
    // file is read with UTC given outright, matching zlog_all_jst being No in the fixture.
    const auto zone = tw::SelectZoneFromContest(job.zloOut);
    EXPECT_EQ(zone.zone, "UTC");
    EXPECT_TRUE(zone.byZoneWord);
    EXPECT_EQ(zone.contestName, "ALL JA Contest 2024");
    tw::NoProgress p;
    tw::ConvReport readReport;
    tw::ZloToIntermediate(job.zloOut, zone.zone, f.dir / "zlo_rows.csv", p, readReport);
    tw::ZLogAllToIntermediate(job.allOut, "UTC", f.dir / "all_rows.csv", p, readReport);
    // One stored file serves both comparisons, so the two formats must give identical rows.
    const std::string want = twtest::ReadBytes(twtest::FixturePath("zlog/n1mm_contest.rows.csv"));
    EXPECT_EQ(twtest::ReadBytes(f.dir / "zlo_rows.csv"), want);
    EXPECT_EQ(twtest::ReadBytes(f.dir / "all_rows.csv"), want);
    EXPECT_TRUE(readReport.empty());
}

TEST(N1mm, JstAllFileSerialNumbersAndExchangeToCode) {
    Fixture f;
    f.ws.settings.zlog_all_jst = "Yes";
    f.ws.settings.TX_NR_001 = "Yes";
    auto job = f.Job(tw::RcvdSource::APP_N1MM_EXCHANGE1);
    job.parse.exchangeToCode = true;
    tw::ConvReport report(job.input);
    f.Run(job, report);
    const auto lines = twtest::ReadBytes(job.allOut);
    EXPECT_EQ(lines.substr(0, lines.find("\r\n")), "zLog for Windows [ ALL JST ]  by Tarnwick.exe ver 5.29");
    // 15:30 UTC on 2013-12-31 is 00:30 JST on New Year's Day; the first QSO is 001.
    EXPECT_NE(lines.find("2014/01/01 00:30 JA1ZZZ       599 001     599 1001    "), std::string::npos);
    // Serial numbers count converted QSOs, not input records. The skipped third record uses none,
    // so the fifth record gets 004.
    EXPECT_NE(lines.find("2024/06/02 09:05 JA3BBB       59  004     59  9901    "), std::string::npos);
    const auto csv = twtest::ReadBytes(job.csvOut);
    // The league list names 1001; 9901 is not listed and is kept as it is.
    EXPECT_NE(csv.find(S(u8"\"JA1ZZZ\",\"14/01/01\",\"00:30J\",\"599\",\"599\",\"7.012\",\"CW\",\"1001\",\"\",\"   \",\"\",\"東京23区\"")),
              std::string::npos);
    EXPECT_NE(csv.find("\"JA3BBB\",\"24/06/02\",\"09:05J\",\"59\",\"59\",\"433.800\",\"FM\",\"9901\",\"\",\"   \",\"\",\"\""),
              std::string::npos);
    // The zlo header must say JST as well, because the times in its records are then local: the
    // first record reads 00:30 in 2014, not 15:30 in 2013.
    const auto h = tw::ReadZloContestName(job.zloOut);
    EXPECT_EQ(h.zoneWord, tw::kZloZoneJst);
    const std::string zlo = twtest::ReadBytes(job.zloOut);
    const auto first = tw::ReadZloRecord(zlo, h, 1, tw::ZloUsesNewModeList(zlo, h));
    ASSERT_TRUE(first.time.has_value());
    EXPECT_EQ(first.time->year, 2014);
    EXPECT_EQ(first.time->hour, 0);
    EXPECT_EQ(first.time->minute, 30);
    EXPECT_EQ(first.nrSent, "001");
    EXPECT_EQ(first.nrRcvd, "1001");
    // The header takes 256 bytes, so this is byte 88 of the first record. The cast keeps a byte
    // above 127 from reading as negative where char is signed.
    EXPECT_EQ(static_cast<unsigned char>(zlo[256 + 88]), 1);  // serial number
}

TEST(N1mm, SmallPiecesOnSeveralThreadsGiveTheFilesAndReportOfOne) {
    // The fixture's records many times over, some with a value whose length
    // covers "<EOR>", in pieces of 64 bytes: the QSO numbers of the serial
    // option run on across the pieces.
    const std::string fixture = twtest::ReadBytes(twtest::FixturePath("zlog/n1mm_contest.adi"));
    // The 5 is the length of the tag itself. The header goes in once, and only the records after
    // it are repeated.
    const std::size_t body = fixture.find("<EOH>") + 5;
    std::string text = fixture.substr(0, body);
    // The lengths run through 12, 13 and 14. At 12 the comment value is "x<EOR><CALL:", so the
    // false record end and the start of the false call tag lie inside the value. The record goes
    // on to its real end, and BAD must never become a call sign. A splitter that merely searched
    // for the end tag would cut here.
    for (int i = 0; i < 25; ++i)
        text += fixture.substr(body) + "<CALL:6>JA2XYZ <COMMENT:" + std::to_string(12 + i % 3) +
                ">x<EOR><CALL:3>BAD <QSO_DATE:8>20240601 <TIME_ON:6>123500 <EOR>\r\n";
    for (const char* serial : {"Yes", "No"}) {
        SCOPED_TRACE(serial);
        Fixture f;
        f.ws.settings.TX_NR_001 = serial;
        twtest::WriteBytes(f.dir / "contest.adi", text);
        const auto job = f.Job(tw::RcvdSource::SRX);
        auto run = [&](int threads, std::size_t pieceBytes) {
            // The work shape lives outside the job, so it is put back to 0, 0 after the run to
            // keep it from reaching other tests.
            tw::SetWorkShapeForTest(threads, pieceBytes);
            tw::ConvReport report(job.input);
            const tw::N1mmResult r = f.Run(job, report);
            tw::SetWorkShapeForTest(0, 0);
            std::vector<std::string> out = report.Lines();
            out.push_back(std::to_string(r.counts.input) + " " + std::to_string(r.counts.converted) + " " +
                          std::to_string(r.zloRecords));
            // Every run writes to the same three paths, so the contents must be taken here, before
            // the next run replaces them.
            for (const auto& file : {job.csvOut, job.allOut, job.zloOut}) out.push_back(twtest::ReadBytes(file));
            return out;
        };
        // The reference run uses one thread and pieces of 16 MiB; the run compared with it has
        // four threads and 64 bytes, less than many single records.
        const std::vector<std::string> one = run(1, std::size_t{1} << 24);
        EXPECT_EQ(run(4, 64), one);
        if (std::string_view(serial) == "Yes") {  // the QSO number goes on: 4 QSOs in each copy
            // The three files are the last entries, in the order CSV, ALL, zlo, so the second from
            // the end is the ALL text.
            EXPECT_NE(one[one.size() - 2].find("JA1ZZZ       599 101 "), std::string::npos);
        }
    }
}

TEST(N1mm, ZloOptionsAndBandlessQso) {
    Fixture f;
    f.ws.settings.COMMENT_tenki = "Yes";
    f.ws.settings.COMMENT_rmks = "Rmks1";
    f.ws.settings.OP_name_tenki = "Yes";
    const auto in = f.dir / "two.adi";
    twtest::WriteBytes(in,
                       "<EOH>\r\n"
                       "<CALL:6>JA1ZZZ <QSO_DATE:8>20240601 <TIME_ON:4>1234 <FREQ:7>7.01250 <MODE:2>CW "
                       "<RST_SENT:3>599 <RST_RCVD:3>599 <SRX:2>12 <COMMENT:3>TNX <OPERATOR:6>JA1OPR "
                       "<APP_N1MM_POINTS:1>3 <APP_N1MM_RADIO_NR:1>2 <EOR>\r\n"
                       "<CALL:6>JA2ZZZ <QSO_DATE:8>20240601 <TIME_ON:4>1240 <FREQ:7>24048.0 <MODE:2>CW "
                       "<RST_SENT:3>599 <RST_RCVD:3>599 <SRX:2>13 <APP_N1MM_POINTS:1>1 <APP_N1MM_RADIO_NR:1>2 <EOR>\r\n");
    // The input is not contest.adi, so the job is made without the fixture's helper and the source
    // of the received number has to be set here.
    auto job = tw::MakeN1mmJob(f.ws.settings, in);
    job.rcvd = tw::RcvdSource::SRX;
    tw::ConvReport report(in);
    const auto r = f.Run(job, report);
    EXPECT_EQ(r.counts.converted, 2);
    // The two counts differ because a QSO without a zlo band still counts as converted and is left
    // out of the zlo alone.
    EXPECT_EQ(r.zloRecords, 1);  // 24 GHz has no zlo band code
    // With three decimals 24048.0 becomes 24048.000, nine characters, which is over the limit of 7
    // and is reported before the missing band.
    const std::vector<std::string> want = {"two.adi record 2: warning: " + tw::msg::L2hFieldCut("Freq", 7),
                                           "two.adi record 2: warning: " + tw::msg::ZloNoBand()};
    EXPECT_EQ(report.Lines(), want);
    const std::string zlo = twtest::ReadBytes(job.zloOut);
    // 256 bytes of header and one record of 256.
    ASSERT_EQ(zlo.size(), 512u);
    const auto h = tw::ParseZloHeader(zlo);
    const auto v = tw::ReadZloRecord(zlo, h, 1, false);
    // The memo begins with the frequency in kHz, where 7.01250 MHz gives 7012, and the comment
    // text follows it.
    EXPECT_EQ(v.memo, "(7012) TNX");
    EXPECT_EQ(v.op, "JA1OPR");
    EXPECT_EQ(v.tx, 2);
    EXPECT_EQ(static_cast<unsigned char>(zlo[256 + 159]), 3);  // points
    const auto csv = twtest::ReadBytes(job.csvOut);
    EXPECT_NE(csv.find("\"JA1OPR\",\"Japan\",\"TNX\",\"TX#=2\""), std::string::npos) << csv;
}

TEST(N1mm, EveryCutOfTheZlogFieldsIsReported) {
    Fixture f;
    f.ws.settings.COMMENT_tenki = "Yes";
    f.ws.settings.COMMENT_rmks = "Rmks1";
    f.ws.settings.TX_NR_tenki = "No";
    const auto in = f.dir / "cuts.adi";
    const std::string comment(70, 'c');
    twtest::WriteBytes(in, "<EOH>\r\n<STATION_CALLSIGN:13>JA1ZLG/KH6/MM <CALL:13>JA1ABC/KH6/MM <QSO_DATE:8>20240601 "
                           "<TIME_ON:4>1234 <FREQ:5>7.012 <MODE:2>CW <RST_SENT:3>599 <RST_RCVD:3>599 "
                           "<SRX:10>1234567890 <COMMENT:70>" + comment + " <APP_N1MM_POINTS:1>1 <EOR>\r\n");
    auto job = tw::MakeN1mmJob(f.ws.settings, in);
    job.rcvd = tw::RcvdSource::SRX;
    tw::ConvReport report(in);
    f.Run(job, report);
    namespace msg = tw::msg;
    // The prefix of 7 characters and the 70 of the comment make 77, so the 64 bytes of the memo
    // keep 57 letters of the comment.
    const std::string memo = "(7012) " + comment;
    // The station line has no record number, since the station call belongs to the whole file. The
    // others follow the order CSV, ALL, zlo. The same received number is cut twice with different
    // limits, to 8 in the ALL file and to 9 in the zlo, and each cut gets its own line.
    const std::vector<std::string> want = {
        "cuts.adi: warning: " + msg::ZlogFieldCut("zlo", msg::ZlogFieldStation(), 12, "JA1ZLG/KH6/MM", "JA1ZLG/KH6/M"),
        "cuts.adi record 1: warning: " + msg::L2hFieldCut("Rmks1", 54),
        "cuts.adi record 1: warning: " + msg::ZlogFieldCut("ALL", msg::ZlogFieldNrRcvd(), 8, "1234567890", "12345678"),
        "cuts.adi record 1: warning: " + msg::ZlogFieldCut("zlo", msg::ZlogFieldCallsign(), 12, "JA1ABC/KH6/MM", "JA1ABC/KH6/M"),
        "cuts.adi record 1: warning: " + msg::ZlogFieldCut("zlo", msg::ZlogFieldNrRcvd(), 9, "1234567890", "123456789"),
        "cuts.adi record 1: warning: " + msg::ZlogFieldCut("zlo", msg::ZlogFieldMemo(), 64, memo, memo.substr(0, 64)),
    };
    EXPECT_EQ(report.Lines(), want);
    // The zlo holds what the reports say, each text zero-filled after its length.
    const std::string zlo = twtest::ReadBytes(job.zloOut);
    ASSERT_EQ(zlo.size(), 512u);
    const auto v = tw::ReadZloRecord(zlo, tw::ParseZloHeader(zlo), 1, true);
    EXPECT_EQ(v.call, "JA1ABC/KH6/M");
    EXPECT_EQ(v.memo, memo.substr(0, 64));
    EXPECT_EQ(zlo.substr(256 + 53 + 9, 22), std::string(22, '\0'));  // rest of the received number
    // The expected lines above are built with the same message functions as the report, so they
    // would follow any change of wording. This one spells the text out and pins it.
    EXPECT_EQ(msg::ZlogFieldCut("zlo", msg::ZlogFieldCallsign(), 12, "JA1ABC/KH6/MM", "JA1ABC/KH6/M"),
              S(u8"zlo の コールサイン を 12 バイトに切り詰めました: JA1ABC/KH6/MM → JA1ABC/KH6/M"));
}

TEST(N1mm, StopsWithoutATimeOption) {
    Fixture f;
    f.ws.settings.utc_jst_str = "";
    const auto job = f.Job(tw::RcvdSource::SRX);
    tw::ConvReport report;
    // The refusal has to come before any output is opened, which the two checks below confirm by
    // finding no CSV and no zlo.
    EXPECT_THROW_MSG(f.Run(job, report), tw::msg::N1mmChooseTimeOption());
    EXPECT_FALSE(std::filesystem::exists(job.csvOut));
    EXPECT_FALSE(std::filesystem::exists(job.zloOut));
}

}  // namespace
