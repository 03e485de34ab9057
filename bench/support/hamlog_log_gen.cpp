/*
 * Generates HAMLOG records from a pool of stations and writes them as CSV. The constructor fills
 * the pool, fixing call, code, name and QTH per station; Next then draws a station and adds the
 * details of one contact, such as date, time, frequency and remarks. Both use the same random
 * engine, so a draw added or moved in either changes the records that follow. WriteHamlogCsvLog
 * ties the two together and collects the rows in a buffer before writing them.
 */
#include "support/hamlog_log_gen.h"

#include <cstdio>
#include <iterator>
#include <string>

#include "app/codec.h"
#include "app/text_file.h"

namespace twbench {

namespace {

struct Dx {
    const char* prefix;
    const char* code;  // HAMLOG area code of the entity
};
constexpr Dx kDx[] = {{"W", "700"},  {"K", "700"},   {"VK", "750"}, {"DL", "560"}, {"UA", "624"},
                      {"BY", "511"}, {"HL", "521"},  {"9M2", "625"}, {"KH6", "680"}, {"3D2", "609"},
                      {"EA", "583"}, {"PY", "720"},  {"KL7", "690"}, {"VE", "712"}};
constexpr const char* kJaPrefix[] = {"JA", "JH", "JR", "JE", "JF", "JG", "JI", "JJ", "JK", "JL", "JM",
                                     "JN", "JO", "JP", "JQ", "JS", "7K", "7L", "7M", "7N", "8J", "8N"};
constexpr const char* kJaCodes[] = {"1001", "1002", "100110", "100105", "0101", "01002", "2501", "25010",
                                    "4601", "46003", "3001", "30006", "1301", "13002", "2701", "270105"};
constexpr const char8_t* kNames[] = {u8"山田", u8"鈴木一郎", u8"佐藤", u8"ﾀﾅｶ", u8"高橋　健", u8"Taro", u8""};
constexpr const char8_t* kQth[] = {u8"東京都千代田区", u8"大阪市", u8"北海道札幌市中央区", u8"横浜市港北区",
                                   u8"埼玉県さいたま市", u8""};
constexpr const char8_t* kJaRemarks[] = {u8"初QSO　ありがとう", u8"移動運用　ＦＢ", u8"ＴＮＸ　@JA1ZZZ",
                                         u8"ソフト表示能力テスト", u8"", u8"QSL via bureau", u8"BAND=40m"};
constexpr const char* kDxRemarks[] = {"WAS=CA", "WAS=NY TNX", "OC-001 IOTA", "TNX @JA1ZZZ", "$DX", "AS-007",
                                      "", "BAND=20m", "QSL DIRECT", "EU-005"};
constexpr const char* kFreqs[][2] = {{"1.9", "CW"},  {"3.5", "CW"},   {"7", "SSB"},   {"7.025", "CW"},
                                     {"10.1", "RTY"}, {"14.025", "CW"}, {"14.074", "FT8"}, {"18", "SSB"},
                                     {"21", "SSB"},  {"24", "CW"},    {"28.5", "FM"},  {"50", "SSB"},
                                     {"144", "FM"},  {"430", "FM"},   {"1200", "FM"},  {"10G", "CW"}};

}  // namespace

HamlogLogGenerator::HamlogLogGenerator(std::uint32_t seed) : rng_(seed) {
    auto pick = [&](const auto& v) -> const auto& { return v[rng_() % std::size(v)]; };
    auto letters = [&](int k) {
        std::string s;
        for (int i = 0; i < k; ++i) s += static_cast<char>('A' + rng_() % 26);
        return s;
    };
    constexpr std::size_t kStations = 60000;
    stations_.reserve(kStations);
    for (std::size_t i = 0; i < kStations; ++i) {
        Station st;
        // 0 to 6 make a Japanese station, with 6 as the portable form such as JA1ABC/3; 7 to 9
        // make a DX station.
        const unsigned kind = rng_() % 10;
        st.ja = kind < 7;
        if (st.ja) {
            st.call = std::string(pick(kJaPrefix)) + std::to_string(rng_() % 10) + letters(3);
            if (kind == 6) st.call += "/" + std::to_string(rng_() % 10);
            st.code = pick(kJaCodes);
            st.name = tw::sjis(pick(kNames));
            st.qth = tw::sjis(pick(kQth));
        } else {
            const Dx& dx = pick(kDx);
            st.call = std::string(dx.prefix) + std::to_string(rng_() % 10) + letters(2 + rng_() % 2);
            // The second draw happens only for kind 9, so about one station in forty gets this
            // form. The code stays that of the original prefix: P5/W1AB keeps 700.
            st.dxForm = kind == 9 && rng_() % 4 == 0;
            if (st.dxForm) st.call = "P5/" + st.call;
            st.code = dx.code;
            st.name = rng_() % 2 ? "JOHN" : "";
        }
        stations_.push_back(std::move(st));
    }
}

tw::HamlogRecord HamlogLogGenerator::Next() {
    auto pick = [&](const auto& v) -> const auto& { return v[rng_() % std::size(v)]; };
    const std::size_t n = stations_.size();
    // The product of two uniform draws favours low indexes, so early stations recur most: 30000
    // and 30000 give 15000, not 30000. The highest result is 59999 * 59999 / 60000 = 59998, which
    // stays inside the pool.
    const Station& st = stations_[(static_cast<std::uint64_t>(rng_() % n) * (rng_() % n)) / n];
    tw::HamlogRecord r;
    r.Call = st.call;
    r.Code = st.code;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02u/%02u/%02u", static_cast<unsigned>(rng_() % 30), static_cast<unsigned>(1 + rng_() % 12),
                  static_cast<unsigned>(1 + rng_() % 28));
    r.Date = buf;
    // DX contacts are always in UTC; Japanese ones are in JST about three times out of four.
    const bool jst = st.ja && rng_() % 4 != 0;
    std::snprintf(buf, sizeof buf, "%02u:%02u%c", static_cast<unsigned>(rng_() % 24), static_cast<unsigned>(rng_() % 60),
                  jst ? 'J' : 'U');
    r.Time = buf;
    const auto& f = pick(kFreqs);
    r.Freq = f[0];
    r.Mode = f[1];
    const bool cw = r.Mode == "CW" || r.Mode == "RTY";
    r.HisRST = cw ? "599" : "59";
    r.MyRST = cw ? "579" : "57";
    r.GL = rng_() % 3 == 0 ? "PM95" : "";
    static const char* kQsl[] = {"J", "J*", "J**", "M**", "M *", "N", ""};
    r.QSL = pick(kQsl);
    r.Name = st.name;
    if (st.ja) {
        r.QTH = st.qth;
        r.Rmks1 = tw::sjis(pick(kJaRemarks));
        r.Rmks2 = rng_() % 3 == 0 ? tw::sjis(pick(kJaRemarks)) : std::string();
    } else {
        r.Rmks1 = pick(kDxRemarks);
        // The marker goes in front of the remark already chosen, so "WAS=CA" becomes "$DX WAS=CA".
        if (st.dxForm) r.Rmks1 = "$DX " + r.Rmks1;
        r.Rmks2 = rng_() % 2 ? pick(kDxRemarks) : "";
    }
    // "0" needs both a Japanese station and JST; a Japanese contact logged in UTC gets "8" like a
    // DX one.
    r.dx_flag = (st.ja && jst) ? "0" : "8";
    return r;
}

void WriteHamlogCsvLog(const std::filesystem::path& file, std::size_t n, std::uint32_t seed) {
    // Only the name is checked: an existing file is kept even if it was made with another seed or
    // count.
    if (std::filesystem::exists(file)) return;
    // Adding n gives each log size its own sequence.
    HamlogLogGenerator gen(seed + static_cast<std::uint32_t>(n));
    tw::OutputFile out(file);
    std::string buf;
    for (std::size_t i = 0; i < n; ++i) {
        tw::AppendHamlogCsvRow(buf, gen.Next());
        // Rows are passed on in pieces of just over 64 KiB, which saves a write call per row. The
        // Write after the loop delivers the rest and must come before Commit.
        if (buf.size() > (1 << 16)) {
            out.Write(buf);
            buf.clear();
        }
    }
    out.Write(buf);
    out.Commit();
}

}  // namespace twbench
