#include "adif_in/adif_reader.h"

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "app/ansi.h"
#include "app/codec.h"
#include "app/error.h"
#include "app/messages.h"
#include "app/platform.h"
#include "tables/conversion_tables.h"

namespace tw {

namespace fs = std::filesystem;

// Note on byte searches in this file: "<", ">", ":", CR and LF are below 0x40
// and can never be the second byte of a CP932 double-byte character (nor part
// of a UTF-8 multi-byte sequence), so finding them byte by byte is exact.
// Letters are only compared at positions right after such a byte, which are
// character boundaries.

void AdifQso::Clear() {
    // Emptied in place: the strings keep their buffers from record to record.
    for (std::string* f : {&CALL, &NAME, &QTH, &FREQ, &BAND, &MODE, &SUBMODE, &RST_SENT, &RST_RCVD, &GRIDSQUARE,
                           &DXCC, &CQZ, &ITUZ, &STATE, &CNTY, &IOTA, &QSL_VIA, &qsl_route, &qsl_sent_mark,
                           &qsl_rcvd_mark, &QSO_DATE, &qso_date_slash, &TIME_ON, &time_colon, &time_hhmm, &JCC, &JCG,
                           &APP_N1MM_EXCHANGE1, &APP_N1MM_POINTS, &APP_N1MM_RADIO_NR, &SECTION, &SRX, &STX,
                           &OPERATOR, &COMMENT, &AGE, &band_memo, &band_place})
        f->clear();
    has_call = has_date = has_time = band_row = false;
    tag_count = 0;
}

bool ParseAdifEncoding(std::string_view text, AdifEncoding& out) {
    const std::string t = LCase(Trim(text));
    if (t == "auto") out = AdifEncoding::Auto;
    else if (t == "cp932" || t == "sjis" || t == "shift_jis" || t == "shift-jis") out = AdifEncoding::Cp932;
    else if (t == "utf-8" || t == "utf8") out = AdifEncoding::Utf8;
    else return false;
    return true;
}

const char* AdifEncodingName(AdifEncoding e) {
    switch (e) {
        case AdifEncoding::Cp932: return "cp932";
        case AdifEncoding::Utf8: return "utf-8";
        default: return "auto";
    }
}

namespace {

constexpr std::size_t kBlock = 1 << 20;

std::FILE* OpenForReading(const fs::path& file) {
    std::FILE* f = OpenFile(file, "rb");
    if (!f) throw Error(msg::CannotOpenFile(), file);
    return f;
}

bool StartsWithNoCase(std::string_view s, std::size_t at, std::string_view upperWord) {
    if (at + upperWord.size() > s.size()) return false;
    for (std::size_t k = 0; k < upperWord.size(); ++k) {
        char c = s[at + k];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c != upperWord[k]) return false;
    }
    return true;
}

// UCase(Trim(s)) with a fast path for ASCII text (bands, modes and
// frequencies nearly always are).
std::string UpperTrim(std::string_view s) {
    std::size_t a = 0, b = s.size();
    while (a < b && s[a] == ' ') ++a;
    while (b > a && s[b - 1] == ' ') --b;
    std::string out(s.substr(a, b - a));
    for (char& c : out) {
        if (static_cast<unsigned char>(c) >= 0x80) return UCase(out);
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

}  // namespace

AdifEncoding DetectAdifEncoding(const fs::path& file) {
    std::FILE* f = OpenForReading(file);
    std::string buf;
    std::string carry;
    bool first = true, multi = false, valid = true;
    std::vector<char> block(kBlock);
    for (;;) {
        const std::size_t n = std::fread(block.data(), 1, block.size(), f);
        if (n == 0) break;
        buf.assign(carry);
        buf.append(block.data(), n);
        if (first) {
            first = false;
            if (HasUtf8Bom(buf)) {
                std::fclose(f);
                return AdifEncoding::Utf8;
            }
        }
        // The last multi-byte sequence of the block (it may be cut by the
        // block's end) is checked together with the next block.
        std::size_t cut = buf.size();
        std::size_t k = 0;
        while (k < 3 && k < cut && (static_cast<unsigned char>(buf[cut - 1 - k]) & 0xC0) == 0x80) ++k;
        if (k < cut && static_cast<unsigned char>(buf[cut - 1 - k]) >= 0xC0) cut -= k + 1;
        carry.assign(buf, cut, std::string::npos);
        if (!ScanUtf8(std::string_view(buf).substr(0, cut), multi)) {
            valid = false;
            break;
        }
    }
    const bool readError = std::ferror(f) != 0;
    std::fclose(f);
    if (readError) throw Error(msg::CannotReadFile(), file);
    if (valid && !carry.empty() && !ScanUtf8(carry, multi)) valid = false;
    return valid && multi ? AdifEncoding::Utf8 : AdifEncoding::Cp932;
}

// --- record reader -------------------------------------------------------------

AdifRecordReader::AdifRecordReader(const fs::path& file, AdifEncoding encoding)
    : file_(file), encoding_(encoding) {
    if (encoding_ == AdifEncoding::Auto) encoding_ = DetectAdifEncoding(file);
    f_ = OpenForReading(file);
}

AdifRecordReader::~AdifRecordReader() {
    if (f_) std::fclose(f_);
}

bool AdifRecordReader::Fill() {
    if (eof_) return false;
    if (pos_ > 0) {
        buf_.erase(0, pos_);
        scan_ -= pos_;
        pos_ = 0;
    }
    const std::size_t old = buf_.size();
    buf_.resize(old + kBlock);
    const std::size_t n = std::fread(buf_.data() + old, 1, kBlock, f_);
    buf_.resize(old + n);
    if (n < kBlock) {
        if (std::ferror(f_)) throw Error(msg::CannotReadFile(), file_);
        eof_ = true;
    }
    if (firstFill_) {
        firstFill_ = false;
        if (HasUtf8Bom(buf_)) buf_.erase(0, 3);
    }
    return n > 0;
}

bool AdifRecordReader::NextRaw(std::size_t& from, std::size_t& size) {
    for (;;) {
        const std::size_t lt = buf_.find('<', scan_);
        if (lt == std::string::npos) {
            scan_ = buf_.size();
            if (!Fill()) break;
            continue;
        }
        if (lt + 5 > buf_.size() && !eof_) {
            scan_ = lt;
            Fill();
            continue;
        }
        if (StartsWithNoCase(buf_, lt + 1, "EOR>")) {
            started_ = true;
            const std::size_t end = lt + 5;
            from = pos_;
            size = end - pos_;
            pos_ = scan_ = end;
            return true;
        }
        if (!started_ && StartsWithNoCase(buf_, lt + 1, "EOH>")) {
            // The header ends here; its text is not a record.
            started_ = true;
            hadHeader_ = true;
            pos_ = scan_ = lt + 5;
            continue;
        }
        scan_ = lt + 1;
    }
    if (pos_ < buf_.size()) {
        from = pos_;
        size = buf_.size() - pos_;
        pos_ = scan_ = buf_.size();
        return true;
    }
    return false;
}

namespace {

// Appends `raw` to `out` without its CR and LF bytes.
void AppendWithoutLineEnds(std::string_view raw, std::string& out) {
    const char* p = raw.data();
    const char* const end = p + raw.size();
    auto next = [end](const char* from, char c) {
        const void* hit = std::memchr(from, c, static_cast<std::size_t>(end - from));
        return hit ? static_cast<const char*>(hit) : end;
    };
    const char* cr = next(p, '\r');
    const char* lf = next(p, '\n');
    while (p < end) {
        const char* const stop = cr < lf ? cr : lf;
        out.append(p, stop);
        if (stop == end) break;
        p = stop + 1;
        if (cr < p) cr = next(p, '\r');
        if (lf < p) lf = next(p, '\n');
    }
}

}  // namespace

bool AdifRecordReader::Next(std::string& text) {
    std::size_t from = 0, size = 0;
    while (NextRaw(from, size)) {
        const std::string_view raw(buf_.data() + from, size);
        // Blank space or an end-of-file mark is no record (dropping the
        // line ends cannot add or remove a "<").
        if (raw.find('<') == std::string_view::npos) continue;
        ++record_;
        unmappable_ = 0;
        // Join the lines of the record: line ends are dropped.
        const bool utf8 = encoding_ == AdifEncoding::Utf8;
        std::string& joined = utf8 ? joined_ : text;
        joined.clear();
        AppendWithoutLineEnds(raw, joined);
        if (!utf8) return true;
        // ASCII is the same in both encodings: only the runs of other bytes
        // go through the converter. A UTF-8 sequence never holds an ASCII
        // byte, so the runs end on sequence boundaries (a broken sequence
        // becomes "?" either way).
        text.clear();
        const std::string_view j = joined_;
        auto isHigh = [](char c) { return static_cast<unsigned char>(c) >= 0x80; };
        for (std::size_t i = 0; i < j.size();) {
            std::size_t k = i;
            while (k < j.size() && !isHigh(j[k])) ++k;
            text.append(j, i, k - i);
            if (k == j.size()) break;
            i = k;
            while (k < j.size() && isHigh(j[k])) ++k;
            text.append(Utf8ToCp932(j.substr(i, k - i), &unmappable_));
            i = k;
        }
        return true;
    }
    return false;
}

std::int64_t CountAdifRecords(const fs::path& file) {
    AdifRecordReader reader(file, AdifEncoding::Cp932);  // record bounds are ASCII in both encodings
    std::size_t from = 0, size = 0;
    std::int64_t n = 0;
    while (reader.NextRaw(from, size))
        if (std::string_view(reader.buf_.data() + from, size).find('<') != std::string_view::npos) ++n;
    return n;
}

// --- band and frequency ----------------------------------------------------------

std::string BuiltInBandFreq(std::string_view band) {
    struct Entry {
        std::string_view band, freq;
    };
    static constexpr Entry map[] = {
        {"160M", "1.9"},   {"80M", "3.5"},    {"40M", "7"},       {"30M", "10"},    {"20M", "14"},
        {"17M", "18"},     {"15M", "21"},     {"12M", "24"},      {"10M", "28"},    {"6M", "50"},
        {"2M", "144"},     {"1.25M", "220"},  {"70CM", "432"},    {"33CM", "902"},  {"23CM", "1300"},
        {"13CM", "2300"},  {"9CM", "3300"},   {"6CM", "5660"},    {"3CM", "10000"}, {"1.25CM", "24000"},
        {"6MM", "47"},     {"4MM", "75"},     {"2.5MM", "120"},   {"2MM", "142"},   {"1MM", "241"},
    };
    const std::string want = UpperTrim(band);
    for (const auto& e : map)
        if (e.band == want) return std::string(e.freq);
    return {};
}

std::string BandOfFreq(std::string_view freqText) {
    const std::string f = UpperTrim(freqText);
    if (f == "10G") return "3CM";
    double mhz = Val(f);
    // A "G" suffix gives the frequency in GHz ("24G" = 24000 MHz).
    if (!f.empty() && f.back() == 'G') mhz *= 1000;
    struct Range {
        double lo, hi;
        const char* band;
    };
    // The HAMLOG ranges first, then the ADIF band edges of the bands those
    // ranges leave out (a frequency inside an ADIF band gets that band).
    static constexpr Range ranges[] = {
        {1, 2, "160M"},           {3, 4, "80M"},          {7, 8, "40M"},
        {10, 11, "30M"},          {14, 15, "20M"},        {18, 19, "17M"},
        {21, 22, "15M"},          {24, 25, "12M"},        {28, 30, "10M"},
        {50, 54, "6M"},           {144, 146, "2M"},       {430, 440, "70CM"},
        {1200, 1300, "23CM"},     {2300, 2450, "13CM"},   {5600, 5850, "6CM"},
        {10000, 10250, "3CM"},
        {0.1357, 0.1378, "2190M"}, {0.472, 0.479, "630M"}, {0.501, 0.504, "560M"},
        {5.06, 5.45, "60M"},      {902, 928, "33CM"},     {3300, 3500, "9CM"},
        {10250, 10500, "3CM"},    {24000, 24250, "1.25CM"}, {47000, 47200, "6MM"},
        {75500, 81000, "4MM"},    {119980, 123000, "2.5MM"}, {134000, 149000, "2MM"},
        {241000, 250000, "1MM"},
    };
    constexpr double eps = 1e-9;
    for (const auto& r : ranges)
        if (mhz >= r.lo - eps && mhz <= r.hi + eps) return r.band;
    return {};
}

AdifTableIndex::AdifTableIndex(const ConversionTables& tables) : tables_(&tables) {
    for (std::size_t r = 0; r < tables.band.size() && r < kBandLookupRows; ++r) {
        std::string key = UCase(tables.band[r][1]);
        bool seen = false;
        for (const auto& k : bandKeys_) seen = seen || k.first == key;
        if (!seen) bandKeys_.emplace_back(std::move(key), r);
    }
    for (std::size_t r = 0; r < tables.mode.size() && r < kModeLookupRows; ++r) modeKeys_.push_back(UCase(tables.mode[r][1]));
}

const BandRow* AdifTableIndex::Band(std::string_view band) const {
    const std::string want = UpperTrim(band);
    for (const auto& [key, row] : bandKeys_)
        if (key == want) return &tables_->band[row];
    return nullptr;
}

std::string AdifTableIndex::Mode(std::string_view mode) const {
    std::string current(mode);
    std::string key = UpperTrim(current);
    for (std::size_t r = 0; r < modeKeys_.size(); ++r)
        if (modeKeys_[r] == key) {
            current = tables_->mode[r][2];
            key = UpperTrim(current);
        }
    return current;
}

void FreqFromBand(AdifQso& q, const ConversionTables& tables) { FreqFromBand(q, AdifTableIndex(tables)); }

void FreqFromBand(AdifQso& q, const AdifTableIndex& tables) {
    q.FREQ = BuiltInBandFreq(q.BAND);
    if (const BandRow* row = tables.Band(q.BAND)) {
        q.FREQ = (*row)[2];
        q.band_memo = "Band=" + (*row)[3];
        q.band_place = (*row)[4];
        q.band_row = true;
    }
}

void BandFromFreq(AdifQso& q) { q.BAND = BandOfFreq(q.FREQ); }

// --- record parsing ------------------------------------------------------------------

namespace {

enum class Field {
    CALL, AGE, NAME, QTH, FREQ, BAND, RST_SENT, RST_RCVD, MODE, SUBMODE, CQZ, ITUZ, STATE, CNTY,
    QSL_VIA, QSL_SENT, QSL_RCVD, GRIDSQUARE, COMMENT, IOTA, DXCC, QSO_DATE, TIME_ON, JCC, JCG,
    SECTION, SRX, STX, OPERATOR, EXCHANGE1, POINTS, RADIO_NR,
};

// The field names by length, for a lookup without hashing.
struct FieldName {
    std::string_view name;
    Field field;
};
constexpr FieldName kFieldNames[] = {
    {"CALL", Field::CALL},         {"AGE", Field::AGE},
    {"NAME", Field::NAME},         {"QTH", Field::QTH},
    {"FREQ", Field::FREQ},         {"BAND", Field::BAND},
    {"RST_SENT", Field::RST_SENT}, {"RST_RCVD", Field::RST_RCVD},
    {"MODE", Field::MODE},         {"SUBMODE", Field::SUBMODE},
    {"CQZ", Field::CQZ},           {"ITUZ", Field::ITUZ},
    {"STATE", Field::STATE},       {"CNTY", Field::CNTY},
    {"QSL_VIA", Field::QSL_VIA},   {"QSL_SENT", Field::QSL_SENT},
    {"QSL_RCVD", Field::QSL_RCVD}, {"GRIDSQUARE", Field::GRIDSQUARE},
    {"COMMENT", Field::COMMENT},   {"IOTA", Field::IOTA},
    {"DXCC", Field::DXCC},         {"QSO_DATE", Field::QSO_DATE},
    {"TIME_ON", Field::TIME_ON},   {"JCC", Field::JCC},
    {"JCG", Field::JCG},           {"SECTION", Field::SECTION},
    {"SRX", Field::SRX},           {"STX", Field::STX},
    {"OPERATOR", Field::OPERATOR}, {"APP_N1MM_EXCHANGE1", Field::EXCHANGE1},
    {"APP_N1MM_POINTS", Field::POINTS}, {"APP_N1MM_RADIO_NR", Field::RADIO_NR},
};
constexpr std::size_t kMaxFieldName = 18;

bool LookupField(std::string_view upperName, Field& out) {
    // Names by length and first letter: at most three candidates to compare.
    struct Index {
        std::vector<FieldName> at[kMaxFieldName + 1][26];
        Index() {
            for (const auto& f : kFieldNames) at[f.name.size()][f.name[0] - 'A'].push_back(f);
        }
    };
    static const Index index;
    if (upperName.empty() || upperName.size() > kMaxFieldName) return false;
    const char first = upperName[0];
    if (first < 'A' || first > 'Z') return false;
    for (const auto& f : index.at[upperName.size()][first - 'A'])
        if (f.name == upperName) {
            out = f.field;
            return true;
        }
    return false;
}

std::string_view TrimView(std::string_view s) {
    std::size_t a = 0, b = s.size();
    while (a < b && s[a] == ' ') ++a;
    while (b > a && s[b - 1] == ' ') --b;
    return s.substr(a, b - a);
}

bool IsAscii(std::string_view s) {
    for (const char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// Bytes [pos, pos + n) of an ASCII text, clamped to its end.
std::string_view SubAscii(std::string_view s, std::size_t pos, std::size_t n) {
    return pos >= s.size() ? std::string_view() : s.substr(pos, n);
}

std::string Prefixed(const char* prefix, std::string_view value) {
    const std::string_view t = TrimView(value);
    return t.empty() ? std::string() : std::string(prefix) + std::string(t);
}

void ApplyField(AdifQso& q, Field field, std::string_view length, std::string_view value) {
    const std::string_view t = TrimView(value);
    switch (field) {
        case Field::CALL:
            q.CALL.assign(value);
            q.has_call = !t.empty();
            break;
        case Field::AGE: q.AGE.assign(value); break;
        case Field::NAME: q.NAME.assign(t); break;
        case Field::QTH: q.QTH.assign(t); break;
        case Field::FREQ:
            q.FREQ.assign(t);
            if (AnsiLenB(q.FREQ) > 7) q.FREQ = Left(q.FREQ, 7);
            break;
        case Field::BAND: q.BAND.assign(t); break;
        case Field::RST_SENT: q.RST_SENT.assign(t); break;
        case Field::RST_RCVD: q.RST_RCVD.assign(t); break;
        case Field::MODE: q.MODE.assign(t); break;
        case Field::SUBMODE: q.SUBMODE.assign(t); break;
        case Field::CQZ: q.CQZ = Prefixed("CQZ:", t); break;
        case Field::ITUZ: q.ITUZ = Prefixed("ITUZ:", t); break;
        case Field::STATE: q.STATE.assign(t); break;
        case Field::CNTY: q.CNTY = Prefixed("CNTY:", t); break;
        case Field::QSL_VIA:
            if (!t.empty()) {
                q.QSL_VIA = "@" + std::string(t);
                q.qsl_route = "J";
            }
            break;
        case Field::QSL_SENT:
            if (t == "Y") {
                q.qsl_route = "J";
                q.qsl_sent_mark = "*";
            } else {
                q.qsl_sent_mark = " ";
            }
            break;
        case Field::QSL_RCVD: q.qsl_rcvd_mark = t == "Y" ? "*" : " "; break;
        case Field::GRIDSQUARE: q.GRIDSQUARE.assign(t); break;
        case Field::COMMENT: q.COMMENT.assign(t); break;
        case Field::IOTA: q.IOTA.assign(t); break;
        case Field::DXCC: q.DXCC.assign(t); break;
        case Field::QSO_DATE:
            q.QSO_DATE.assign(t);
            if (IsAscii(t)) {
                q.qso_date_slash.assign(t.substr(0, 4)).append("/").append(SubAscii(t, 4, 2)).append("/");
                q.qso_date_slash.append(t.size() >= 2 ? t.substr(t.size() - 2) : t);
            } else {
                q.qso_date_slash = Left(q.QSO_DATE, 4) + "/" + Mid(q.QSO_DATE, 5, 2) + "/" + Right(q.QSO_DATE, 2);
            }
            q.has_date = !t.empty();
            break;
        case Field::TIME_ON: {
            // Only the lengths a time is written with (hhmm, hhmmss) are taken.
            const std::string_view len = TrimView(length);
            if (len != "4" && len != "6") break;
            q.TIME_ON.assign(t);
            if (IsAscii(t)) {
                q.time_hhmm.assign(t.substr(0, 4));
                q.time_colon.assign(t.substr(0, 2)).append(":").append(SubAscii(t, 2, 2));
            } else {
                q.time_hhmm = Left(q.TIME_ON, 4);
                q.time_colon = Left(q.TIME_ON, 2) + ":" + Mid(q.TIME_ON, 3, 2);
            }
            q.has_time = !t.empty();
            break;
        }
        case Field::JCC: q.JCC.assign(t); break;
        case Field::JCG: q.JCG.assign(t); break;
        case Field::SECTION: q.SECTION.assign(t); break;
        case Field::SRX: q.SRX.assign(t); break;
        case Field::STX: q.STX.assign(t); break;
        case Field::OPERATOR: q.OPERATOR.assign(t); break;
        case Field::EXCHANGE1:
            q.APP_N1MM_EXCHANGE1.assign(t);
            q.JCC.assign(t);
            break;
        case Field::POINTS: q.APP_N1MM_POINTS.assign(t); break;
        case Field::RADIO_NR: q.APP_N1MM_RADIO_NR.assign(t); break;
    }
}

}  // namespace

void ParseAdifRecord(std::string_view text, const ConversionTables& tables, AdifQso& q) {
    ParseAdifRecord(text, AdifTableIndex(tables), q);
}

void ParseAdifRecord(std::string_view text, const AdifTableIndex& tables, AdifQso& q) {
    q.Clear();
    std::string longName;
    char shortName[48];
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    auto find = [end](const char* from, char c) -> const char* {
        const void* hit = from < end ? std::memchr(from, c, static_cast<std::size_t>(end - from)) : nullptr;
        return hit ? static_cast<const char*>(hit) : end;
    };
    // Each piece runs from a "<" to the next one; its tag is the text up to
    // the piece's first ">", the field name the tag's text up to its first ":".
    const char* lt = find(begin, '<');
    while (lt < end) {
        const char* const s = lt + 1;
        const char* c = s;
        // The name is upper-cased into shortName as it is scanned (ASCII
        // only; `ascii` tells whether that copy holds all of it).
        bool ascii = true;
        for (; c < end && *c != ':' && *c != '>' && *c != '<'; ++c) {
            const std::size_t k = static_cast<std::size_t>(c - s);
            char ch = *c;
            if (k >= sizeof shortName || static_cast<unsigned char>(ch) >= 0x80) {
                ascii = false;
                continue;
            }
            if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
            shortName[k] = ch;
        }
        if (c == end || *c == '<') {  // no ">" in the piece
            lt = c;
            continue;
        }
        if (*c == '>') {  // a tag without ":" (EOR, EOH)
            lt = find(c, '<');
            continue;
        }
        const char* gt = c + 1;
        while (gt < end && *gt != '>' && *gt != '<') ++gt;
        if (gt == end || *gt == '<') {
            lt = gt;
            continue;
        }
        const char* const next = find(gt + 1, '<');
        lt = next;
        ++q.tag_count;

        const std::string_view rawName = TrimView(std::string_view(s, static_cast<std::size_t>(c - s)));
        // Field names are ASCII in practice and were upper-cased above; any
        // other name goes through the CP932 upper-casing.
        std::string_view name;
        if (ascii) {
            name = std::string_view(shortName + (rawName.data() - s), rawName.size());
        } else {
            longName = UCase(rawName);
            name = longName;
        }
        Field field;
        if (!LookupField(name, field)) continue;
        std::string_view length(c + 1, static_cast<std::size_t>(gt - c - 1));
        if (const std::size_t c2 = length.find(':'); c2 != std::string_view::npos) length = length.substr(0, c2);
        ApplyField(q, field, length, std::string_view(gt + 1, static_cast<std::size_t>(next - gt - 1)));
    }

    // MFSK and PSK carry the mode proper in SUBMODE (FT4, JS8, Q65, PSK31, ...).
    if (!q.SUBMODE.empty()) {
        const std::string m = UpperTrim(q.MODE);
        if (m == "MFSK" || m == "PSK") q.MODE = q.SUBMODE;
    }
    if (AnsiLenB(q.MODE) > 3) q.MODE = tables.Mode(q.MODE);

    // Band and frequency: a record keeps the values it carries; a missing one
    // is derived from the other. The band table's memo follows the band
    // whatever the order of the tags.
    if (!q.BAND.empty()) {
        if (q.FREQ.empty()) {
            FreqFromBand(q, tables);
        } else if (const BandRow* row = tables.Band(q.BAND)) {
            q.band_memo = "Band=" + (*row)[3];
            q.band_place = (*row)[4];
            q.band_row = true;
        }
    } else if (!q.FREQ.empty()) {
        BandFromFreq(q);
    }
}

namespace {

bool AllDigits(std::string_view s) {
    for (const char c : s)
        if (c < '0' || c > '9') return false;
    return !s.empty();
}

int Num(std::string_view s) {
    int v = 0;
    for (const char c : s) v = v * 10 + (c - '0');
    return v;
}

}  // namespace

std::string AdifQsoProblem(const AdifQso& q) {
    if (!q.has_call) return msg::AdifNoCall();
    if (!q.has_date) return msg::AdifNoDate();
    if (!q.has_time) return msg::AdifNoTime();
    const std::string_view d = q.QSO_DATE;
    bool dateOk = d.size() == 8 && AllDigits(d);
    if (dateOk) {
        using namespace std::chrono;
        const year_month_day ymd{year{Num(d.substr(0, 4))}, month{static_cast<unsigned>(Num(d.substr(4, 2)))},
                                 day{static_cast<unsigned>(Num(d.substr(6, 2)))}};
        dateOk = ymd.ok();
    }
    if (!dateOk) return msg::AdifBadDate(q.QSO_DATE);
    const std::string_view t = q.TIME_ON;
    bool timeOk = (t.size() == 4 || t.size() == 6) && AllDigits(t) && Num(t.substr(0, 2)) < 24 &&
                  Num(t.substr(2, 2)) < 60 && (t.size() == 4 || Num(t.substr(4, 2)) < 60);
    if (!timeOk) return msg::AdifBadTime(q.TIME_ON);
    return {};
}

}  // namespace tw
