// Builds Hamlog.hdb files byte by byte for the tests: the dBase III-style
// header, the field descriptors, fixed-length records padded with spaces in
// bytes (a full-width character takes two), the binary DATE, TIME and FLAG.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace twtest {

struct HdbField {
    std::string name;
    std::size_t width;
};

// The field list of a HAMLOG 5 database.
inline std::vector<HdbField> HamlogFields() {
    return {{"CALLS", 6}, {"IGN", 14},  {"DATE", 4},  {"TIME", 2},  {"CODE", 6},  {"GL", 6},
            {"QSL", 3},   {"FLAG", 2},  {"HIS", 3},   {"MY", 3},    {"FREQ", 7},  {"MODE", 4},
            {"NAME", 12}, {"QTH", 28},  {"RMK1", 54}, {"RMK2", 54}};
}

// One record; texts are CP932 bytes.
struct HdbRecord {
    bool deleted = false;
    std::string calls, ign;  // the two parts of the callsign area as stored
    int century = 20, year = 24, month = 1, day = 1;
    int hour = 0, minute = 0;
    bool utc = false;
    int hourFlags = 0;  // bits above the hour (0x40, 0x80) that readers mask off
    std::uint16_t flag = 0;
    std::string code, gl, qsl, his, my, freq, mode, name, qth, rmk1, rmk2;
};

// A call stored left-aligned over CALLS and IGN ("JA1ABC/1" -> "JA1ABC" + "/1").
inline void SetCallLeftAligned(HdbRecord& r, const std::string& call) {
    r.calls = call.substr(0, std::min<std::size_t>(6, call.size()));
    r.ign = call.size() > 6 ? call.substr(6) : std::string();
}

// A base call in CALLS and the portable suffix right-aligned in IGN.
inline void SetCallSplit(HdbRecord& r, const std::string& base, const std::string& suffix) {
    r.calls = base;
    r.ign = std::string(14 - suffix.size(), ' ') + suffix;
}

inline std::string BuildHdb(const std::vector<HdbRecord>& records, std::vector<HdbField> fields = HamlogFields(),
                            bool withEof = true, std::int64_t countOverride = -1) {
    auto u16 = [](std::string& s, std::size_t v) {
        s.push_back(static_cast<char>(v & 0xFF));
        s.push_back(static_cast<char>((v >> 8) & 0xFF));
    };
    std::size_t recordLen = 1;
    for (const auto& f : fields) recordLen += f.width;
    const std::size_t headerLen = 32 + 32 * fields.size() + 1;
    std::string out;
    out.push_back(0x03);
    out.push_back(24);
    out.push_back(5);
    out.push_back(3);
    const std::uint32_t count = countOverride >= 0 ? static_cast<std::uint32_t>(countOverride)
                                                   : static_cast<std::uint32_t>(records.size());
    for (int k = 0; k < 4; ++k) out.push_back(static_cast<char>((count >> (8 * k)) & 0xFF));
    u16(out, headerLen);
    u16(out, recordLen);
    out.append(20, '\0');
    for (const auto& f : fields) {
        std::string d(32, '\0');
        d.replace(0, f.name.size(), f.name);
        d[11] = 'C';
        d[16] = static_cast<char>(f.width);
        out += d;
    }
    out.push_back(0x0D);
    for (const auto& r : records) {
        std::string rec(1, r.deleted ? '\x2A' : '\x20');
        for (const auto& f : fields) {
            std::string v;
            if (f.name == "DATE") {
                v = {static_cast<char>(r.century), static_cast<char>(r.year), static_cast<char>(r.month),
                     static_cast<char>(r.day)};
            } else if (f.name == "TIME") {
                v = {static_cast<char>(r.hour | r.hourFlags), static_cast<char>(r.minute | (r.utc ? 0x80 : 0))};
            } else if (f.name == "FLAG") {
                u16(v, r.flag);
            } else {
                const std::string* t = nullptr;
                if (f.name == "CALLS") t = &r.calls;
                else if (f.name == "IGN") t = &r.ign;
                else if (f.name == "CODE") t = &r.code;
                else if (f.name == "GL") t = &r.gl;
                else if (f.name == "QSL") t = &r.qsl;
                else if (f.name == "HIS") t = &r.his;
                else if (f.name == "MY") t = &r.my;
                else if (f.name == "FREQ") t = &r.freq;
                else if (f.name == "MODE") t = &r.mode;
                else if (f.name == "NAME") t = &r.name;
                else if (f.name == "QTH") t = &r.qth;
                else if (f.name == "RMK1") t = &r.rmk1;
                else if (f.name == "RMK2") t = &r.rmk2;
                v = t ? *t : std::string();
            }
            v.resize(f.width, ' ');  // padded in bytes
            rec += v;
        }
        out += rec;
    }
    if (withEof) out.push_back(0x1A);
    return out;
}

}  // namespace twtest
