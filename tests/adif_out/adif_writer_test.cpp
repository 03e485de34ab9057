/*
 * Checks the text of single ADIF fields, of the file header and of whole records, with the date
 * and time step that runs on a record before it is formatted. An AdifOutRecord is filled by hand,
 * PrepareAdifDateTime rewrites its QsoDate and TimeOn in place, and the formatters turn it into a
 * block that is compared byte for byte.
 */
#include "adif_out/adif_writer.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

using namespace tw;
using twtest::S;

TEST(AdifWriter, FieldLengthIsTheShiftJisByteCount) {
    // Two kanji take two bytes each in Shift_JIS, so the tag says 4, not 2 characters or 6 UTF-8
    // bytes.
    EXPECT_EQ(FormatAdifField("NAME", S(u8"山田")), "<NAME:4>" + S(u8"山田"));
    EXPECT_EQ(FormatAdifField("QTH", S(u8"ﾄｳｷｮｳ")), "<QTH:5>" + S(u8"ﾄｳｷｮｳ"));  // half-width kana: 1 byte each
    EXPECT_EQ(FormatAdifField("MODE", ""), "<MODE:0>");
}

TEST(AdifWriter, HeaderCarriesTheConfiguredAddresses) {
    EXPECT_EQ(FormatAdifHeader("https://example.org/tw", "op@example.org"),
              "<ADIF_VER:5>2.1.8\r\nADIF Export from Tarnwick Version 5.29\r\n"
              "Internet:  https://example.org/tw\r\ne-mail to: op@example.org\r\n<EOH>\r\n\r\n");
}

TEST(AdifWriter, OptionalPartsOfTheH2lBlock) {
    AdifOutRecord r;
    r.CallOut = "JA1ABC";
    r.QsoDate = "2024/05/03";
    r.TimeOn = "10:12J";
    ASSERT_TRUE(PrepareAdifDateTime(r, "None"));  // written as logged
    EXPECT_EQ(r.QsoDate, "20240503");
    EXPECT_EQ(r.TimeOn, "1012");
    r.Mode = "CW";
    r.Freq = " 7.010 ";
    r.Jcc = "1001";
    r.Jcg = "10001";
    r.DxccCode = "0";
    r.OpName = "  ";
    r.Grid = " PM95 ";
    // Empty values differ by field: BAND and the RST fields are written with length 0, while a
    // blank name and a DXCC code of "0" leave no tag. FREQ is trimmed to 5 bytes, but GRIDSQUARE
    // keeps its blanks and so has length 6.
    EXPECT_EQ(FormatH2lRecord(r),
              "<CALL:6>JA1ABC <QSO_DATE:8:d>20240503 <TIME_ON:4>1012 <MODE:2>CW <BAND:0> <FREQ:5>7.010 "
              "<RST_SENT:0> <RST_RCVD:0> <JCC:4>1001  <JCG:5>10001 \r\n"
              "<QSL_SENT:1>N <QSL_RCVD:1>N <GRIDSQUARE:6> PM95  <EOR>\r\n\r\n");
    r.BandFromMemo = true;
    r.Freq = {};
    r.State = "HI";
    // An empty Freq drops the FREQ tag here. The eQSL layout also leaves out RST_RCVD, the QSL
    // fields and the grid, although Grid is still set.
    EXPECT_EQ(FormatEqslRecord(r),
              "<CALL:6>JA1ABC <QSO_DATE:8:d>20240503 <TIME_ON:4>1012 <MODE:2>CW <BAND:0> <RST_SENT:0> "
              "<JCC:4>1001  <JCG:5>10001   <STATE:2>HI <EOR>\r\n\r\n");
}

TEST(AdifWriter, TimeStepOnlyInAllUtcAndOnlyForJst) {
    AdifOutRecord r;
    r.QsoDate = "20050101";
    r.TimeOn = "0859J";
    ASSERT_TRUE(PrepareAdifDateTime(r, "ALL_U"));
    // 08:59 JST less nine hours is 23:59 of the day before, here also the year before.
    EXPECT_EQ(r.QsoDate + r.TimeOn, "200412312359");
    AdifOutRecord u;
    u.QsoDate = "20050101";
    u.TimeOn = "0859U";
    ASSERT_TRUE(PrepareAdifDateTime(u, "ALL_U"));
    EXPECT_EQ(u.QsoDate + u.TimeOn, "200501010859");
    AdifOutRecord bad;
    bad.QsoDate = "20051301";
    bad.TimeOn = "0859U";
    EXPECT_FALSE(PrepareAdifDateTime(bad, "None"));
    EXPECT_EQ(bad.QsoDate, "20051301");
}
