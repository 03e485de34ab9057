// Small reference and conversion tables for the conversion tests, so the
// expected outputs do not depend on the shipped data files.
#pragma once

#include "refdata/ref_tables.h"
#include "tables/conversion_tables.h"

namespace twtest {

// Builds small lookup tables in memory and returns them by value, so a test can change its copy
// without touching another's. One list of rows feeds both the prefix table and the master table,
// and BuildIndexes runs once the last prefix is in.
inline tw::RefTables FixtureRefTables() {
    tw::RefTables ref;
    const struct {
        const char *prefix, *key, *name, *hamlogCode;
    } rows[] = {
        {"JA", "JA", "Japan", "500A"},  {"JH", "JA", "Japan", "500A"},   {"JR", "JA", "Japan", "500A"},
        {"JO", "JA", "Japan", "500A"},  {"K", "K", "United States", "700"}, {"W", "K", "United States", "700"},
        {"KH6", "KH6", "Hawaii", "680"}, {"KL", "KL", "Alaska", "690"},   {"3D2", "3D2", "Fiji", "609"},
        {"P5", "P5", "DPR of Korea", "750"},
    };
    for (const auto& r : rows) {
        ref.prefixes.shortPrefixes.push_back({r.prefix, r.key, r.name});
        // Several prefixes share a key: JA, JH, JR and JO all give JA, and only the first adds a
        // master row. Ten prefixes end as six master rows.
        if (!ref.dxccMaster.Find(r.key)) ref.dxccMaster.Add({r.key, r.hamlogCode, r.name});
    }
    ref.prefixes.BuildIndexes();
    // The first value matches a hamlogCode above, so 609 is Fiji.
    ref.h2lCty.Add({"609", "176", ""});
    ref.h2lCty.Add({"700", "291", ""});
    ref.h2lCty.Add({"680", "110", ""});
    ref.h2lCty.Add({"690", "6", ""});
    return ref;
}

inline tw::ConversionTables FixtureConversionTables() {
    tw::ConversionTables t;
    t.band = {{"1", "160M", "1.9", "160m", ""},
              {"2", "40M", "7", "40m", ""},
              {"3", "20M", "14", "20m", ""},
              {"4", "15M", "21", "15m", "1"},
              {"5", "3CM", "10G", "3cm", ""}};
    t.mode = {{"1", "RTTY", "RTY"}, {"2", "PSK31", "PSK"}};
    return t;
}

}  // namespace twtest
