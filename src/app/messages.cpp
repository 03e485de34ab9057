#include "app/messages.h"

#include "app/codec.h"
#include "app/version.h"

namespace tw::msg {

const std::string& CannotOpenFile() { return sjis(u8"ファイルを開けません"); }
const std::string& CannotReadFile() { return sjis(u8"ファイルを読めません"); }
const std::string& CannotWriteFile() { return sjis(u8"ファイルを書き込めません"); }
const std::string& OutputIsInput() { return sjis(u8"出力ファイルが入力ファイルと同じです"); }
const std::string& FileMissing() { return sjis(u8"ﾌｧｲﾙがありません"); }

const std::string& MissingFilesSentence() {
    return sjis(u8"一旦、終了しますので、不足ファイルをコピー後に再度起動して下さい");
}
const std::string& MissingFilesTitle() {
    return sjis(u8"　　必要なファイルがありません！　 Tarnwick.exe　" TW_VERSION_U8);
}

const std::string& Finished() { return sjis(u8"処理終了"); }
const std::string& InputCountPrefix() { return sjis(u8"入力数: "); }
const std::string& ConvCountPrefix() { return sjis(u8"変換数: "); }
const std::string& CountSuffix() { return sjis(u8" 件"); }

// --- HAMLOG inputs, H->L and eQSL (hamlog/, adif_out/) -----------------------

// --- ADIF reader and L->H (adif_in/) -------------------------------------------

// --- zLog (zlog/) ----------------------------------------------------------------

// --- reference data: DXCC, cty.dat (refdata/) -----------------------------------

// --- league lists: download, build, check (refdata/jarl_*) ---------------------

// --- desktop program texts shared with the core ------------------------------------

}  // namespace tw::msg
