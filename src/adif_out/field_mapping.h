// From a HAMLOG QSO (a CSV row, a database record, or a row of the zLog
// intermediate file) to the ADIF output record: remarks, comment, IOTA, band,
// mode, JCC/JCG, DXCC number, QSL fields, name, QTH and US state.
//
// The procedures work on the working values of one record; MapWorkingValues
// runs them in the order each conversion uses.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "adif_out/adif_writer.h"
#include "hamlog/hamlog_csv.h"
#include "tables/conversion_tables.h"

namespace tw {

struct RefTables;
struct Settings;

// Where a record comes from; the conversions differ slightly by source.
enum class RecordSource { HamlogCsv, HamlogDb, Zlog };
// Which ADIF layout is written.
enum class AdifLayout { H2l, Eqsl };

// The check boxes and options the mapping reads (a snapshot of the settings).
struct MappingOptions {
    bool check1 = false, check2 = false, check3 = false, check4 = false, check5 = false, check6 = false,
         check7 = false, check8 = false, check9 = false, check10 = false, check11 = false, check14 = false,
         check16 = false;
    int option2 = 0;       // state source: 0 Rmks1, 1 Rmks2, 2 both
    std::string wasMoji;   // state marker, trimmed
};
MappingOptions MappingOptionsFrom(const Settings& s);

// The band and mode tables in the form the mapping walks them (the first 20
// band rows and 30 mode rows, unfilled rows empty, columns upper-cased once).
struct MappingTables {
    struct Band {
        std::string adif, csvUpper, memoUpper, placement;
    };
    std::array<Band, 20> band;
    ModeLookup mode;  // HAMLOG Mode -> ADIF mode
};
MappingTables PrepareMappingTables(const ConversionTables& t);

// The 48 state abbreviations accepted by the state search.
const std::vector<std::string>& UsStateList();

// The working values of one record.
struct WorkingValues {
    HamlogValues rec;  // the 14 values as read (remarks may be emptied by SelectRemarks)
    std::string_view CallOut;
    std::string Rmks1Upper, Rmks2Upper, RemarksUpper;
    std::string_view StateText1, StateText2;  // the remarks as read, for the state search
    std::int32_t DxMarkerSum = 0;
    std::string FreqInt;
    // The entity of the call: views of the callsign memo's entry, valid
    // while the record is mapped.
    std::string_view DxPrefix, MasterName;
    std::string Route, SentMark, RcvdMark;
    std::string NormalDate;          // a "yyyy/mm/dd" Date made "yy/mm/dd" (rec.Date then views it)
    std::string DateText, TimeText;  // the date and time forms on their way to the writer
    bool FreqBandOnly = false;  // Freq named only its band and lay outside its edges: no FREQ written
    bool ModeKnown = false;     // out.Mode is an ADIF mode (IsAdifMode)
    AdifOutRecord out;

