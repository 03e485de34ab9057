// The ADIF enumerations other programs check our output against: the bands
// with their edges and the modes (with their submodes and the import-only
// modes that readers still map).
#pragma once

#include <optional>
#include <string_view>

namespace tw {

struct BandEdges {
    double lowMHz, highMHz;  // both inclusive
};

// The edges of an ADIF band name ("20M", "70cm"; any case, blanks trimmed);
// nothing for a name ADIF does not have.
std::optional<BandEdges> AdifBandEdges(std::string_view band);

// True when `freqMHz` (a decimal MHz text) lies inside the edges of `band`.
// False when the band is unknown or the text is no number.
bool FreqInsideAdifBand(std::string_view freqMHz, std::string_view band);

// The band of a frequency in MHz: first HAMLOG's whole-MHz ranges, tested on
// `rowMHz`, then the ADIF edges of the bands those ranges leave out (2190M,
// 630M, 560M, 60M, 33CM, 9CM, 3CM above 10250, 1.25CM and the millimetre
// bands), tested on `MHz`; bounds inclusive. Empty when none holds it.
std::string_view BandOfMhz(double rowMHz, double MHz);

// True when `mode` (any case, blanks trimmed) is an ADIF mode, a submode, or
// one of the import-only modes of earlier ADIF versions.
bool IsAdifMode(std::string_view mode);

}  // namespace tw
