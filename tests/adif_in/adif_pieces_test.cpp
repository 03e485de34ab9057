// Reading an ADIF file in pieces on several threads gives the records, the
// record numbers and the report of one reader over the whole file, wherever
// the pieces are cut.
#include "adif_in/adif_pieces.h"

#include <gtest/gtest.h>

#include "app/codec.h"
#include "app/conv_report.h"
#include "app/messages.h"
#include "app/ordered_work.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
using twtest::S;

// What a reader gave: per record its number, whether it was passed over, and
// its text; then the report's lines.
struct Reading {
    std::vector<std::string> records;
    std::vector<std::string> report;
};

void ExpectSame(const Reading& got, const Reading& want) {
    EXPECT_EQ(got.records, want.records);
    EXPECT_EQ(got.report, want.report);
}

std::string Describe(std::int64_t number, const tw::AdifRecord& rec) {
    if (rec.passedOver()) return std::to_string(number) + " passed over";
    std::string text = std::to_string(number) + ": ";
    rec.AppendText(text);
    return text;
}

Reading ReadWhole(const fs::path& file, tw::AdifEncoding e) {
    Reading r;
    tw::ConvReport report(file);
    tw::AdifRecordReader reader(file, e);
    reader.setReport(&report);
    tw::AdifRecord rec;
    while (reader.Next(rec)) r.records.push_back(Describe(reader.recordNumber(), rec));
    r.report = report.Lines();
    return r;
}

struct Slot {
    tw::AdifPiece piece;
    std::vector<std::pair<std::int64_t, std::string>> records;  // local numbers
    tw::ConvReport report;
};

Reading ReadInPieces(const fs::path& file, tw::AdifEncoding e, int threads, std::size_t pieceBytes) {
    tw::SetWorkShapeForTest(threads, pieceBytes);
    Reading r;
    tw::ConvReport report(file);
    std::vector<Slot> slots(static_cast<std::size_t>(2 * threads + 2));
    std::int64_t before = 0;
    tw::ReadAdifInPieces(
        file, e, slots, threads,
        [](Slot& s, tw::AdifRecordReader& reader, int) {
            s.records.clear();
            s.report.Clear();
            reader.setReport(&s.report);
            tw::AdifRecord rec;
            while (reader.Next(rec)) s.records.emplace_back(reader.recordNumber(), Describe(0, rec));
        },
        [&](Slot& s) {
            for (const auto& [n, text] : s.records) r.records.push_back(std::to_string(before + n) + text.substr(1));
            report.Append(s.report, before);
            before += s.piece.records;
        });
    tw::SetWorkShapeForTest(0, 0);
    r.report = report.Lines();
    return r;
}

// Records that make cuts at an "<EOR>" text go wrong: values whose declared
// length covers "<EOR>" (and whole records), values counted in characters,
// a wrong length that stops at the next tag, records over several lines,
// lower-case tags and text between records.
std::string HardRecords(bool utf8) {
    const std::string evil = "x<EOR><CALL:5>EVIL1<QSO_DATE:8>20200101<TIME_ON:4>0000<EOR>";
    const std::string name = utf8 ? std::string(reinterpret_cast<const char*>(u8"山田")) : S(u8"山田");  // 2 characters
    std::string t;
    for (int i = 0; i < 40; ++i) {
        const std::string call = "JA" + std::to_string(i) + "XYZ";
        t += "<CALL:" + std::to_string(call.size()) + ">" + call;
        switch (i % 5) {
            case 0: {
                std::string v = std::string(static_cast<std::size_t>(i), '-') + evil;
                t += " <COMMENT:" + std::to_string(v.size()) + ">" + v;
                break;
            }
            case 1: t += "<NAME:2>" + name + " "; break;  // a length in characters
            case 2: t += "<COMMENT:90>short<eor>\r\n"; continue;  // an ASCII value: covers the next record
            case 3: t += "\r\n<QTH:5>To\r\nkyo"; break;
            case 4: t += "<COMMENT:11><EOR><EOR>x"; break;
        }
        t += "<QSO_DATE:8>20240101<TIME_ON:4>0100<EoR> junk\r\n";
    }
    return t + "<CALL:4>LAST<QSO_DATE:8>20240101";  // the last record has no <EOR>
}

