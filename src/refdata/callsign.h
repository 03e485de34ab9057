// Callsign analysis and the lookups that turn an entity key, a league number,
// a DXCC number or a HAMLOG code into the values a HAMLOG row or an ADIF
// record needs. All texts CP932 (callsigns are plain ASCII).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "refdata/ref_tables.h"

namespace tw {

// True when the base callsign is Japanese: it matches "7[J-N]#*", "8[J-N]#*"
// or "J[A-S]#*" (case-sensitive; "#" a digit).
bool CheckJaStation(std::string_view baseCall);

// The base callsign whose nationality is tested: for a callsign with "/" the
// longer of its first two parts (the second when both are equally long),
// otherwise the callsign itself.
std::string BaseCallsign(std::string_view call);

struct CallAnalysis {
    std::string dx_key;         // entity key, or empty
    std::string call_left;      // the call, or the text before the first "/"
    std::string call_right;     // " " without "/", else the trimmed text after it
    std::string home_call;      // the operator's own call
    std::string portable_part;  // the other part; " " without "/"
    std::string dx_mark;        // "$DX" for the reversed form (P5/4L4FN), else empty
    std::string long_call;      // the whole call when home_call >= 7 bytes or "$DX"
    bool exact = false;         // the whole call was found in the exact-call table
};

// Splits the callsign, decides which part names the entity and finds the
// entity's key: first the exact-call table, then the longest-prefix rules.
CallAnalysis AnalyseCallsign(const RefTables& ref, std::string_view call);

struct CodeName {
    std::string code;
    std::string name;
};

// Entity key -> HAMLOG code and entity name (both empty when not listed).
CodeName LookupDxccMaster(const RefTables& ref, std::string_view dxKey);
// League number (JCC, JCG, ward) -> code and place name (empty when not listed).
CodeName LookupJccJcg(const RefTables& ref, std::string_view number);
// DXCC entity number -> HAMLOG code and entity name (empty when not listed).
CodeName LookupL2hCty(const MasterTable& l2hCty, std::string_view dxcc);
inline CodeName LookupL2hCty(const RefTables& ref, std::string_view dxcc) { return LookupL2hCty(ref.l2hCty, dxcc); }
// HAMLOG area code -> DXCC entity number from h2L_cty.mas (first row whose
// trimmed code equals the trimmed `code`); nullopt when no row has it. A row
// with an empty number gives an empty text, which is not the same as no row.
std::optional<std::string> LookupH2lCty(const RefTables& ref, std::string_view code);

}  // namespace tw
