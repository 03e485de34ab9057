/*
 * Checks the steps that turn a logged record into ADIF values, mostly one at a time: band, mode,
 * codes, QSL route, remarks, US state and the record filter. The steps share a WorkingValues
 * object, whose rec holds the logged texts and whose out takes results; PrepareRemarks has to run
 * before the band, QSL and comment steps. Another test sends bad dates through the whole mapping,
 * and the last compares the callsign cache with direct analysis.
 */
#include "adif_out/field_mapping.h"

#include <gtest/gtest.h>

#include "adif_in/adif_reader.h"
#include "adif_out/fixture_tables.h"
#include "app/ansi.h"
#include "refdata/callsign.h"
#include "support/test_support.h"

using namespace tw;
using twtest::S;

TEST(FieldMapping, FrequencyRuleGigahertzAndAdifBandEdges) {
    // A trailing G means gigahertz, so 10.4G is looked up as 10400. A frequency between the bands,
    // such as 5.5 or 147, gives an empty band, as do an empty text and one that is no number.
    struct Case {
        const char *freq, *band;
    } cases[] = {
        {"3.5", "80M"},   {"1.9", "160M"},  {"10.1", "30M"},   {"1270", "23CM"},  {"7.", "40M"},
        {"10G", "3CM"},   {"10.4G", "3CM"}, {"24G", "1.25CM"}, {"5.3", "60M"},    {"5.5", ""},
        {"0.1365", "2190M"}, {"0.475", "630M"}, {"0.502", "560M"}, {"920", "33CM"}, {"3400", "9CM"},
        {"10400", "3CM"}, {"47.1G", "6MM"}, {"76G", "4MM"},    {"122G", "2.5MM"}, {"145G", "2MM"},
        {"248G", "1MM"},  {"147", ""},      {"", ""},          {"abc", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(BandOfFrequency(c.freq), c.band) << c.freq;
}

// The ADIF reader's BAND from FREQ and the mapping's band use one table: HAMLOG's
// ranges, then ADIF's edges (3CM up to 10500). Only the mapping tests the
// ranges on the whole MHz.
TEST(FieldMapping, ReaderAndMappingShareTheBandTable) {
    // 2.5 tells the two apart: the mapping looks up 2, which is in its 160M range, while the
    // reader compares 2.5 and finds nothing. 10500.5 is refused by both, since the ADIF edge is
    // tested with the fraction.
    struct Case {
        const char *freq, *mapping, *reader;
    } cases[] = {
        {"10000", "3CM", "3CM"}, {"10250", "3CM", "3CM"}, {"10250.5", "3CM", "3CM"}, {"10500", "3CM", "3CM"},
        {"10500.5", "", ""},     {"9999.9", "", ""},      {"2.5", "160M", ""},       {"5.3", "60M", "60M"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BandOfFrequency(c.freq), c.mapping) << c.freq;
        EXPECT_EQ(BandOfFreq(c.freq), c.reader) << c.freq;
    }
}

TEST(FieldMapping, FreqWrittenInMegahertz) {
    // The value is multiplied by 1000 without rounding or trailing zeros: 24.04825G becomes
    // 24048.25. Text that is no number before the G is returned as it stands.
    for (const auto& [in, out] : std::vector<std::pair<std::string, std::string>>{
             {"10G", "10000"}, {"10.368G", "10368"}, {"24.04825G", "24048.25"}, {"0.5G", "500"}, {" 7 ", "7"},
             {"G", "G"}, {"1.2.3G", "1.2.3G"}}) {
        EXPECT_EQ(FreqInMhz(in), out) << in;
    }
}

TEST(FieldMapping, BandMemoUsesOnlyTheFirstRowOfTheFrequency) {
    ConversionTables ct;
    // After its number a row holds the ADIF band, the whole MHz, the text expected after "BAND="
    // and the placement.
    ct.band = {{"1", "20M", "14", "20m", "1"}, {"2", "XX", "14", "xx", ""}, {"3", "2M", "144", "fm", "2"}};
    const MappingTables t = PrepareMappingTables(ct);
    auto band = [&](std::string freq, std::string r1, std::string r2) {
        WorkingValues w;
        w.rec.Freq = freq;
        w.rec.Rmks1 = r1;
        w.rec.Rmks2 = r2;
        // The remarks must be set before PrepareRemarks, and FreqInt before DeriveAdifBand, which
        // finds the row by whole MHz: 14.2 has to meet the row of 14.
        PrepareRemarks(w);
        w.FreqInt = FreqIntOf(freq);
        DeriveAdifBand(w, t);
        return std::string(w.out.Band) + (w.out.BandFromMemo ? "/memo" : "");
    };
    EXPECT_EQ(band("14.2", "band=20M", ""), "20M/memo");  // any letter case, placement 1 = Rmks1
    EXPECT_EQ(band("14.2", "", "BAND=20M"), "20M");       // placement 1 does not look in Rmks2
    EXPECT_EQ(band("14.2", "", "BAND=XX"), "20M");        // the second row of 14 is never considered
    EXPECT_EQ(band("144", "", "BAND=FM"), "2M/memo");     // any other placement looks in Rmks2
    EXPECT_EQ(band("7", "BAND=40M", ""), "40M");          // no row for 7: the frequency rule
}

TEST(FieldMapping, ModeRowsChainAndCodes) {
    ConversionTables ct;
    // The rows are applied from top to bottom, and each sees the result of those before it: " a "
    // is trimmed, the second row makes it B, and the fifth makes B into C. Reordering the rows
    // would change the outcome.
    ct.mode = {{"1", "X", "Q"}, {"2", "B", "a"}, {"3", "Y", "Z"}, {"4", "W", "V"}, {"5", "C", "B"}};
    const MappingTables t = PrepareMappingTables(ct);
    EXPECT_EQ(MapCsvModeToAdif(" a ", t), "C");
    EXPECT_EQ(MapCsvModeToAdif("CW", t), "CW");

    std::string jcc, jcg;
    SplitJccJcg("1001", jcc, jcg);
    EXPECT_EQ(jcc + "|" + jcg, "1001|");
    SplitJccJcg("01001", jcc, jcg);
    EXPECT_EQ(jcc + "|" + jcg, "|01001");
    // Four digits alone do not make a JCC number: 5001 goes to neither field.
    SplitJccJcg("5001", jcc, jcg);
    EXPECT_EQ(jcc + "|" + jcg, "|");

    RefTables ref = twtest::FixtureRefTables();
    ref.h2lCty.Add({"777", "", ""});
    EXPECT_EQ(LookupHamlogCodeDxcc("1001", ref), "339");  // not listed, a Japanese code
    EXPECT_EQ(LookupHamlogCodeDxcc("609", ref), "176");
    EXPECT_EQ(LookupHamlogCodeDxcc("750", ref), "0");
    EXPECT_EQ(LookupHamlogCodeDxcc("777", ref), "0");    // listed with an empty number
}

TEST(FieldMapping, QslColumnAndManager) {
    // The column is read by position: route, sent mark, received mark. "M *" has a blank second
    // and a star third, hence N for sent and Y for received.
    struct Case {
        const char *qsl, *remarks, *via, *sent, *rcvd;
    } cases[] = {
        {"J", "", "", "N", "N"},
        {"J**", "", "", "Y", "Y"},
        {"M *", "TNX @k7abc QSL", "K7ABC", "N", "Y"},
        {"M", "PSE QSL VIA BURO", "PSE", "N", "N"},  // no "@": the first word of 10 characters
        {"m**", "@K7ABC", "", "Y", "Y"},              // only an upper-case M is the manager route
    };
    for (const auto& c : cases) {
        WorkingValues w;
        w.rec.QSL = c.qsl;
        w.rec.Rmks1 = c.remarks;
        PrepareRemarks(w);
        ConvertQslColumn(w);
        EXPECT_EQ(w.out.QslVia, c.via) << c.qsl;
        EXPECT_EQ(w.out.QslSent, c.sent) << c.qsl;
        EXPECT_EQ(w.out.QslRcvd, c.rcvd) << c.qsl;
    }
    // A full-width space (81 40) is not an "@".
    EXPECT_EQ(ExtractQslManager(S(u8"ＴＮＸ　@K7ABC QSL")), "K7ABC");
    // The text is 11 bytes but 7 characters long, so it fits into the ten characters, and the
    // full-width space does not end a word.
    EXPECT_EQ(ExtractQslManager(S(u8"ＴＮＸ　QSL")), S(u8"ＴＮＸ　QSL"));
}

TEST(FieldMapping, IotaCommentAndDxMarker) {
    EXPECT_EQ(ExtractIota("OC-001 AS-007", ""), "OC-001");  // the later prefix of the list wins
    EXPECT_EQ(ExtractIota("EU-005", "EU-010"), "EU-010");    // Rmks2 over Rmks1
    EXPECT_EQ(ExtractIota("as-007", ""), "");

    auto comment = [](std::string r1, std::string r2, bool check14) {
        WorkingValues w;
        w.rec.Rmks1 = r1;
        w.rec.Rmks2 = r2;
        PrepareRemarks(w);
        return FinishCommentText(JoinRemarks(w), w, check14);
    };
    // A "$DX" that starts a remark is cut out and put back at the end of the joined comment.
    EXPECT_EQ(comment("", "$DX TNX", true), "TNX$DX");
    EXPECT_EQ(comment("TNX $DX", "", true), "TNX");       // not at the start: removed, not added back
    EXPECT_EQ(comment("$DX", "$DX", true), "");           // in both remarks
    // With check14 off the marker is still removed but not put back, and the two remarks are
    // joined by two blanks.
    EXPECT_EQ(comment("$DX A", "B", false), "A  B");
}

TEST(FieldMapping, RemarkSelectionAndName) {
    MappingOptions o;
    // Both remarks are selected, yet the one with double-byte text is emptied, as these options do
    // not ask for full-width remarks.
    o.check1 = o.check2 = true;
    WorkingValues w;
    const std::string kana = S(u8"ﾃｽﾄ ok"), kanji = S(u8"日本語");  // half-width kana is single-byte
    w.rec.Rmks1 = kana;
    w.rec.Rmks2 = kanji;
    SelectRemarks(w, o);
    EXPECT_EQ(w.rec.Rmks1, S(u8"ﾃｽﾄ ok"));
    EXPECT_EQ(w.rec.Rmks2, "");
    // The name follows a like rule: double-byte text is dropped, other text is trimmed, and a
    // switched-off option gives an empty name.
    EXPECT_EQ(SelectOpName(S(u8"山田"), true), "");
    EXPECT_EQ(SelectOpName(" Taro ", true), "Taro");
    EXPECT_EQ(SelectOpName("Taro", false), "");
}

TEST(FieldMapping, UsStateSearches) {
    EXPECT_EQ(StateMarkerSearch(S(u8"ハワイ WAS=HI"), "WAS=", "KH6"), "HI");
    EXPECT_EQ(StateMarkerSearch("was=ca", "WAS=", "K"), "CA");
    EXPECT_EQ(StateMarkerSearch(S(u8"WAS=　　CA"), "WAS=", "W"), "CA");
    // The prefix limits which states count: HI is accepted for KH6 and AK for KL, while KH6
    // refuses CA and K refuses AK.
    EXPECT_EQ(StateMarkerSearch("WAS=CA", "WAS=", "KH6"), "");
    EXPECT_EQ(StateMarkerSearch("WAS=AK", "WAS=", "KL"), "AK");
    EXPECT_EQ(StateMarkerSearch("WAS=AK", "WAS=", "K"), "");
    // An empty marker finds nothing; it does not match at every position.
    EXPECT_EQ(StateMarkerSearch("CA", "", "K"), "");

    // The last state in the text wins. It has to stand as a word of its own: AL and OH inside
    // ALOHA do not count, while brackets do set a word off.
    EXPECT_EQ(StateFreeSearch("NY CA", "K"), "CA");
    EXPECT_EQ(StateFreeSearch("ALOHA", "K"), "");
    EXPECT_EQ(StateFreeSearch("(TX)", "W"), "TX");
    EXPECT_EQ(StateFreeSearch(S(u8"アK"), "KL"), "");       // the trail byte 41 is no letter "A"
    EXPECT_EQ(StateFreeSearch(S(u8"東京 AK"), "KL"), "AK");

    auto state = [](int option2, bool c10, bool c11, std::string dx) {
        MappingOptions o;
        o.check9 = true;
        o.check10 = c10;
        o.check11 = c11;
        o.option2 = option2;
        o.wasMoji = "WAS=";
        WorkingValues w;
        // StateText1 holds a marked state and then a bare one, so the result shows which search
        // gave it.
        w.StateText1 = "WAS=NY TX";
        w.StateText2 = "WAS=CA";
        w.DxPrefix = dx;
        return ExtractUsState(w, o);
    };
    EXPECT_EQ(state(0, true, false, "K"), "NY");   // marker search only
    EXPECT_EQ(state(0, false, true, "K"), "TX");   // marker, then free search (last wins)
    EXPECT_EQ(state(1, true, false, "W"), "CA");
    EXPECT_EQ(state(2, true, false, "K"), "CA");   // Rmks2 replaces Rmks1
    EXPECT_EQ(state(2, true, false, "JA"), "");
    // Default options leave check9 off, and then no search runs even though marker and prefix
    // would fit.
    MappingOptions off;
    WorkingValues w;
    w.StateText1 = "WAS=NY";
    w.DxPrefix = "K";
    EXPECT_EQ(ExtractUsState(w, off), "");
}

TEST(FieldMapping, RecordFilter) {
    // With both checks on, the code decides and not the zone: 609 passes in JST, while 1001 and an
    // empty code fail even in UTC.
    MappingOptions both;
    both.check3 = both.check4 = true;
    EXPECT_TRUE(PassesRecordFilter("609", "1012J", both));   // foreign in JST: written
    EXPECT_FALSE(PassesRecordFilter("1001", "1012U", both)); // Japanese in UTC: not written
    EXPECT_FALSE(PassesRecordFilter("", "1012U", both));
    // check3 alone goes by the zone: the same code 1001 passes with a U and fails without a
    // letter.
    MappingOptions c3;
    c3.check3 = true;
    EXPECT_FALSE(PassesRecordFilter("1001", "1012", c3));    // no zone letter
    EXPECT_TRUE(PassesRecordFilter("1001", "1012U", c3));
    EXPECT_TRUE(PassesRecordFilter("", "", MappingOptions{}));
}

TEST(FieldMapping, RecordsThatAreNoValidMomentAreNotMapped) {
    const RefTables ref = twtest::FixtureRefTables();
    const MappingTables t = PrepareMappingTables(twtest::FixtureConversionTables());
    const MappingOptions o;
    MappingMemo memo;
    const MapContext ctx{o, t, &ref, "ALL_U", memo};
    HamlogRecord r;
    r.Call = "JA1ABC";
    // Besides impossible dates and an empty time, the list has 1000J and 240101: log records need
    // the colon and the slashes, although ShiftJstToUtcText also takes the compact forms.
    for (const auto& [date, time] : std::vector<std::pair<std::string, std::string>>{
             {"24/13/01", "10:00J"}, {"24/02/30", "10:00J"}, {"24/01/01", ""}, {"24/01/01", "1000J"},
             {"240101", "10:00J"}}) {
        r.Date = date;
        r.Time = time;
        WorkingValues w;
        w.rec = HamlogValues(r);
        w.CallOut = r.Call;
        EXPECT_EQ(MapWorkingValues(w, RecordSource::HamlogCsv, AdifLayout::H2l, ctx), MapOutcome::BadDateTime)
            << date << " " << time;
    }
}

TEST(FieldMapping, CallsignMemoAgreesWithTheAnalysis) {
    const RefTables ref = twtest::FixtureRefTables();
    CallsignCache cache;
    const char* prefixes[] = {"JA", "W", "KH6", "3D2", "P5/", "XX"};
    for (int round = 0; round < 2; ++round) {  // the second round answers from the memo
        for (int i = 0; i < 12000; ++i) {
            // The running number makes the 12000 calls of a round distinct, so a cache that mixed
            // up entries would return the wrong prefix for some of them.
            const std::string call = std::string(prefixes[i % 6]) + std::to_string(i) + "AB";
            const auto& e = cache.Get(ref, call);
            const CallAnalysis a = AnalyseCallsign(ref, call);
            // The cached prefix is compared with the trimmed key, whereas the master table is
            // looked up with the key as the analysis gives it.
            ASSERT_EQ(e.dxPrefix, Trim(a.dx_key)) << call;
            ASSERT_EQ(e.masterName, LookupDxccMaster(ref, a.dx_key).name) << call;
        }
    }
}