TEST(AdifPieces, RecordsAndReportOfOneReaderWhereverThePiecesAreCut) {
    twtest::TempDir dir;
    struct Case {
        const char* name;
        std::string text;
        tw::AdifEncoding encoding;
    };
    const std::string header = "Contest log <PROGRAMID:4>TEST <EOR:0> <EOH>\r\n";
    const Case cases[] = {
        {"cp932", header + HardRecords(false), tw::AdifEncoding::Cp932},
        {"utf8", "\xEF\xBB\xBF" + header + HardRecords(true), tw::AdifEncoding::Utf8},
        {"no header", HardRecords(false), tw::AdifEncoding::Cp932},
        {"spaced end tags", [] {
             std::string t = HardRecords(false);
             for (std::size_t at; (at = t.find("<EoR>")) != std::string::npos;) t.replace(at, 5, "< eor  >");
             return t;
         }(),
         tw::AdifEncoding::Cp932},
        {"header only", header, tw::AdifEncoding::Cp932},
        {"first value covers the first <EOR>", "<COMMENT:12>a<EOR>b<EOR>c<EOR>" + HardRecords(false),
         tw::AdifEncoding::Cp932},
        {"empty", "", tw::AdifEncoding::Cp932},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path f = dir / "in.adi";
        twtest::WriteBytes(f, c.text);
        const Reading whole = ReadWhole(f, c.encoding);
        for (const auto& [threads, bytes] : {std::pair{4, 64}, {3, 200}, {2, 17}, {1, 64}}) {
            SCOPED_TRACE(std::to_string(threads) + " threads, pieces of " + std::to_string(bytes));
            ExpectSame(ReadInPieces(f, c.encoding, threads, bytes), whole);
            tw::SetWorkShapeForTest(threads, bytes);
            EXPECT_EQ(tw::CountAdifRecords(f, c.encoding), static_cast<std::int64_t>(whole.records.size()));
            tw::SetWorkShapeForTest(0, 0);
        }
    }
    // The hard cases do show: lengths in characters, reported by record.
    twtest::WriteBytes(dir / "in.adi", HardRecords(true));
    const Reading utf8 = ReadWhole(dir / "in.adi", tw::AdifEncoding::Utf8);
    EXPECT_GE(utf8.report.size(), 4u);
    for (const std::string& line : utf8.report) EXPECT_NE(line.find(tw::msg::AdifLengthInCharacters()), std::string::npos);
}

TEST(AdifPieces, ARecordOverTheCapIsSkippedAsByOneReader) {
    twtest::TempDir dir;
    const std::string small = "<CALL:6>JA1XXX<QSO_DATE:8>20240101<TIME_ON:4>0100<EOR>\r\n";
    const std::string half(9u << 20, 'a');  // two values of 9 MiB: a record over 16 MiB
    std::string text;
    for (int i = 0; i < 20; ++i) text += small;
    text += "<COMMENT:" + std::to_string(half.size()) + ">" + half + "<NAME:" + std::to_string(half.size()) + ">" +
            half + "<EOR>\r\n";
    for (int i = 0; i < 20; ++i) text += small;
    twtest::WriteBytes(dir / "big.adi", text);
    const Reading whole = ReadWhole(dir / "big.adi", tw::AdifEncoding::Cp932);
    ASSERT_EQ(whole.records.size(), 41u);
    EXPECT_EQ(whole.records[20], "21 passed over");
    ExpectSame(ReadInPieces(dir / "big.adi", tw::AdifEncoding::Cp932, 4, 64), whole);
}

// The encoding as the rule reads it: a byte-order mark, or valid UTF-8 with
// a multi-byte sequence.
tw::AdifEncoding EncodingByRule(const std::string& bytes) {
    bool multi = false;
    if (tw::HasUtf8Bom(bytes)) return tw::AdifEncoding::Utf8;
    return tw::ScanUtf8(bytes, multi) && multi ? tw::AdifEncoding::Utf8 : tw::AdifEncoding::Cp932;
}

TEST(AdifPieces, EncodingAndCountWhateverTheFileStartSuggests) {
    // The file's start guesses the encoding the records are counted in; the
    // rest of the file may settle it otherwise, and then they are counted again.
    twtest::TempDir dir;
    const std::string ascii = HardRecords(false).substr(0, 400);  // no byte over 0x7F
    const std::string utf8 = HardRecords(true), cp932 = HardRecords(false);
    const std::string kanji = reinterpret_cast<const char*>(u8"山田太郎山田太郎山田太郎山田太郎山田太郎山田太郎");
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"ASCII, then UTF-8", ascii + utf8},
        {"UTF-8, then a byte that is none", utf8 + "<NAME:1>\x93<EOR>" + utf8},
        {"ASCII only", ascii + ascii},
        {"byte-order mark", "\xEF\xBB\xBF" + ascii},
        {"CP932", cp932},
        {"UTF-8", utf8},
        {"sequences longer than a block", "<NAME:72>" + kanji + "<EOR>" + utf8},
        {"a sequence cut at the end", utf8 + "\xE5\xB1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path f = dir / "in.adi";
        twtest::WriteBytes(f, c.text);
        const tw::AdifEncoding want = EncodingByRule(c.text);
        const std::size_t records = ReadWhole(f, want).records.size();
        for (const auto& [threads, bytes] : {std::pair{4, 64}, {3, 17}, {1, 64}, {2, 1 << 20}}) {
            SCOPED_TRACE(std::to_string(threads) + " threads, pieces of " + std::to_string(bytes));
            tw::SetWorkShapeForTest(threads, bytes);
            EXPECT_EQ(tw::DetectAdifEncoding(f), want);
            const tw::AdifFileCount counted = tw::CountAdifFile(f, tw::AdifEncoding::Auto);
            EXPECT_EQ(counted.encoding, want);
            EXPECT_EQ(counted.records, static_cast<std::int64_t>(records));
            tw::SetWorkShapeForTest(0, 0);
        }
    }
}

}  // namespace
