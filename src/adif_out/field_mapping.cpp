#include "adif_out/field_mapping.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <deque>
#include <mutex>
#include <unordered_map>

#include "adif_out/adif_enums.h"
#include "adif_out/date_time.h"
#include "app/ansi.h"
#include "app/codec.h"
#include "app/settings.h"
#include "refdata/callsign.h"
#include "tables/conversion_tables.h"

namespace tw {

namespace {

bool IsAsciiUpper(unsigned char c) { return c >= 'A' && c <= 'Z'; }
bool IsAsciiLetter(unsigned char c) { return IsAsciiUpper(c) || (c >= 'a' && c <= 'z'); }

// "hh:mm" followed by at most a zone letter or more text: the HAMLOG time form.
bool IsHamlogTime(std::string_view t) {
    if (t.size() < 5 || t[2] != ':') return false;
    if (!IsDigit(t[0]) || !IsDigit(t[1]) || !IsDigit(t[3]) || !IsDigit(t[4])) return false;
    const int h = (t[0] - '0') * 10 + (t[1] - '0');
    const int m = (t[3] - '0') * 10 + (t[4] - '0');
    return h <= 23 && m <= 59;
}

// InStr(s, needle) > 0, with a plain byte search first: when the bytes are
// absent the text cannot hold the needle at a character boundary either, and
// in an ASCII text every byte is a character.
bool Contains(std::string_view s, std::string_view needle) {
    return s.find(needle) != std::string_view::npos && (IsAsciiText(s) || InStr(s, needle) > 0);
}

// HasDoubleByteChar, answered at once for an ASCII text (no lead byte in it).
bool HasDoubleByte(std::string_view s) { return !IsAsciiText(s) && HasDoubleByteChar(s); }

// Trim in place.
void TrimInPlace(std::string& s) {
    const auto e = s.find_last_not_of(' ');
    if (e == std::string::npos) {
        s.clear();
        return;
    }
    s.erase(e + 1);
    s.erase(0, s.find_first_not_of(' '));
}

// UCase(s) into `out`; an ASCII text is upper-cased here (UCase changes
// only a-z in it), so the common case needs no new string.
void AssignUpper(std::string& out, std::string_view s) {
    if (!IsAsciiText(s)) {
        out = UCase(s);
        return;
    }
    out.assign(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
}

// JoinRemarks into `out`.
void AssignJoinedRemarks(std::string& out, const WorkingValues& w) {
    out.assign(w.rec.Rmks1).append("  ").append(w.rec.Rmks2);
    TrimInPlace(out);
}

bool HasGSuffix(std::string_view f) { return !f.empty() && (f.back() == 'G' || f.back() == 'g'); }

}  // namespace

namespace {

std::uint64_t HashCall(std::string_view s) {
    std::uint64_t h = 1469598103934665603ull;  // FNV-1a
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    return h ^ (h >> 29);
}

}  // namespace

struct CallsignCache::Impl {
    // Open addressing over small slots that hold the call itself (calls of
    // up to kInline bytes; longer ones are kept in `longCalls`) and its
    // entity: a lookup touches one slot, and the few distinct entities stay
    // in the cache. The threads of a run share one table without a lock: a
    // slot is claimed by swapping its entity from none to "busy", filled,
    // then published with its entity; a reader takes only published slots.
    // The table is sized by the run when it is made and never moves.
    static constexpr std::size_t kInline = 15;
    struct Slot {
        const Entity* entity;  // nullptr: free; Busy(): being filled
        std::uint32_t tag;     // high bits of the call's hash
        std::uint8_t length;
        char call[kInline];
    };
    static constexpr std::size_t kMaxSlots = std::size_t{1} << 17;
    static const Entity* Busy() { return reinterpret_cast<const Entity*>(&busyMark); }
    static inline const char busyMark = 0;

