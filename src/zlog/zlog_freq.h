// Frequencies and band texts of the zLog formats.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tw {

// Leading number of a text (blanks skipped, optional sign, digits, optional
// decimals) as the double nearest to its decimal text; 0 when there is none.
// Unlike an accumulating parse this gives exactly the literal 1.92 for "1.92",
// so inclusive range bounds compare as written.
double ZlogLeadingNumber(std::string_view s);

// Band text of the ALL file's band column ("1.9" ... "5600", "10G") for a
// frequency in MHz, falling back to the band name ("40M", "20m" -> MHz band
// text). Empty when neither gives a band. The text is a static one.
std::string_view BandFromFrequency(std::string_view freqMHz, std::string_view bandName);

// kHz text of a MHz frequency: 7.0125 -> "7012", 14.02 -> "14020", 21 -> "21000".
std::string FreqToKhzText(std::string_view freqMHz);

// The frequency in MHz taken from a zLog memo: the first parenthesised kHz
// number, with or without decimals, as KhzTextToMHz gives it ("(7012)",
// "(7012.3)" -> "7.012", "(7000)" -> "7.000", "(144100)" -> "144.100").
// "(0)" means: take the band text. A memo whose parentheses hold no number
// also gives the band text.
std::string FreqFromMemo(std::string_view memo, std::string_view bandText);

// A MHz frequency text for a band text ("1.9", "14", "10G" -> "10000").
std::string FreqFromBandText(std::string_view bandText);

// zlo band code (0-15) of a band text, or nothing; and the text of a code.
std::optional<int> ZloBandCode(std::string_view bandText);
std::string_view ZloBandText(int code);

// MHz text of a kHz number text, whole kHz with three decimals ("7012.3" ->
// "7.012", "50150" -> "50.150", "1294000" -> "1294.000"). Every zLog reader
// (memo and ZLOX frequency field) goes through it. Nothing when the text is
// not a number.
std::optional<std::string> KhzTextToMHz(std::string_view khz);

}  // namespace tw
