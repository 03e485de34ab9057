#include "refdata/callsign.h"

#include <algorithm>
#include <array>

#include "app/ansi.h"

namespace tw {
namespace {

// The longest prefix of `s` in the short-prefix table: for k from `n` down
// to 1 the trimmed first k characters of `s`; the first table entry equal to
// the first candidate that has one. The index holds each prefix's first
// entry, and only prefixes under 7 bytes are in the table, so longer
// candidates are passed over.
const PrefixEntry* LongestShortPrefix(const PrefixTables& t, std::string_view s, std::int64_t n) {
    if (IsAsciiText(s)) {  // characters are bytes: the candidates are views of `s`
        for (std::int64_t k = std::min<std::int64_t>(n, static_cast<std::int64_t>(s.size())); k >= 1; --k) {
            const std::string_view cand = TrimView(s.substr(0, static_cast<std::size_t>(k)));
            if (cand.size() >= 7) continue;
            const std::size_t at = t.shortIndex.Find(t.shortPrefixes, cand);
            if (at != PrefixIndex::npos) return &t.shortPrefixes[at];
        }
        return nullptr;
    }
    const std::int64_t chars = Len(s);
    for (std::int64_t k = std::min(n, chars); k >= 1; --k) {
        const std::string cand = Trim(Left(s, k));
        if (cand.size() >= 7) continue;
        const std::size_t at = t.shortIndex.Find(t.shortPrefixes, cand);
        if (at != PrefixIndex::npos) return &t.shortPrefixes[at];
    }
    return nullptr;
}

// The first long-prefix entry (in table order) whose prefix `call` begins
// with. Every such prefix is one of the leading pieces of `call`, so the
// earliest entry among their index hits is the first match of a scan. Long
// prefixes are 7 to 10 bytes (the prefix field of the expanded lines).
const PrefixEntry* FirstLongPrefix(const PrefixTables& t, std::string_view call) {
    if (t.longIndex.empty()) return nullptr;
    std::size_t best = t.longPrefixes.size();
    for (std::size_t len = 7; len <= std::min<std::size_t>(call.size(), 10); ++len) {
        best = std::min(best, t.longIndex.Find(t.longPrefixes, call.substr(0, len)));
    }
    return best < t.longPrefixes.size() ? &t.longPrefixes[best] : nullptr;
}

bool IsPortableDesignator(std::string_view r) {
    static constexpr std::array<std::string_view, 14> kDesignators = {
        "mm", "MM", "m", "M", "p", "P", "qrp", "QRP", "qrpp", "QRPp", "r", "R", "a", "A"};
    if (r.empty() || IsDigit(r[0])) return true;
    return std::find(kDesignators.begin(), kDesignators.end(), r) != kDesignators.end();
}

bool IsMobileDesignator(std::string_view r) { return r == "mm" || r == "MM" || r == "m" || r == "M"; }

}  // namespace

bool CheckJaStation(std::string_view c) {
    if (c.size() < 3 || !IsDigit(c[2])) return false;
    if ((c[0] == '7' || c[0] == '8') && c[1] >= 'J' && c[1] <= 'N') return true;
    return c[0] == 'J' && c[1] >= 'A' && c[1] <= 'S';
}

std::string BaseCallsign(std::string_view call) {
    if (InStr(call, "/") == 0) return std::string(call);
    const auto parts = Split(call, "/");
    return AnsiLenB(parts[0]) > AnsiLenB(parts[1]) ? parts[0] : parts[1];
}

CallAnalysis AnalyseCallsign(const RefTables& ref, std::string_view call) {
    const PrefixTables& t = ref.prefixes;
    CallAnalysis r;
    const std::string_view trimmed = TrimView(call);
    const std::int64_t n = AnsiLenB(trimmed);

    const std::size_t exact = t.exactIndex.Find(t.exactCalls, trimmed);
    if (exact != PrefixIndex::npos) {
        r.exact = true;
        r.dx_key = t.exactCalls[exact].key;
    }

    const std::int32_t slash = InStr(call, "/");
    bool reversed = false;
    if (slash == 0) {
        r.call_left = std::string(call);
        r.call_right = " ";
        if (!r.exact) {
            if (const PrefixEntry* e = LongestShortPrefix(t, call, n)) r.dx_key = e->key;
        }
        r.home_call = std::string(call);
        r.portable_part = " ";
    } else {
        r.call_left = Left(call, slash - 1);
        r.call_right = Trim(Mid(call, slash + 1));
        const bool leftShorter = AnsiLenB(r.call_left) < AnsiLenB(r.call_right);
        if (r.exact) {
            reversed = leftShorter;
        } else if (const PrefixEntry* e = FirstLongPrefix(t, call)) {
            r.dx_key = e->key;
        } else {
            const PrefixEntry* left = LongestShortPrefix(t, r.call_left, n);
            const std::string leftKey = left ? std::string(left->key) : std::string();
            const bool designator = IsPortableDesignator(r.call_right);
            std::string rightKey;
            if (!designator) {
                if (const PrefixEntry* e = LongestShortPrefix(t, r.call_right, AnsiLenB(r.call_right))) rightKey = e->key;
            }
            if (leftShorter) {
                r.dx_key = leftKey;
                reversed = true;
            } else {
                r.dx_key = rightKey;
            }
            if (designator && !IsMobileDesignator(r.call_right)) r.dx_key = leftKey;
            if (r.call_left.rfind("9M", 0) == 0) r.dx_key = "9M6";
            if (Trim(leftKey) == "3D2" && r.call_right == "R") r.dx_key = "3D2/r";
        }
        if (reversed) {
            r.home_call = r.call_right;
            r.portable_part = r.call_left;
            r.dx_mark = "$DX";
        } else {
            r.home_call = r.call_left;
            r.portable_part = r.call_right;
        }
    }
    if (AnsiLenB(r.home_call) >= 7 || r.dx_mark == "$DX") r.long_call = std::string(call);
    return r;
}

CodeName LookupDxccMaster(const RefTables& ref, std::string_view dxKey) {
    const MasterEntry* e = ref.dxccMaster.Find(dxKey);
    return e ? CodeName{e->code, e->name} : CodeName{};
}

CodeName LookupJccJcg(const RefTables& ref, std::string_view number) {
    const MasterEntry* e = ref.jccJcg.Find(number);
    return e ? CodeName{e->code, e->name} : CodeName{};
}

CodeName LookupL2hCty(const MasterTable& l2hCty, std::string_view dxcc) {
    const MasterEntry* e = l2hCty.Find(dxcc);
    return e ? CodeName{e->code, e->name} : CodeName{};
}

std::optional<std::string> LookupH2lCty(const RefTables& ref, std::string_view code) {
    const MasterEntry* e = ref.h2lCty.Find(code);
    if (!e) return std::nullopt;
    return e->code;
}

}  // namespace tw