    // Twice as many slots as the calls expected (a power of two), at most
    // kMaxSlots; each slot is touched here once, before any thread shares them.
    explicit Impl(std::size_t expectedCalls) {
        std::size_t n = 4096;
        while (n < kMaxSlots && n < expectedCalls * 2) n *= 2;
        table.assign(n, Slot{});
        slots = table.data();
        mask = n - 1;
        maxEntries = n / 2;
    }
    const Entity& Get(const RefTables& ref, std::string_view call);
    const Entity& EntityOf(const RefTables& ref, const std::string& dxKey);

    std::vector<Slot> table;
    Slot* slots = nullptr;
    std::size_t mask = 0, maxEntries = 0;
    // Written on every new call: on a cache line of its own, away from what
    // every lookup reads.
    alignas(64) std::atomic<std::size_t> size{0};
    alignas(64) std::mutex longMu;
    std::unordered_map<std::string, const Entity*> longCalls;
    // Entities never move once made (a deque keeps them in place).
    std::mutex entityMu;
    std::deque<Entity> entities;
    std::unordered_map<std::string, const Entity*> entityByKey;  // entity key as analysed -> entity
};

CallsignCache::CallsignCache(std::size_t expectedCalls) : impl_(std::make_unique<Impl>(expectedCalls)) {}
CallsignCache::~CallsignCache() = default;

const CallsignCache::Entity& CallsignCache::Get(const RefTables& ref, std::string_view call) {
    return impl_->Get(ref, call);
}

// The entity is a function of the entity key the analysis gives: each key
// is looked up in the master once.
const CallsignCache::Entity& CallsignCache::Impl::EntityOf(const RefTables& ref, const std::string& dxKey) {
    {
        const std::lock_guard lock(entityMu);
        if (const auto it = entityByKey.find(dxKey); it != entityByKey.end()) return *it->second;
    }
    Entity made{Trim(dxKey), LookupDxccMaster(ref, dxKey).name};
    const std::lock_guard lock(entityMu);
    if (const auto it = entityByKey.find(dxKey); it != entityByKey.end()) return *it->second;  // made meanwhile
    const Entity& e = entities.emplace_back(std::move(made));
    entityByKey.emplace(dxKey, &e);
    return e;
}

const CallsignCache::Entity& CallsignCache::Impl::Get(const RefTables& ref, std::string_view call) {
    const std::uint64_t h = HashCall(call);
    const auto tag = static_cast<std::uint32_t>(h >> 32);
    auto entityOf = [](Slot& s) { return std::atomic_ref<const Entity*>(s.entity).load(std::memory_order_acquire); };
    auto holds = [&](const Slot& s) {
        return s.tag == tag && s.length == call.size() && std::memcmp(s.call, call.data(), call.size()) == 0;
    };
    const bool inlineCall = call.size() <= kInline;
    if (inlineCall) {
        for (std::size_t i = h & mask;; i = (i + 1) & mask) {
            const Entity* e = entityOf(slots[i]);
            if (!e) break;
            if (e != Busy() && holds(slots[i])) return *e;
        }
    } else {
        const std::lock_guard lock(longMu);
        if (const auto it = longCalls.find(std::string(call)); it != longCalls.end()) return *it->second;
    }
    // The analysis runs outside any lock; two threads that meet a new call
    // at once both work it out and keep the same entity.
    const Entity& e = EntityOf(ref, AnalyseCallsign(ref, call).dx_key);
    if (!inlineCall) {
        const std::lock_guard lock(longMu);
        if (longCalls.size() < maxEntries) longCalls.emplace(call, &e);
        return e;
    }
    // Full: the rest of the run's calls are not kept.
    if (size.load(std::memory_order_relaxed) >= maxEntries || size.fetch_add(1, std::memory_order_relaxed) >= maxEntries)
        return e;
    for (std::size_t i = h & mask;; i = (i + 1) & mask) {
        Slot& s = slots[i];
        const Entity* none = nullptr;
        if (std::atomic_ref<const Entity*>(s.entity).compare_exchange_strong(none, Busy(), std::memory_order_acq_rel)) {
            s.tag = tag;
            s.length = static_cast<std::uint8_t>(call.size());
            std::memcpy(s.call, call.data(), call.size());
            std::atomic_ref<const Entity*>(s.entity).store(&e, std::memory_order_release);
            return e;
        }
        // Taken: by this call (another thread was quicker) or by another one.
        if (none != Busy() && holds(s)) return *none;
    }
}

MappingOptions MappingOptionsFrom(const Settings& s) {
    MappingOptions o;
    o.check1 = s.Chk_1 == 1;
    o.check2 = s.Chk_2 == 1;
    o.check3 = s.Chk_3 == 1;
    o.check4 = s.Chk_4 == 1;
    o.check5 = s.Chk_5 == 1;
    o.check6 = s.Chk_6 == 1;
    o.check7 = s.Chk_7 == 1;
    o.check8 = s.Chk_8 == 1;
    o.check9 = s.Chk_9 == 1;
    o.check10 = s.Chk_10 == 1;
    o.check11 = s.Chk_11 == 1;
    o.check14 = s.Chk_14 == 1;
    o.check16 = s.Chk_16 == "1";
    o.option2 = s.Op_2;
    o.wasMoji = Trim(s.was_moji);
    return o;
}

MappingTables PrepareMappingTables(const ConversionTables& t) {
    MappingTables m;
    for (std::size_t k = 0; k < m.band.size() && k < t.band.size(); ++k) {
        m.band[k].adif = t.band[k][1];
        m.band[k].csvUpper = UCase(t.band[k][2]);
        m.band[k].memoUpper = UCase(t.band[k][3]);
        m.band[k].placement = t.band[k][4];
    }
    m.mode = ModeLookup(t, ModeLookup::Direction::CsvToAdif);
    return m;
}

const std::vector<std::string>& UsStateList() {
    static const std::vector<std::string> list =
        Split(std::string("AL,AR,AZ,CA,CO,CT,DE,FL,GA,IA,ID,IL,IN,KS,KY,LA,MA,MD,ME,MI,MN,MO,MS,") +
                  "MT,NC,ND,NE,NH,NJ,NM,NY,NV,OH,OK,OR,PA,RI,SC,SD,TN,TX,UT,VA,VT,WA,WI,WV,WY",
              ",");
    return list;
}

void WorkingValues::ResetDerived() {
    for (std::string* f : {&Rmks1Upper, &Rmks2Upper, &RemarksUpper, &FreqInt, &Route, &SentMark, &RcvdMark, &DateText,
                           &TimeText})
        f->clear();
    StateText1 = StateText2 = DxPrefix = MasterName = {};
    DxMarkerSum = 0;
    FreqBandOnly = false;
    ModeKnown = false;
    out.Clear();
}

void PrepareRemarks(WorkingValues& w) {
    AssignUpper(w.Rmks1Upper, w.rec.Rmks1);
    AssignUpper(w.Rmks2Upper, w.rec.Rmks2);
    w.RemarksUpper.assign(w.Rmks1Upper).append("  ").append(w.Rmks2Upper);
    if (!w.RemarksUpper.empty() && (w.RemarksUpper.front() == ' ' || w.RemarksUpper.back() == ' '))
        w.RemarksUpper = Trim(w.RemarksUpper);
    w.StateText1 = w.rec.Rmks1;
    w.StateText2 = w.rec.Rmks2;
    // "$" (24) is never the second byte of a double-byte character.
    w.DxMarkerSum = 0;
    if (w.rec.Rmks2.find('$') != std::string::npos) w.DxMarkerSum += InStr(w.rec.Rmks2, "$DX");
    if (w.rec.Rmks1.find('$') != std::string::npos) w.DxMarkerSum += InStr(w.rec.Rmks1, "$DX");
}

void SelectRemarks(WorkingValues& w, const MappingOptions& o) {
    if (!(o.check1 && (o.check5 || !HasDoubleByte(w.rec.Rmks1)))) w.rec.Rmks1 = {};
    if (!(o.check2 && (o.check6 || !HasDoubleByte(w.rec.Rmks2)))) w.rec.Rmks2 = {};
}

std::string JoinRemarks(const WorkingValues& w) {
    std::string joined;
    AssignJoinedRemarks(joined, w);
    return joined;
}

std::string FinishCommentText(std::string_view joined, const WorkingValues& w, bool check14) {
    std::string c = joined.find('$') == std::string_view::npos ? std::string(joined) : Trim(Replace(joined, "$DX", ""));
    if (check14 && w.DxMarkerSum == 1) c += "$DX";
    return c;
}

std::string ExtractIota(std::string_view rmks1, std::string_view rmks2) {
    static constexpr std::string_view kPrefixes[] = {"EU-", "AF-", "AN-", "AS-", "NA-", "OC-", "SA-"};
    // The prefixes whose bytes stand before some "-" of either remark: only
    // those can be found. "-" (2D) is never the second byte of a double-byte
    // character.
    unsigned present = 0;
    for (const std::string_view r : {rmks1, rmks2})
        for (auto d = r.find('-', 2); d != std::string_view::npos; d = r.find('-', d + 1))
            for (std::size_t k = 0; k < std::size(kPrefixes); ++k)
                if (r[d - 2] == kPrefixes[k][0] && r[d - 1] == kPrefixes[k][1]) present |= 1u << k;
    std::string iota;
    if (!present) return iota;
    // The six characters from the first prefix of the remark, trimmed; in an
    // ASCII text they are bytes.
    auto take = [&](std::string_view r, bool ascii, std::string_view p) {
        if (ascii) {
            if (const auto at = r.find(p); at != std::string_view::npos) iota = TrimView(r.substr(at, 6));
        } else if (const auto at = Contains(r, p) ? InStr(r, p) : 0; at > 0) {
            iota = Trim(Mid(r, at, 6));
        }
    };
    const bool ascii1 = IsAsciiText(rmks1), ascii2 = IsAsciiText(rmks2);
    for (std::size_t k = 0; present >> k; ++k) {
        if (!(present >> k & 1)) continue;
        take(rmks1, ascii1, kPrefixes[k]);
        take(rmks2, ascii2, kPrefixes[k]);
    }
    return iota;
}

std::string FreqIntOf(std::string_view freq) {
    const auto dot = freq.find('.');
    return std::string(dot == std::string_view::npos ? freq : freq.substr(0, dot));
}

std::string FreqInMhz(std::string_view freq) {
    const std::string f = Trim(freq);
    if (!HasGSuffix(f)) return f;
    const std::string_view num(f.data(), f.size() - 1);
    const auto dot = num.find('.');
    std::string whole(num.substr(0, dot == std::string_view::npos ? num.size() : dot));
    std::string frac(dot == std::string_view::npos ? std::string_view() : num.substr(dot + 1));
    if (whole.empty() && frac.empty()) return f;
    for (char c : whole)
        if (!IsDigit(c)) return f;
    for (char c : frac)
        if (!IsDigit(c)) return f;
    while (frac.size() < 3) frac.push_back('0');
    whole += frac.substr(0, 3);
    frac.erase(0, 3);
    while (!frac.empty() && frac.back() == '0') frac.pop_back();
    const auto nz = whole.find_first_not_of('0');
    whole = (nz == std::string::npos) ? "0" : whole.substr(nz);
    return frac.empty() ? whole : whole + "." + frac;
}

std::string_view BandOfFrequency(std::string_view freqText) {
    const std::string_view freq = TrimView(freqText);
    double v, f;
    if (HasGSuffix(freq)) {
        f = Val(freq.substr(0, freq.size() - 1)) * 1000.0;
        v = std::floor(f + 1e-9);
    } else {
        v = Val(freq.substr(0, std::min(freq.find('.'), freq.size())));  // FreqIntOf
        f = Val(freq);
    }
    return BandOfMhz(v, f);
}

namespace {

// The band memo: "BAND=" + the memo of the first band row of FreqInt in the
// remark of the row's placement. True (BAND set) when it is there.
bool DeriveMemoBand(WorkingValues& w, const MappingTables& t) {
    w.out.BandFromMemo = false;
    if (!Contains(w.Rmks1Upper, "BAND=") && !Contains(w.Rmks2Upper, "BAND=")) return false;
    const std::string_view fi = TrimView(w.FreqInt);
    for (const auto& row : t.band) {
        if (row.csvUpper != fi) continue;
        const std::string memo = "BAND=" + row.memoUpper;
        const std::string& where = (row.placement == "1") ? w.Rmks1Upper : w.Rmks2Upper;
        if (!Contains(where, memo)) return false;  // only the first row with this frequency is considered
        w.out.Band = row.adif;
        w.out.BandFromMemo = true;
        return true;
    }
    return false;
}

}  // namespace

void DeriveAdifBand(WorkingValues& w, const MappingTables& t) {
    if (!DeriveMemoBand(w, t)) w.out.Band = BandOfFrequency(w.rec.Freq);
}

bool FreqOutsideBand(std::string_view freqMhz, std::string_view band) {
    return !freqMhz.empty() && AdifBandEdges(band) && !FreqInsideAdifBand(freqMhz, band);
}

std::string MapCsvModeToAdif(std::string_view mode, const MappingTables& t) { return t.mode.Map(mode); }

std::string MapZlogMode(std::string_view mode) {
    if (mode == "STV" || mode == "SST") return "SSTV";
    if (mode == "RTY" || mode == "TTY" || mode == "RTT") return "RTTY";
    if (mode == "PSK" || mode == "PS3") return "PSK31";
    return std::string(mode);
}

void SplitJccJcg(std::string_view code, std::string& jcc, std::string& jcg) {
    jcc.clear();
    jcg.clear();
    // Val of the first character: a digit gives its value, anything else 0.
    const bool below5 = code.empty() || !(code[0] >= '5' && code[0] <= '9');
    if (below5) {
        if (AnsiLenB(code) == 4) jcc.assign(code);
        if (AnsiLenB(code) > 4) jcg.assign(code);
    }
}

std::string LookupHamlogCodeDxcc(std::string_view code, const RefTables& ref) {
    const bool ascii = IsAsciiText(code);
    const std::string key = ascii ? std::string() : Left(code, 6);
    // The first row of h2L_cty.mas whose trimmed code is the trimmed key.
    const MasterEntry* hit = ref.h2lCty.Find(ascii ? code.substr(0, 6) : std::string_view(key));
    std::string dxcc(hit ? TrimView(hit->code) : std::string_view("0"));
    if (dxcc == "0" && Val(ascii ? code.substr(0, 3) : std::string_view(Left(code, 3))) <= 500) dxcc = "339";
    if (dxcc.empty()) dxcc = "0";
    return dxcc;
}

std::string ExtractQslManager(std::string_view remarksUpper) {
    if (IsAsciiText(remarksUpper)) {  // characters are bytes
        const auto at = remarksUpper.find('@');
        const std::string_view v = TrimView(remarksUpper.substr(at == std::string_view::npos ? 0 : at + 1, 10));
        return std::string(v.substr(0, v.find(' ')));
    }
    const auto p = InStr(remarksUpper, "@");
    std::string v = Trim(Mid(remarksUpper, p + 1, 10));
    if (const auto sp = InStr(v, " "); sp > 0) v = Left(v, sp - 1);
    return v;
}

void ConvertQslColumn(WorkingValues& w) {
    const std::string_view q = w.rec.QSL;
    if (IsAsciiText(q)) {
        auto at = [&](std::size_t k, std::string& into) { into.assign(1, k < q.size() ? q[k] : ' '); };
        at(0, w.Route);
        at(1, w.SentMark);
        at(2, w.RcvdMark);
    } else {
        std::string p(q);
        while (Len(p) < 3) p.push_back(' ');
        w.Route = Mid(p, 1, 1);
        w.SentMark = Mid(p, 2, 1);
        w.RcvdMark = Mid(p, 3, 1);
    }
    w.out.QslSent = TrimView(w.SentMark).empty() ? "N" : "Y";
    w.out.QslRcvd = TrimView(w.RcvdMark).empty() ? "N" : "Y";
    w.out.QslVia = (w.Route == "M") ? ExtractQslManager(w.RemarksUpper) : std::string();
}

std::string SelectOpName(std::string_view name, bool check8) {
    if (!check8 || HasDoubleByte(name)) return {};
    return Trim(name);
}

namespace {

bool AcceptState(std::string_view cand, std::string_view dxPrefix) {
    if (dxPrefix == "KH6") return cand == "HI";
    if (dxPrefix == "KL") return cand == "AK";
    for (const auto& s : UsStateList())
        if (cand == s) return true;
    return false;
}

}  // namespace

std::string StateMarkerSearch(std::string_view text, std::string_view wasMoji, std::string_view dxPrefix) {
    if (wasMoji.empty()) return {};  // no marker to look for
    std::string t = UCase(text);
    const std::string& ideoSpace = sjis<u8"　">();
    for (int k = 0; k < 6; ++k) {
        // A pass that finds nothing to replace leaves the text as it is, and so would every later one.
        const bool ideo = t.find(ideoSpace) != std::string::npos;
        const bool dbl = t.find("  ") != std::string::npos;
        if (!ideo && !dbl) break;
        if (ideo) t = Replace(t, ideoSpace, " ");
        if (dbl || ideo) t = Replace(t, "  ", " ");
    }
    t = Trim(t);
    const auto p = InStrB(t, wasMoji);
    if (p <= 0) return {};
    std::string cand = AnsiMidB(t, p, AnsiLenB(wasMoji) + 3);
    cand = Left(Trim(Replace(cand, wasMoji, "")), 2);
    return AcceptState(cand, dxPrefix) ? cand : std::string();
}

std::string StateFreeSearch(std::string_view text, std::string_view dxPrefix) {
    // Two ASCII letters framed by non-letters (or the ends of the text),
    // visited character by character so a trail byte is never a letter.
    const std::string t = " " + UCase(text) + "   ";
    std::string found;
    const std::size_t n = t.size();
    std::size_t i = 0;
    bool prevLetter = false;
    while (i + 2 < n) {  // positions 1 .. byte length - 2
        const std::size_t w = CharBytesAt(t, i);
        const auto c0 = static_cast<unsigned char>(t[i]);
        if (w == 1 && !prevLetter && IsAsciiLetter(c0) && i + 1 < n) {
            const auto c1 = static_cast<unsigned char>(t[i + 1]);
            const bool after = (i + 2 < n) && CharBytesAt(t, i + 2) == 1 &&
                               IsAsciiLetter(static_cast<unsigned char>(t[i + 2]));
            if (IsAsciiLetter(c1) && !after) {
                const std::string cand = t.substr(i, 2);
                if (AcceptState(cand, dxPrefix)) found = cand;
            }
        }
        prevLetter = (w == 1 && IsAsciiLetter(c0));
        i += w;
    }
    return found;
}

std::string ExtractUsState(const WorkingValues& w, const MappingOptions& o) {
    if (!o.check9) return {};
    const std::string_view p = w.DxPrefix;
    if (p != "W" && p != "K" && p != "KH6" && p != "KL") return {};
    std::string state;
    auto search = [&](std::string_view text) {
        std::string r;
        if (o.check10) {
            r = StateMarkerSearch(text, o.wasMoji, p);
        } else if (o.check11) {
            r = StateMarkerSearch(text, o.wasMoji, p);
            if (std::string f = StateFreeSearch(text, p); !f.empty()) r = f;
        } else {
            r = StateFreeSearch(text, p);
        }
        if (!r.empty()) state = r;
    };
    if (o.option2 == 0 || o.option2 == 2) search(w.StateText1);
    if (o.option2 == 1 || o.option2 == 2) search(w.StateText2);
    return state;
}

bool PassesRecordFilter(std::string_view code, std::string_view time, const MappingOptions& o) {
    if (o.check4) return Val(Left(code, 3)) > 500;
    if (o.check3) return InStr(time, "U") > 0;
    return true;
}

namespace {

bool ValidMoment(const HamlogValues& rec) { return ParseHamlogDate(rec.Date) && IsHamlogTime(rec.Time); }

}  // namespace

namespace {

// Read: the record's values in the forms the mapping works on (date,
// upper-case remarks where they can matter, JCC/JCG, QSL, date and time texts).
void PrepareRecordValues(WorkingValues& w, RecordSource source, AdifLayout layout, const MappingOptions& o) {
    if (w.rec.Date.size() == 10) {  // "yyyy/mm/dd"
        w.NormalDate = NormalizeHamlogDate(w.rec.Date);
        w.rec.Date = w.NormalDate;
    }

    // The upper-case remarks serve the band memo (a remark holding "=") and,
    // in the H->L layout, the manager route "M" and the state search; without
    // these they cannot change the result. "=" (3D) and "M" (4D) as a first
    // byte are never part of a double-byte character.
    const bool h2l = layout == AdifLayout::H2l;
    const bool needUpper = w.rec.Rmks1.find('=') != std::string::npos || w.rec.Rmks2.find('=') != std::string::npos ||
                           (h2l && ((!w.rec.QSL.empty() && w.rec.QSL[0] == 'M') || o.check9));
    if (needUpper) {
        PrepareRemarks(w);
    } else {
        if (w.rec.Rmks2.find('$') != std::string::npos) w.DxMarkerSum += InStr(w.rec.Rmks2, "$DX");
        if (w.rec.Rmks1.find('$') != std::string::npos) w.DxMarkerSum += InStr(w.rec.Rmks1, "$DX");
    }
    SplitJccJcg(w.rec.Code, w.out.Jcc, w.out.Jcg);
    if (h2l) ConvertQslColumn(w);  // the eQSL layout has no QSL fields

    // Date and time forms: yymmdd and hhmm + zone for CSV and zLog rows; the
    // database keeps "yy/mm/dd" and "hh:mm" + zone (the writer removes "/" and ":").
    if (source == RecordSource::HamlogDb) {
        w.DateText = w.rec.Date;
        w.TimeText = w.rec.Time;
    } else {
        const std::string_view d = w.rec.Date;  // checked above: "yy/mm/dd"
        w.DateText.assign(d, 0, 2).append(d, 3, 2).append(d, 6, 2);
        const std::string_view t = w.rec.Time;
        if (IsAsciiText(t))
            w.TimeText.assign(t, 0, 2).append(t, t.size() - 3, 3);
        else
            w.TimeText = Mid(t, 1, 2) + Right(t, 3);
    }
    w.rec.Freq = TrimView(w.rec.Freq);
}

// Map: the comment and IOTA, and for H->L the entity of the call.
void MapComment(WorkingValues& w, RecordSource source, AdifLayout layout, const MapContext& ctx) {
    const MappingOptions& o = ctx.options;
    if (layout == AdifLayout::H2l) {
        SelectRemarks(w, o);
        AssignJoinedRemarks(w.out.Comment, w);  // finished below
        w.out.Iota = ExtractIota(w.rec.Rmks1, w.rec.Rmks2);
        if (ctx.ref) {
            const CallsignCache::Entity& e = ctx.memo.Calls().Get(*ctx.ref, w.CallOut);
            w.DxPrefix = e.dxPrefix;
            w.MasterName = e.masterName;
        }
        // FinishCommentText on the joined remarks, in place.
        if (w.out.Comment.find('$') != std::string::npos) w.out.Comment = Trim(Replace(w.out.Comment, "$DX", ""));
        if (o.check14 && w.DxMarkerSum == 1) w.out.Comment += "$DX";
    } else if (source == RecordSource::HamlogCsv) {
        // The eQSL CSV loop drops a remark with a double-byte character whatever
        // the check boxes say, and marks a portable call with Check7.
        if (HasDoubleByte(w.rec.Rmks1)) w.rec.Rmks1 = {};
        if (HasDoubleByte(w.rec.Rmks2)) w.rec.Rmks2 = {};
        std::string c = JoinRemarks(w);
        if (o.check7 && InStr(w.CallOut, "/") > 0) c = std::string("UR ").append(w.CallOut).append(" ") + c;
        // "$" (24) is never the second byte of a double-byte character.
        w.out.Comment = c.find('$') == std::string::npos ? Trim(c) : Trim(Replace(c, "$DX", ""));
    } else {
        SelectRemarks(w, o);
        w.out.Comment = FinishCommentText(JoinRemarks(w), w, o.check14);
    }
}

// Map: the band, FREQ and mode, and the date with its century. Without a
// band memo, BAND and FREQ depend on Freq alone, and MODE on Mode alone.
void MapBandAndMode(WorkingValues& w, RecordSource source, const MapContext& ctx) {
    w.FreqInt = FreqIntOf(w.rec.Freq);
    if (!w.rec.Freq.empty() && w.rec.Freq.back() == '.')
        w.rec.Freq = (source == RecordSource::Zlog) ? TrimView(w.FreqInt) : std::string_view(w.FreqInt);
    if (!DeriveMemoBand(w, ctx.tables)) {  // a memo band is written without FREQ
        const MappingMemo::FreqValues& f = ctx.memo.freqs.Get(w.rec.Freq, [](std::string_view freq) {
            MappingMemo::FreqValues v;
            v.band = BandOfFrequency(freq);
            v.freq = FreqInMhz(freq);
            v.bandOnly = FreqOutsideBand(v.freq, v.band);
            if (v.bandOnly) v.freq.clear();
            return v;
        });
        w.out.Band = f.band;
        w.out.Freq = f.freq;
        w.FreqBandOnly = f.bandOnly;
    }
    const MappingMemo::ModeValues& m = ctx.memo.modes.Get(w.rec.Mode, [&](std::string_view mode) {
        MappingMemo::ModeValues v;
        v.mode = (source == RecordSource::Zlog) ? MapZlogMode(mode) : MapCsvModeToAdif(mode, ctx.tables);
        v.known = IsAdifMode(v.mode);
        return v;
    });
    w.out.Mode = m.mode;
    w.ModeKnown = m.known;

    w.DateText.insert(0, CenturyPrefix(std::string_view(w.DateText).substr(0, 2)));  // digits: Left is a cut
}

// Map: the fields only the H->L layout writes (DXCC, name, state, QTH, RST
// received, grid); the eQSL layout has no QSL or IOTA fields, which stay empty.
void MapLayoutFields(WorkingValues& w, RecordSource source, AdifLayout layout, const MapContext& ctx) {
    const MappingOptions& o = ctx.options;
    if (layout == AdifLayout::H2l) {
        if (source != RecordSource::Zlog && !TrimView(w.rec.Code).empty() && ctx.ref)
            w.out.DxccCode = ctx.memo.dxccByCode.Get(
                w.rec.Code, [&](std::string_view code) { return LookupHamlogCodeDxcc(code, *ctx.ref); });
        w.out.OpName = SelectOpName(w.rec.Name, o.check8);
        w.out.State = ExtractUsState(w, o);
        if (o.check16) {
            if (source == RecordSource::Zlog) {
                w.out.QthOut = Trim(w.MasterName);
            } else {
                w.out.QthOut = Trim(w.rec.QTH);
                if (w.out.QthOut.empty()) w.out.QthOut = Trim(w.MasterName);
            }
        }
        w.out.MyRst = w.rec.MyRST;
        w.out.Grid = w.rec.GL;
    }
}

}  // namespace

MapOutcome MapWorkingValues(WorkingValues& w, RecordSource source, AdifLayout layout, const MapContext& ctx) {
    if (!ValidMoment(w.rec)) return MapOutcome::BadDateTime;
    w.ResetDerived();  // nothing of the previous record stays
    const MappingOptions& o = ctx.options;
    PrepareRecordValues(w, source, layout, o);
    MapComment(w, source, layout, ctx);
    MapBandAndMode(w, source, ctx);
    MapLayoutFields(w, source, layout, ctx);

    if (!PassesRecordFilter(w.rec.Code, w.TimeText, o)) return MapOutcome::Filtered;

    w.out.CallOut = w.CallOut;
    w.out.QsoDate = w.DateText;
    w.out.TimeOn = w.TimeText;
    w.out.HisRst = w.rec.HisRST;
    if (!PrepareAdifDateTime(w.out, ctx.timeMode)) return MapOutcome::BadDateTime;
    return MapOutcome::Write;
}

}  // namespace tw
