// Every text the user sees, in one place, so the desktop program and the
// command line say the same thing in the same words. Each function returns the
// text in CP932. Subsystems add their texts in their own section below.
#pragma once

#include <string>

namespace tw::msg {

// --- files -------------------------------------------------------------------
const std::string& CannotOpenFile();    // "ファイルを開けません"
const std::string& CannotReadFile();    // "ファイルを読めません"
const std::string& CannotWriteFile();   // "ファイルを書き込めません"
const std::string& OutputIsInput();     // output path equals the input path
const std::string& FileMissing();       // "ﾌｧｲﾙがありません"

// --- start-up ----------------------------------------------------------------
const std::string& MissingFilesSentence();  // "一旦、終了しますので、…"
const std::string& MissingFilesTitle();     // "　　必要なファイルがありません！　 Tarnwick.exe　5.29"

// --- conversions (shared) ------------------------------------------------------
const std::string& Finished();          // "処理終了"
const std::string& InputCountPrefix();  // "入力数: "
const std::string& ConvCountPrefix();   // "変換数: "
const std::string& CountSuffix();       // " 件"

// --- HAMLOG inputs, H->L and eQSL (hamlog/, adif_out/) -----------------------

// --- ADIF reader and L->H (adif_in/) -------------------------------------------

// --- zLog (zlog/) ----------------------------------------------------------------

// --- reference data: DXCC, cty.dat (refdata/) -----------------------------------

// --- league lists: download, build, check (refdata/jarl_*) ---------------------

// --- desktop program texts shared with the core ------------------------------------

}  // namespace tw::msg