    // Empties every value except the record read (rec, CallOut).
    void ResetDerived();
};

void PrepareRemarks(WorkingValues& w);
void SelectRemarks(WorkingValues& w, const MappingOptions& o);
// Step 1 of the comment: Rmks1, two spaces, Rmks2, trimmed.
std::string JoinRemarks(const WorkingValues& w);
// Steps 2 and 3: "$DX" removed, trimmed, then "$DX" appended when Check14 is
// checked and DxMarkerSum is exactly 1.
std::string FinishCommentText(std::string_view joined, const WorkingValues& w, bool check14);
std::string ExtractIota(std::string_view rmks1, std::string_view rmks2);
// FreqInt: the part of Freq before its first "." (a "G" suffix stays).
std::string FreqIntOf(std::string_view freq);
// The band of a frequency text: the band memo first, then the frequency rule.
void DeriveAdifBand(WorkingValues& w, const MappingTables& t);
// The band of a frequency by the frequency rule alone (Freq as logged, MHz,
// or GHz with a "G" suffix); empty when none.
std::string_view BandOfFrequency(std::string_view freq);
// FREQ in MHz: a "G" (GHz) value is written in MHz ("10G" -> "10000").
std::string FreqInMhz(std::string_view freq);
// A FREQ outside the ADIF edges of the record's BAND ("10" on 30M, "1200" on
// 23CM: texts that name a band, not a frequency) is left out, because strict
// readers reject the record and the LoTW converter drops such a frequency;
// BAND stays. True for such a FREQ; a FREQ without a known ADIF band is kept.
bool FreqOutsideBand(std::string_view freqMhz, std::string_view band);
std::string MapCsvModeToAdif(std::string_view mode, const MappingTables& t);
// The zLog loop's mode rule.
std::string MapZlogMode(std::string_view mode);
void SplitJccJcg(std::string_view code, std::string& jcc, std::string& jcg);
std::string LookupHamlogCodeDxcc(std::string_view code, const RefTables& ref);
void ConvertQslColumn(WorkingValues& w);  // route, marks, QslSent, QslRcvd, QslVia
std::string ExtractQslManager(std::string_view remarksUpper);
std::string SelectOpName(std::string_view name, bool check8);
std::string ExtractUsState(const WorkingValues& w, const MappingOptions& o);
// The two searches of one source text; empty when nothing is accepted.
std::string StateMarkerSearch(std::string_view text, std::string_view wasMoji, std::string_view dxPrefix);
std::string StateFreeSearch(std::string_view text, std::string_view dxPrefix);
// The record filter of Check4 / Check3 (true: the record is written).
bool PassesRecordFilter(std::string_view code, std::string_view time, const MappingOptions& o);

// What the mapping of one record gives.
enum class MapOutcome { Write, Filtered, BadDateTime };

// The entity of each callsign a run has met (the callsign analysis is a pure
// function of the reference tables and the call; logs repeat calls often).
// One cache serves every thread of a run; an entity stays where it is for
// the cache's life.
class CallsignCache {
public:
    struct Entity {
        std::string dxPrefix;    // trimmed entity key
        std::string masterName;  // entity name, empty when none
    };
    // Room for about `expectedCalls` distinct calls (the records of the run),
    // within a fixed limit.
    explicit CallsignCache(std::size_t expectedCalls = 0);
    ~CallsignCache();
    CallsignCache(const CallsignCache&) = delete;
    CallsignCache& operator=(const CallsignCache&) = delete;
    // The entity of `call`, analysed on the first meeting. Safe to call from
    // several threads at once.
    const Entity& Get(const RefTables& ref, std::string_view call);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
// The room a cache needs for a run of `records` that looks up foreign
// stations only (L->H, N1MM): their distinct calls, at most 16Ki.
inline std::size_t ForeignCallsExpected(std::int64_t records) {
    return static_cast<std::size_t>(std::clamp<std::int64_t>(records, 0, std::int64_t{1} << 14));
}

// The last values a pure function of one short text gave, in a few slots
// chosen by the text's hash: a log repeats its frequencies and modes, and
// the slots stay in the cache. A text met again after its slot went to
// another one is simply worked out again.
template <class Value, std::size_t Slots = 64>
class TextMemo {
public:
    // The value of `key`, made by `make(key)` when the slot does not hold it.
    template <class Make>
    const Value& Get(std::string_view key, Make&& make) {
        std::uint32_t h = 2166136261u;  // FNV-1a
        for (const unsigned char c : key) h = (h ^ c) * 16777619u;
        Slot& s = slots_[(h ^ (h >> 16)) % Slots];
        if (!s.used || s.key != key) {
            s.value = make(key);
            s.key.assign(key);
            s.used = true;
        }
        return s.value;
    }

private:
    struct Slot {
        std::string key;
        Value value{};
        bool used = false;
    };
    std::array<Slot, Slots> slots_;
};

// What the mapping of a run remembers from record to record. One memo serves
// one run: the mode rule and the tables it remembers are those of the run.
struct MappingMemo {
    // The calls' entities: the run's cache where its threads share one, else
    // this memo's own, made when first needed.
    CallsignCache* sharedCalls = nullptr;
    std::unique_ptr<CallsignCache> ownCalls;
    CallsignCache& Calls() {
        if (sharedCalls) return *sharedCalls;
        if (!ownCalls) ownCalls = std::make_unique<CallsignCache>();
        return *ownCalls;
    }
    // Freq (as the band rule reads it) -> BAND, FREQ and FreqBandOnly by the frequency rule.
    struct FreqValues {
        std::string band, freq;
        bool bandOnly = false;
    };
    TextMemo<FreqValues> freqs;
    // Mode -> MODE and whether it is an ADIF mode.
    struct ModeValues {
        std::string mode;
        bool known = false;
    };
    TextMemo<ModeValues> modes;
    // Code -> DXCC (LookupHamlogCodeDxcc).
    TextMemo<std::string> dxccByCode;
};

struct MapContext {
    const MappingOptions& options;
    const MappingTables& tables;
    const RefTables* ref;   // needed by the H->L layout (callsign, DXCC); may be null for eQSL
    std::string_view timeMode;  // "ALL_U" moves JST records to UTC
    MappingMemo& memo;
};

// Maps the record read (`w.rec` and `w.CallOut`, views that must stay valid
// until the record is written) into `w.out`, ready for the writer of
// `layout`: the date and time are prepared, so a BadDateTime outcome means
// the record must not be written. Every other working value is
// emptied first. `w.rec` is left as it was for a BadDateTime outcome.
MapOutcome MapWorkingValues(WorkingValues& w, RecordSource source, AdifLayout layout, const MapContext& ctx);

}  // namespace tw
