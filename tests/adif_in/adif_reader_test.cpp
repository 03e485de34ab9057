/*
 * Tests the ADIF reader at two levels. The record tests parse a literal text and compare the
 * fields and derived values; the file tests write bytes to a temporary directory and check how
 * they are cut into records, decoded and counted. Most tests go through two helpers, one that
 * parses a text with the shipped tables and one that reads a whole file into record texts. Parsed
 * values can be views of the record text, so that text has to stay alive and unchanged while they
 * are compared.
 */
#include "adif_in/adif_reader.h"

#include <gtest/gtest.h>

#include "app/conv_report.h"
#include "app/error.h"
#include "app/messages.h"
#include "support/test_support.h"
#include "tables/conversion_tables.h"

namespace {

using tw::AdifQso;
using twtest::S;

// Loaded once, on first use, and shared by the tests as a constant. A test that needs other rows
// changes a copy.
const tw::ConversionTables& ShippedTables() {
    static const tw::ConversionTables t = [] {
        tw::ConversionTables x;
        x.band = tw::LoadBandTable(twtest::DataPath("band_tbl.ini"));
        x.mode = tw::LoadModeTable(twtest::DataPath("mode_tbl.ini"));
        return x;
    }();
    return t;
}

// Starts from a new AdifQso, so one call cannot leave values for the next. The result may view
// `text`: keep the text until the last comparison.
AdifQso Parse(std::string_view text, const tw::ConversionTables& t = ShippedTables()) {
    AdifQso q;
    tw::ParseAdifRecord(text, t, q);
    return q;
}

// Returns the record texts in file order, each copied out of the string that Next fills again.
// Without an encoding argument the reader detects it.
std::vector<std::string> ReadAll(const std::filesystem::path& f, tw::AdifEncoding e = tw::AdifEncoding::Auto) {
    tw::AdifRecordReader r(f, e);
    std::vector<std::string> out;
    std::string text;
    while (r.Next(text)) out.push_back(text);
    return out;
}

TEST(AdifRecord, ValuesAreTakenByTheirWrittenLength) {
    // Text after a value's length is skipped up to the next tag; a length
    // that runs into the next tag stops at its "<".
    const AdifQso q = Parse("<CALL:3>JA1XXX <QSO_DATE:8:D>20160510<time_on:4>0100 <name:5> Taro <QTH:40>Tokyo<EOR>");
    // The length 3 cuts "JA1XXX" to "JA1", and the skipped "XXX" does not turn up elsewhere. The
    // tags also show that a type letter after the length and lower-case names are accepted.
    EXPECT_EQ(q.CALL, "JA1");
    EXPECT_EQ(q.QSO_DATE, "20160510");
    EXPECT_EQ(q.qso_date_slash, "2016/05/10");
    EXPECT_EQ(q.time_hhmm, "0100");
    EXPECT_EQ(q.time_colon, "01:00");
    // The five counted bytes are " Taro"; the blank in front is trimmed. QTH claims 40 bytes where
    // ten are left, so it ends at the "<" of <EOR>.
    EXPECT_EQ(q.NAME, "Taro");
    EXPECT_EQ(q.QTH, "Tokyo");
    EXPECT_EQ(tw::AdifQsoProblem(q), "");
}

TEST(AdifRecord, ALengthCoveredTagIsPartOfTheValue) {
    // The value holds complete tags and two <EOR> marks. Were they read as tags, CALL would become
    // EVIL1 and the date 20200101.
    const std::string evil = "x<EOR><CALL:5>EVIL1<QSO_DATE:8>20200101<TIME_ON:4>0000<EOR>";
    const std::string record = "<CALL:6>JA1XXX<COMMENT:" + std::to_string(evil.size()) + ">" + evil +
                               "<QSO_DATE:8>20160510<TIME_ON:4>0100<EOR>";
    const AdifQso q = Parse(record);  // q views the record text
    EXPECT_EQ(q.CALL, "JA1XXX");
    EXPECT_EQ(q.COMMENT, evil);
    EXPECT_EQ(q.QSO_DATE, "20160510");

    // The same in files, across lines and in both encodings: two records, not three.
    twtest::TempDir dir;
    // The line end goes in after the first six bytes, "x<EOR>", so a covered <EOR> stands at the
    // end of a line. The written length grows by 2 for the CR LF.
    const std::string text = "<EOH>\r\n<CALL:6>JA1XXX <COMMENT:" + std::to_string(evil.size() + 2) + ">" +
                             evil.substr(0, 6) + "\r\n" + evil.substr(6) + " <QSO_DATE:8>20160510 <EOR>\r\n" +
                             "<CALL:5>JA2YY <EOR>\r\n";
    twtest::WriteBytes(dir / "evil.adi", text);
    for (auto e : {tw::AdifEncoding::Cp932, tw::AdifEncoding::Utf8}) {
        const auto records = ReadAll(dir / "evil.adi", e);
        // An ASSERT, because the lines below index both records.
        ASSERT_EQ(records.size(), 2u);
        EXPECT_EQ(Parse(records[0]).COMMENT, evil);  // the line end inside the value is dropped
        EXPECT_EQ(Parse(records[1]).CALL, "JA2YY");
        EXPECT_EQ(tw::CountAdifRecords(dir / "evil.adi", e), 2);
    }
}

TEST(AdifRecord, LengthsCountedInCharactersAreReadByCharactersAndReported) {
    twtest::TempDir dir;
    // 東京 is 6 bytes in UTF-8; written with 2 (characters). 佐藤 has its true byte length.
    twtest::WriteBytes(dir / "chars.adi",
                       "<QTH:2>\xE6\x9D\xB1\xE4\xBA\xAC <NAME:6>\xE4\xBD\x90\xE8\x97\xA4 <CALL:5>JA1AA <EOR>\r\n"
                       "<QTH:6>\xE6\x9D\xB1\xE4\xBA\xAC <CALL:5>JA1BB <EOR>\r\n");
    tw::ConvReport report(dir / "chars.adi");
    tw::AdifRecordReader r(dir / "chars.adi", tw::AdifEncoding::Utf8);
    // The report is attached before the first Next, as the entries are made while records are
    // read.
    r.setReport(&report);
    std::string text;
    ASSERT_TRUE(r.Next(text));
    AdifQso q = Parse(text);
    // q views text, so its checks come before the next r.Next(text) overwrites it.
    EXPECT_EQ(q.QTH, twtest::S(u8"東京"));
    // NAME in the same record has a true byte length and also reads right, so one value counted in
    // characters does not change how the others are read.
    EXPECT_EQ(q.NAME, twtest::S(u8"佐藤"));
    EXPECT_EQ(q.CALL, "JA1AA");
    ASSERT_TRUE(r.Next(text));
    EXPECT_EQ(Parse(text).QTH, twtest::S(u8"東京"));
    EXPECT_FALSE(r.Next(text));
    ASSERT_EQ(report.entries().size(), 1u);  // once, for the first record only
    EXPECT_EQ(report.entries()[0].record, 1);
    EXPECT_EQ(report.entries()[0].reason, tw::msg::AdifLengthInCharacters());
}

TEST(AdifRecord, FieldNamesMatchExactlySoMyAndLotwFieldsStayOut) {
    const AdifQso q = Parse(
        "<STATE:2>CA<MY_STATE:2>TX<CNTY:5>CA,LA<MY_CNTY:3>XYZ<IOTA:6>NA-001<MY_IOTA:6>AS-007"
        "<DXCC:3>291<MY_DXCC:3>339<CALL:5>W1XXX<EQ_CALL:6>JA1ZZZ"
        "<LOTW_QSL_SENT:1>Y<EQSL_QSL_RCVD:1>Y<MY_NAME:4>Jiro<MY_GRIDSQUARE:6>PM95UQ<EOR>");
    // Each MY_ twin has a different value and comes later in the text, so a loose name match would
    // show as "TX" or "AS-007".
    EXPECT_EQ(q.STATE, "CA");
    EXPECT_EQ(q.CNTY, "CNTY:CA,LA");
    EXPECT_EQ(q.IOTA, "NA-001");
    EXPECT_EQ(q.DXCC, "291");
    EXPECT_EQ(q.CALL, "W1XXX");
    // The LOTW_ and EQSL_ fields hold "Y", yet route and marks stay empty: these come from the
    // plain QSL fields.
    EXPECT_EQ(q.qsl_route, "");
    EXPECT_EQ(q.qsl_sent_mark, "");
    EXPECT_EQ(q.qsl_rcvd_mark, "");
    EXPECT_EQ(q.NAME, "");
    EXPECT_EQ(q.GRIDSQUARE, "");
}

TEST(AdifRecord, QslMarksAndManager) {
    struct Case {
        const char* text;
        const char* route;
        const char* sent;
        const char* rcvd;
        const char* via;
    };
    // A mark has three states: "*" for "Y", a blank for a field with another value, and empty for
    // a field that is absent. The route "J" comes from a sent "Y" or from a manager, as the fourth
    // row shows with no QSL_SENT.
    const Case cases[] = {
        {"<QSL_SENT:1>Y", "J", "*", "", ""},
        {"<QSL_SENT:1>y", "", " ", "", ""},  // only upper-case Y counts
        {"<QSL_SENT:1>N<QSL_RCVD:1>Y", "", " ", "*", ""},
        {"<QSL_VIA:6>JA1ZZZ <QSL_RCVD:1>Y", "J", "", "*", "@JA1ZZZ"},
        {"<QSL_VIA:0><QSL_RCVD:1>N", "", "", " ", ""},  // an empty manager is no manager
    };
    for (const auto& c : cases) {
        const AdifQso q = Parse(c.text);
        EXPECT_EQ(q.qsl_route, c.route) << c.text;
        EXPECT_EQ(q.qsl_sent_mark, c.sent) << c.text;
        EXPECT_EQ(q.qsl_rcvd_mark, c.rcvd) << c.text;
        EXPECT_EQ(q.QSL_VIA, c.via) << c.text;
    }
}

TEST(AdifRecord, BandAndFrequencyDerivations) {
    struct Case {
        const char* text;
        const char* freq;
        const char* band;
    };
    // A missing band is looked up from the frequency and a missing frequency from the band; a
    // frequency outside the bands, such as 4.1, leaves the band empty. Where a record has both,
    // neither is corrected: 14.200 with 40M keeps both.
    const Case cases[] = {
        {"<FREQ:8>14.07400", "14.0740", "20M"},
        {"<BAND:3>20m", "14", "20m"},
        {"<FREQ:5>7.025", "7.025", "40M"},
        {"<FREQ:3>10G", "10G", "3CM"},
        {"<FREQ:5>3.500", "3.500", "80M"},
        {"<FREQ:3>4.1", "4.1", ""},
        {"<FREQ:5>0.136", "0.136", "2190M"},  // ADIF band edges beyond the HAMLOG ranges
        {"<FREQ:5>5.357", "5.357", "60M"},
        {"<FREQ:5>903.1", "903.1", "33CM"},
        {"<FREQ:5>10368", "10368", "3CM"},
        {"<BAND:4>33CM", "902", "33CM"},
        {"<BAND:3>1mm", "241", "1mm"},
        {"<BAND:4>3CM", "10G", "3CM"},       // the band table's frequency replaces the map's
        {"<BAND:3>20M<FREQ:6>14.200", "14.200", "20M"},  // a record keeps its own values
        {"<FREQ:6>14.200<BAND:3>40M", "14.200", "40M"},
    };
    for (const auto& c : cases) {
        const AdifQso q = Parse(c.text);
        EXPECT_EQ(q.FREQ, c.freq) << c.text;
        EXPECT_EQ(q.BAND, c.band) << c.text;
    }
}

TEST(AdifRecord, BandMemoFollowsTheBandWhateverTheTagOrder) {
    tw::ConversionTables t = ShippedTables();
    // Changes a copy of the tables, row 13 at index 12. The text "X" comes back as the memo
    // "Band=X" and the "1" as the place.
    t.band[12] = {"13", "2M", "144", "X", "1"};
    // Band alone, band first and frequency first: the memo must not depend on which tag is read
    // last.
    for (const char* text : {"<BAND:2>2m", "<BAND:2>2m<FREQ:7>144.100", "<FREQ:7>144.100<BAND:2>2m"}) {
        const AdifQso q = Parse(text, t);
        EXPECT_TRUE(q.band_row) << text;
        EXPECT_EQ(q.band_memo, "Band=X") << text;
        EXPECT_EQ(q.band_place, "1") << text;
    }
    EXPECT_FALSE(Parse("<FREQ:7>144.100", t).band_row);  // a frequency alone gives no memo
}

TEST(AdifRecord, ModesAreTrimmedSubmodesTakenAndLongModesMapped) {
    struct Case {
        const char* text;
        const char* mode;
    };
    // Modes come out in at most three letters, so RTTY gives "RTY" and MFSK gives "MFS". A submode
    // replaces the mode for FT4 and JS8, in either tag order, but PSK31 and USB leave PSK and SSB
    // as they are.
    const Case cases[] = {
        {"<MODE:4>SSB <CALL:5>W1XXX", "SSB"},
        {"<MODE:2>CW", "CW"},
        {"<MODE:4>RTTY", "RTY"},
        {"<MODE:4>MFSK<SUBMODE:3>FT4", "FT4"},
        {"<MODE:3>PSK<SUBMODE:5>PSK31", "PSK"},
        {"<MODE:3>SSB<SUBMODE:3>USB", "SSB"},
        {"<MODE:4>MFSK", "MFS"},
        {"<SUBMODE:3>JS8<MODE:4>MFSK", "JS8"},
    };
    for (const auto& c : cases) EXPECT_EQ(Parse(c.text).MODE, c.mode) << c.text;
}

TEST(AdifRecord, PrefixedFormsAndExchange) {
    const AdifQso q = Parse("<CQZ:2>25<ITUZ:2>45<CNTY:0><APP_N1MM_EXCHANGE1:5>1001M<TIME_ON:6>013059<EOR>");
    EXPECT_EQ(q.CQZ, "CQZ:25");
    EXPECT_EQ(q.ITUZ, "ITUZ:45");
    // An empty county gets no prefix; a bare "CNTY:" would look like a value.
    EXPECT_EQ(q.CNTY, "");
    // The exchange fills two fields, its own and JCC.
    EXPECT_EQ(q.JCC, "1001M");
    EXPECT_EQ(q.APP_N1MM_EXCHANGE1, "1001M");
    // Seconds are cut off and not rounded: 013059 gives 01:30, not 01:31.
    EXPECT_EQ(q.time_colon, "01:30");
    // A time is taken only with the length it is written with.
    EXPECT_FALSE(Parse("<TIME_ON:5>01000").has_time);
}

TEST(AdifRecord, JapaneseValuesWithAsciiLookingTrailBytes) {
    // ソ (83 5C) and 表 (95 5C) hide "\"; the ideographic space hides "@".
    const std::string text = S(u8"<NAME:8>ソニー表<QTH:12>東京都　港区<COMMENT:4>ダメ<EOR>");
    // The lengths count CP932 bytes, two for each of these characters: 8 for the four of the name,
    // 12 for the six of the QTH.
    const AdifQso q = Parse(text);
    EXPECT_EQ(q.NAME, S(u8"ソニー表"));
    EXPECT_EQ(q.QTH, S(u8"東京都　港区"));
    EXPECT_EQ(q.COMMENT, S(u8"ダメ"));
}

TEST(AdifRecord, Problems) {
    struct Case {
        const char* text;
        std::string problem;
    };
    // The first three rows each leave out one required field. 20230229 and 20240229 differ only in
    // the leap year, so the day is checked against the calendar. The last row is complete and
    // gives the empty text that stands for no problem.
    const Case cases[] = {
        {"<QSO_DATE:8>20240101<TIME_ON:4>0000", tw::msg::AdifNoCall()},
        {"<CALL:5>W1XXX<TIME_ON:4>0000", tw::msg::AdifNoDate()},
        {"<CALL:5>W1XXX<QSO_DATE:8>20240101", tw::msg::AdifNoTime()},
        {"<CALL:5>W1XXX<QSO_DATE:8>20241301<TIME_ON:4>0000", tw::msg::AdifBadDate("20241301")},
        {"<CALL:5>W1XXX<QSO_DATE:8>20230229<TIME_ON:4>0000", tw::msg::AdifBadDate("20230229")},
        {"<CALL:5>W1XXX<QSO_DATE:8>20240229<TIME_ON:4>2561", tw::msg::AdifBadTime("2561")},
        {"<CALL:5>W1XXX<QSO_DATE:8>20240229<TIME_ON:4>2359", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(tw::AdifQsoProblem(Parse(c.text)), c.problem) << c.text;
}

TEST(AdifFile, RecordsSpanLinesAndShareLinesAndTheHeaderIsOptional) {
    twtest::TempDir dir;
    const std::string body =
        "<CALL:5>W1AAA<QSO_DATE:8>20240101<TIME_ON:4>0000<EOR><CALL:5>W1BBB<QSO_DATE:8>20240101"
        "<TIME_ON:4>0001<eor>\r\n<CALL:5>W1CCC\r\n<QSO_DATE:8>20240101\r\n\r\n\r\n\r\n\r\n<TIME_ON:4>0002\r\n"
        "<EOR>\r\n";
    // The header carries a tag of its own and 25 more lines, none of which may end up in the first
    // record.
    std::string header = "Generated by hand\r\n<ADIF_VER:5>3.1.4\r\n";
    for (int i = 0; i < 25; ++i) header += "comment line\r\n";
    header += "<EOH>\r\n";
    twtest::WriteBytes(dir / "with.adi", header + body);
    // A lone 1A byte after the last record must not count as a fourth one.
    twtest::WriteBytes(dir / "without.adi", body + "\x1A");
    for (const char* name : {"with.adi", "without.adi"}) {
        const auto recs = ReadAll(dir / name);
        ASSERT_EQ(recs.size(), 3u) << name;
        EXPECT_EQ(Parse(recs[0]).CALL, "W1AAA");
        EXPECT_EQ(Parse(recs[1]).CALL, "W1BBB");
        // The third record is spread over several lines with blank ones between; its text comes
        // back joined, without any line end.
        EXPECT_EQ(recs[2], "<CALL:5>W1CCC<QSO_DATE:8>20240101<TIME_ON:4>0002<EOR>");
        EXPECT_EQ(tw::CountAdifRecords(dir / name), 3);
    }
}

TEST(AdifFile, NothingCarriesOverFromTheRecordBefore) {
    twtest::TempDir dir;
    twtest::WriteBytes(dir / "a.adi", "<EOH><CALL:5>W1AAA<RST_SENT:3>599<COMMENT:2>hi<QSO_DATE:8>20240101"
                                      "<TIME_ON:4>0000<EOR><RST_RCVD:3>579<EOR>");
    const auto recs = ReadAll(dir / "a.adi");
    ASSERT_EQ(recs.size(), 2u);
    // Parse starts from an empty AdifQso, so a value from W1AAA could get here only through the
    // record text the reader returned.
    const AdifQso q = Parse(recs[1]);
    EXPECT_EQ(q.CALL, "");
    EXPECT_EQ(q.RST_SENT, "");
    EXPECT_EQ(q.COMMENT, "");
    EXPECT_EQ(q.qso_date_slash, "");
    EXPECT_EQ(tw::AdifQsoProblem(q), tw::msg::AdifNoCall());
}

TEST(AdifFile, EncodingIsDetectedOrChosen) {
    twtest::TempDir dir;
    const std::string utf8 = "<EOH><CALL:6>JA1XXX<NAME:6>山田<QTH:3>Ⅻ<EOR>";  // Ⅻ is not in CP932
    twtest::WriteBytes(dir / "u.adi", utf8);
    twtest::WriteBytes(dir / "bom.adi", "\xEF\xBB\xBF<CALL:5>W1XXX<EOR>");
    twtest::WriteBytes(dir / "s.adi", S(u8"<EOH><CALL:6>JA1XXX<NAME:4>山田<EOR>"));
    twtest::WriteBytes(dir / "ascii.adi", "<CALL:5>W1XXX<EOR>");
    EXPECT_EQ(tw::DetectAdifEncoding(dir / "u.adi"), tw::AdifEncoding::Utf8);
    EXPECT_EQ(tw::DetectAdifEncoding(dir / "bom.adi"), tw::AdifEncoding::Utf8);
    EXPECT_EQ(tw::DetectAdifEncoding(dir / "s.adi"), tw::AdifEncoding::Cp932);
    // Plain ASCII reads the same in both encodings; the detection settles on CP932.
    EXPECT_EQ(tw::DetectAdifEncoding(dir / "ascii.adi"), tw::AdifEncoding::Cp932);

    tw::AdifRecordReader r(dir / "u.adi");
    std::string text;
    ASSERT_TRUE(r.Next(text));
    EXPECT_EQ(Parse(text).NAME, S(u8"山田"));
    // The character that CP932 lacks becomes "?", and lastUnmappable() counts it for the record
    // just read.
    EXPECT_EQ(Parse(text).QTH, "?");
    EXPECT_EQ(r.lastUnmappable(), 1u);

    // The byte order mark is not part of the first record's text.
    EXPECT_EQ(ReadAll(dir / "bom.adi")[0], "<CALL:5>W1XXX<EOR>");
    // The temporary vector lives until the end of the whole comparison, so the parsed view is
    // still good here.
    EXPECT_EQ(Parse(ReadAll(dir / "s.adi")[0]).NAME, S(u8"山田"));
    // Forced CP932: the UTF-8 bytes are taken as they are.
    EXPECT_EQ(Parse(ReadAll(dir / "u.adi", tw::AdifEncoding::Cp932)[0]).NAME, "山田");
}

TEST(AdifFile, LargeUtf8FileIsDetectedAcrossReadBlocks) {
    // Files are read in blocks of 1 MiB: put the end of the first block in
    // the middle of a Japanese character after a run of them. A sequence cut
    // by a block's end must not make the file look like CP932.
    twtest::TempDir dir;
    const std::string head = "<CALL:6>JA1XXX<NAME:12>";
    const std::string rec = head + "山田太郎<QSO_DATE:8>20240101<TIME_ON:4>0000<EOR>\r\n";
    const std::size_t block = 1u << 20;
    std::string text = "<EOH>";
    // The blanks put the name's first byte at block - 7. Two whole characters of three bytes and
    // the first byte of the third fit before the block end, so text[block] is that character's
    // second byte.
    text += std::string(block - 7 - head.size() - text.size(), ' ');  // 7 name bytes before the block end
    for (int i = 0; i < 100; ++i) text += rec;
    ASSERT_EQ(static_cast<unsigned char>(text[block]) & 0xC0, 0x80);  // a continuation byte
    twtest::WriteBytes(dir / "big.adi", text);
    EXPECT_EQ(tw::DetectAdifEncoding(dir / "big.adi"), tw::AdifEncoding::Utf8);
    tw::AdifRecordReader r(dir / "big.adi");
    std::string t;
    ASSERT_TRUE(r.Next(t));
    // The record that lies across the block end also has to come out whole.
    EXPECT_EQ(Parse(t).NAME, S(u8"山田太郎"));

    // A single invalid byte decides against UTF-8, even as the last byte of the file, so the
    // detection may not stop early.
    twtest::WriteBytes(dir / "big.adi", text + "\x93");  // one stray byte at the very end
    EXPECT_EQ(tw::DetectAdifEncoding(dir / "big.adi"), tw::AdifEncoding::Cp932);
}

TEST(AdifFile, RecordFieldsAreThoseOfTheRecordText) {
    // The reader hands out fields, not texts: they must be the fields its
    // record text reads back as, also for records cut by the end of a read
    // block, values that lose their line ends, and a value that is no whole
    // CP932 characters once its line end is gone (its text reads otherwise).
    twtest::TempDir dir;
    // The seven bytes of the name are "Ta", CR LF, "ro" and the blank; without the line end and
    // the blank they give "Taro".
    const std::string rec = "<CALL:6>JA1XXX <NAME:7>Ta\r\nro <QTH:4>\x93\x8c\x8b\x9e <QSO_DATE:8:d>20240101 <EOR>\r\n";
    const std::string odd = "<CALL:6>JA1XXX<COMMENT:4>a<\x82\n<QSO_DATE:8>20200101<EOR>\r\n";
    std::string text = "<EOH>";
    while (text.size() < (1u << 20) + 4096) text += rec;
    // Appended last, so that `last` holds this record when the loop below ends.
    text += odd;
    twtest::WriteBytes(dir / "f.adi", text);
    tw::AdifRecord record;
    for (auto e : {tw::AdifEncoding::Cp932, tw::AdifEncoding::Utf8}) {
        // Two readers run over the same file in step, one handing out fields and the other texts.
        // The text is split into fields again, and both lists must agree in name, value and
        // written length.
        tw::AdifRecordReader byFields(dir / "f.adi", e), byText(dir / "f.adi", e);
        tw::AdifRecord fromText;
        std::string t;
        std::size_t n = 0;
        AdifQso last;
        while (byFields.Next(record)) {
            tw::ParseAdifRecord(record, tw::AdifTableIndex(ShippedTables()), last);
            ASSERT_TRUE(byText.Next(t));
            fromText.AssignText(t);
            // An ASSERT, because the loop below indexes both lists by the size of the first.
            ASSERT_EQ(record.fields().size(), fromText.fields().size()) << "record " << n;
            for (std::size_t k = 0; k < record.fields().size(); ++k) {
                EXPECT_EQ(record.fields()[k].name, fromText.fields()[k].name);
                EXPECT_EQ(record.fields()[k].value, fromText.fields()[k].value);
                EXPECT_EQ(record.fields()[k].length, fromText.fields()[k].length);
            }
            ++n;
        }
        // Both readers have to end at the same record, and the count must match as well.
        EXPECT_FALSE(byText.Next(t));
        EXPECT_EQ(n, static_cast<std::size_t>(tw::CountAdifRecords(dir / "f.adi", e)));
        // The bytes were written as CP932, so the values are checked for that encoding; the UTF-8
        // pass tests that the two ways agree.
        if (e == tw::AdifEncoding::Cp932) {
            EXPECT_EQ(last.COMMENT, "a");  // cut at its "<", as the record text reads
            EXPECT_EQ(last.QSO_DATE, "20200101");
        }
    }
    // A record without fields is still a record (it has no CALL), not one passed over.
    twtest::WriteBytes(dir / "g.adi", "<EOR><CALL:3>K1A<EOR>");
    tw::AdifRecordReader g(dir / "g.adi");
    ASSERT_TRUE(g.Next(record));
    EXPECT_FALSE(record.passedOver());
    EXPECT_TRUE(record.fields().empty());
    ASSERT_TRUE(g.Next(record));
    EXPECT_EQ(record.fields().size(), 1u);
    EXPECT_FALSE(g.Next(record));

    // A fresh reader, for the first record this time: its name and QTH are checked as values and
    // not only against the other reader.
    tw::AdifRecordReader r(dir / "f.adi", tw::AdifEncoding::Cp932);
    tw::AdifRecord first;
    ASSERT_TRUE(r.Next(first));
    AdifQso q;
    tw::ParseAdifRecord(first, tw::AdifTableIndex(ShippedTables()), q);
    EXPECT_EQ(q.NAME, "Taro");
    EXPECT_EQ(q.QTH, S(u8"東京"));
}

TEST(AdifFile, MissingFileIsAnError) {
    twtest::TempDir dir;
    try {
        tw::CountAdifRecords(dir / "none.adi");
        // Reached only when nothing was thrown; without it a missing file that counted as 0
        // records would pass.
        FAIL();
    } catch (const tw::Error& e) {
        EXPECT_EQ(e.message(), tw::msg::CannotOpenFile());
    }
}

}  // namespace
