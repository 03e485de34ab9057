/*
 * Supplies the Japanese sentences, labels and prompts of the program, for its windows, its reports
 * and its command line. Fixed texts are returned as the references sjis<> gives; texts that hold a
 * number, name or path are built anew on each call and returned by value. Arguments are joined in
 * as they come, without conversion, so the caller must pass them in the encoding of the texts.
 * CannotWriteFileBecause and NoticeText choose by an enum value, the latter by calling the other
 * functions with what a Notice carries. No function here shows, logs or counts anything.
 */
#include "app/messages.h"

#include "app/codec.h"
#include "app/version.h"

namespace tw::msg {

const std::string& CannotOpenFile() { return sjis<u8"ファイルを開けません">(); }
const std::string& CannotReadFile() { return sjis<u8"ファイルを読めません">(); }
const std::string& CannotWriteFile() { return sjis<u8"ファイルを書き込めません">(); }
const std::string& OutputIsInput() { return sjis<u8"出力ファイルが入力ファイルと同じです">(); }
const std::string& FileMissing() { return sjis<u8"ﾌｧｲﾙがありません">(); }
const std::string& FileEmpty() { return sjis<u8"ファイルが空です">(); }
// Puts the reason in parentheses after the general sentence: DiskFull gives "ファイルを書き込めません
// (ディスクがいっぱいです)". A new FileFault value needs its own case here, or the user sees the general
// sentence alone.
std::string CannotWriteFileBecause(FileFault why) {
    // A pointer, so that "no reason" can be told apart. It is used after the switch, so it must
    // point at the strings sjis<> refers to and not at a local copy.
    const std::string* reason = nullptr;
    switch (why) {
        case FileFault::DiskFull: reason = &sjis<u8"ディスクがいっぱいです">(); break;
        case FileFault::ReadOnly: reason = &sjis<u8"読み取り専用の場所です">(); break;
        case FileFault::Denied: reason = &sjis<u8"書き込む権限がありません">(); break;
        case FileFault::IsFolder: reason = &sjis<u8"フォルダーです">(); break;
        case FileFault::NameTooLong: reason = &sjis<u8"名前またはパスが長すぎます">(); break;
        // This reason also tells the user to close the file in the other program and run again, so
        // it suits only a fault that passes once the file is released.
        case FileFault::InUse: reason = &sjis<u8"ほかのプログラムが使用中です。そのプログラムで閉じてから、もう一度実行して下さい">(); break;
        case FileFault::NotRegular: reason = &sjis<u8"通常のファイルではありません">(); break;
        case FileFault::TooLarge: reason = &sjis<u8"ファイルが大きすぎます">(); break;
        case FileFault::Other: break;
    }
    // Reached for Other, and for a value none of the cases names; without this test the line below
    // would read through a null pointer.
    if (!reason) return CannotWriteFile();
    return CannotWriteFile() + sjis<u8" (">() + *reason + ")";
}
const std::string& OutputNotRegularFile() {
    return sjis<u8"出力先が通常のファイルではありません (フォルダー、FIFO、デバイスなど) ので書き込みません">();
}
// Gives the reason for the refusal, that the input has to be read twice, and the way round it:
// save the data to a file first.
const std::string& InputNotRereadable() {
    return sjis<u8"パイプやデバイスは入力にできません (二度読めないため)。一旦ファイルに保存してから指定して下さい">();
}
// `capMiB` is the limit in MiB, not in bytes, as the unit is part of the text: 16 gives "16 MiB".
// The sentence says the line was skipped, so it fits only where reading goes on.
std::string LineTooLong(long long capMiB) {
    return sjis<u8"行またはレコードが ">() + std::to_string(capMiB) + sjis<u8" MiB を超えるので読み飛ばしました">();
}
// Unlike LineTooLong, this one speaks of the whole file being a single line and so not a text log
// at all.
std::string EndlessLine(long long capMiB) {
    return sjis<u8"ファイル全体が ">() + std::to_string(capMiB) +
           sjis<u8" MiB を超える 1 行です (テキストのログではありません)">();
}
const std::string& OutOfMemory() { return sjis<u8"メモリが足りないため処理できません">(); }
// The sentence promises that the conversion continues, so it must not be used where the failure
// stops the run.
const std::string& DerivedFilesNotWritten() {
    return sjis<u8"DXCC の参照用ファイル (dxcc_2.txt など) を書き込めませんでした。変換は続けます">();
}
const std::string& SettingsNotWritable() { return sjis<u8"設定ファイルを作成または書き込みできません">(); }
// Names both fallback readings, by characters and by Shift-JIS bytes, so the caller need not say
// which one was used.
const std::string& AdifLengthInCharacters() {
    return sjis<u8"値の長さがバイト数で書かれていないので、文字数 (または Shift-JIS のバイト数) で読みました">();
}

const std::string& MissingFilesSentence() {
    return sjis<u8"一旦、終了しますので、不足ファイルをコピー後に再度起動して下さい">();
}
// TW_VERSION_U8 is joined to the literal before it by the compiler, so it must be a macro that
// expands to a string literal; a variable would not compile here.
const std::string& MissingFilesTitle() {
    return sjis<u8"　　必要なファイルがありません！　 Tarnwick.exe　" TW_VERSION_U8>();
}

const std::string& Finished() { return sjis<u8"処理終了">(); }
// The count prefixes and CountSuffix enclose a number the caller writes: "入力数: ", 12 and " 件" give
// "入力数: 12 件". The blanks are part of the texts, so the caller adds none.
const std::string& InputCountPrefix() { return sjis<u8"入力数: ">(); }
const std::string& ConvCountPrefix() { return sjis<u8"変換数: ">(); }
const std::string& CountSuffix() { return sjis<u8" 件">(); }

// --- HAMLOG inputs, H->L and eQSL (hamlog/, adif_out/) -----------------------
const std::string& NotHamlogDatabase() {
    return sjis<u8"HAMLOG のデータベース (Hamlog.hdb) の形式ではありません">();
}
const std::string& HamlogDbTruncated() { return sjis<u8"データベースが最後のレコードの前で切れています">(); }
const std::string& CsvOldFormat() { return sjis<u8"ﾌｧｲﾙ形式が [ 旧 ] なので不適切です。">(); }
const std::string& CsvNoRows() { return sjis<u8"ファイルにデータの行がありません">(); }
// The CR LF breaks the description into two lines at a fixed place, as it does in the other
// descriptions of a conversion.
const std::string& HdbDescription() {
    return sjis<u8"THW5 の Hamlog.hdb 形式ﾌｧｲﾙから\r\nLogger32 や eQSL.cc にて使用可能なADIF形式に変換します。 ">();
}
const std::string& CsvDescription() {
    return sjis<
        u8"Hamlog v5.00以降で作成した 新ＣＳＶ 形式ﾌｧｲﾙから\r\nLogger32 や eQSL.cc にて使用可能なADIF形式に変換します。 ">();
}
// `count` is the number of values found in the row. The 14 that are needed stand in the literal,
// here and in RowTooManyValues, so both texts must change if the reader's number does.
std::string RowTooFewValues(long long count) {
    return sjis<u8"値が ">() + std::to_string(count) + sjis<u8" 個しかないので読み飛ばしました (14 個必要)">();
}
const std::string& RowEmpty() { return sjis<u8"空の行なので読み飛ばしました">(); }
// Here the row is still used, with its first 14 values, whereas RowTooFewValues reports a row that
// was skipped.
std::string RowTooManyValues(long long count) {
    return sjis<u8"値が ">() + std::to_string(count) + sjis<u8" 個あります (先頭の 14 個を使いました)">();
}
// Both values are shown as given, with a blank between them, so the user can search the input for
// them: "24/13/01" and "25:00" end the sentence as "(24/13/01 25:00)".
std::string InvalidDateTime(const std::string& date, const std::string& time) {
    return sjis<u8"日付または時刻が正しくないので出力しませんでした (">() + date + " " + time + ")";
}
// A count of 0 would be printed like any other; whether there is something to report is for the
// caller to decide.
std::string DeletedRecordsSkipped(long long count) {
    return sjis<u8"削除済みのレコード ">() + std::to_string(count) + sjis<u8" 件は出力しませんでした">();
}
const std::string& Utf8InputConverted() { return sjis<u8"UTF-8 のファイルを Shift-JIS に変換して読みました">(); }
// `count` is the number of characters replaced by "?", not the number of lines or records that had
// one.
std::string UnmappableChars(long long count) {
    return sjis<u8"Shift-JIS にない文字 ">() + std::to_string(count) + sjis<u8" 個を ? に置き換えました">();
}
const std::string& CsvQuoteReplaced() { return sjis<u8"値の中の \" を ' に置き換えました">(); }
const std::string& SkippedCountPrefix() { return sjis<u8"読み飛ばし: ">(); }
const std::string& WarningCountPrefix() { return sjis<u8"警告: ">(); }
const std::string& NotAHamlogInput() { return sjis<u8"この入力ファイルは H -> L と eQSL の変換には使えません">(); }

// --- ADIF reader and L->H (adif_in/) -------------------------------------------
const std::string& AdifNoCall() { return sjis<u8"CALL がありません">(); }
const std::string& AdifNoDate() { return sjis<u8"QSO_DATE がありません">(); }
const std::string& AdifNoTime() { return sjis<u8"TIME_ON がありません">(); }
// The rejected value comes last, after the colon, so an empty one leaves the sentence readable.
// AdifBadTime is built the same way.
std::string AdifBadDate(const std::string& value) { return sjis<u8"QSO_DATE が日付ではありません: ">() + value; }
std::string AdifBadTime(const std::string& value) { return sjis<u8"TIME_ON が時刻ではありません: ">() + value; }
std::string AdifUnmappable(long long count) {
    return sjis<u8"Shift-JIS にない文字を \"?\" にしました: ">() + std::to_string(count) + sjis<u8" 文字">();
}
const std::string& AdifOpenDescription() {
    return sjis<u8"Logger32の ADIF形式のファイルから\r\nHamlog にて読み込み可能なcsv形式に変換します。 ">();
}
const std::string& L2hNoQso() { return sjis<u8"QSO が見つかりませんでした（出力は空のファイルです）">(); }
// The code has the form of a code but is not in the list, and it is kept as recorded.
// L2hCodeNotACode is the other outcome: the value does not have that form, and Code is left empty.
std::string L2hCodeNotListed(const std::string& code) {
    return sjis<u8"JCC/JCG リストにないコードなので記録のまま残しました: ">() + code;
}
std::string L2hCodeNotACode(const std::string& value) {
    return sjis<u8"JCC/JCG/ナンバーがコードの形でないので Code を空にしました: ">() + value;
}
// `column` must not be null, as a std::string is made from it. `width` counts bytes, so a two-byte
// character uses up two: "QTH" and 12 give "QTH を 12 バイトに切り詰めました".
std::string L2hFieldCut(const char* column, int width) {
    return std::string(column) + sjis<u8" を ">() + std::to_string(width) + sjis<u8" バイトに切り詰めました">();
}
const std::string& L2hQuoteReplaced() { return sjis<u8"値の中の \" を ' にしました">(); }
const std::string& L2hRowWithoutDate() { return sjis<u8"日付のない行なので出力しませんでした">(); }

// --- zLog (zlog/) ----------------------------------------------------------------
const std::string& ZLogAllWrongFormat() { return sjis<u8"入力ファイル形式が違います">(); }
// This text and the next differ only in the format they say was chosen in the open dialog, zLog
// TXT or Hamlog TXT; ZLogAllWrongFormat names none.
const std::string& ZLogAllWrongFormatTxt() {
    return sjis<u8"指定したファイル形式と「開く」でのファイル形式が違います。\r\n「開く」での指定は ｚＬｏｇのＴＸＴ形式">();
}
const std::string& ZLogAllWrongFormatHamlog() {
    return sjis<u8"指定したファイル形式と「開く」でのファイル形式が違います。\r\n「開く」での指定は ＨａｍｌｏｇのＴＸＴ形式">();
}
const std::string& ZLogAllNoQso() { return sjis<u8"QSO の行がありません">(); }
const std::string& ZLogWrongExtension() { return sjis<u8"ファイルの拡張子が違います">(); }
// `kind` lands in the middle of the sentence, and the literals on both sides bring the blanks, so
// it is passed without any.
std::string ZLogConvText(const std::string& kind) {
    return sjis<u8"zLog の ">() + kind + sjis<u8" 形式ファイルから\r\nLogger32 や eQSL.cc にて使用可能なADIF形式に変換します。 ">();
}
// This text and ZloBadDateTime report a line or record that was skipped altogether, for want of a
// usable date and time.
const std::string& ZLogLineTooShort() { return sjis<u8"行が短く、日付と時刻がないため読み飛ばしました">(); }
const std::string& ZloBadDateTime() { return sjis<u8"日付と時刻が読めないため読み飛ばしました">(); }
// Says only that the contact was left out of the zlo file, so it makes no claim about other
// outputs.
const std::string& ZloNoBand() { return sjis<u8"バンドが不明のため zlo ファイルには書きませんでした">(); }
// This text and ZloTxStoredZero report a value replaced by 0, not a record left out.
const std::string& ZloPointsStoredZero() { return sjis<u8"得点を zlo ファイルに書けないため 0 にしました">(); }
const std::string& ZloTxStoredZero() { return sjis<u8"TX# を zlo ファイルに書けないため 0 にしました">(); }
const std::string& ZloPartialRecord() {
    return sjis<u8"ファイルの最後が途中で切れたレコードなので読み飛ばしました">();
}
// The header's number comes first, then the number found: 120 and 118 say that the header declares
// 120 and the file has only 118. Both have the same type, so swapped arguments would compile and
// give a false report. The wording "only" fits a file with fewer than declared.
std::string ZloxCountMismatch(long long declared, long long present) {
    return sjis<u8"ヘッダーの QSO 数 ">() + std::to_string(declared) + sjis<u8" 件に対し、ファイルには ">() +
           std::to_string(present) + sjis<u8" 件しかありません">();
}
// Spells out the setting's key and its three values as the user must type them, so it has to
// change along with them. N1mmChooseTimeOptionWindow gives the same choice in the words of the
// window.
const std::string& N1mmChooseTimeOption() {
    return sjis<u8"Hamlog．csv への時刻変換を選んでください (utc_jst_str: only_JA_JST, ALL_JST, ALL_UTC)">();
}

// --- reference data: DXCC, cty.dat (refdata/) -----------------------------------
const std::string& CtyHeaderTooFewFields() {
    return sjis<u8"エンティティの見出し行の項目が 8 個未満です（cty.dat の形式ではありません）">();
}
const std::string& CtyPrefixBeforeHeader() {
    return sjis<u8"エンティティの見出し行より前にプリフィックス行があります（cty.dat の形式ではありません）">();
}
const std::string& CtyTooFewEntities() {
    return sjis<u8"エンティティが 100 件未満です（cty.dat の形式ではありません）">();
}
// The end line is quoted exactly as it must stand in the file, and the remedy offered is to build
// dxcc_hl.dat again.
const std::string& DxccEndLineMissing() {
    return sjis<u8"最終行 \"end of file dxcc_hl.dat\" がありません（dxcc_hl.dat を作り直して下さい）">();
}
const std::string& DxccEntityNotEnded() {
    return sjis<u8"このエンティティのプリフィックスが \";\" で終わっていません（dxcc_hl.dat を作り直して下さい）">();
}

// --- league lists: download, build, check (refdata/jarl_*) ---------------------
const std::string& JarlDownloadDone() { return sjis<u8"ダウンロード 完 了">(); }
const std::string& JarlDownloadFailed() { return sjis<u8"ダウンロード 失 敗">(); }
const std::string& JarlBuildDone() { return sjis<u8"作 成 完 了">(); }
// The total follows the line break, with no unit after it: 1800 ends the text as "件数: 1800".
// CtyImported has the same shape.
std::string JarlMasterBuilt(long long entries) {
    return sjis<u8"JCC_JCG.mas を作成しました。\r\n件数: ">() + std::to_string(entries);
}
std::string CtyImported(long long entities) {
    return sjis<u8"dxcc_hl.dat を作成しました。\r\nエンティティ数: ">() + std::to_string(entities);
}
const std::string& JarlNoHistory() { return sjis<u8"受信履歴無し">(); }
const std::string& JarlCheckTitle() { return sjis<u8"　　ＪＣＣ　、ＪＣＧ　リストが更新されています">(); }
// Ends in the label for the new value; JarlCheckOld carries the label for the old one. Put
// together they read as new value, then old value, with full-width blanks between.
const std::string& JarlCheckJccPrefix() { return sjis<u8"ＪＣＣリスト更新　新：　">(); }
const std::string& JarlCheckJcgPrefix() { return sjis<u8"ＪＣＧリスト更新　新：　">(); }
const std::string& JarlCheckOld() { return sjis<u8"　　旧：　">(); }
const std::string& JarlCheckUpdated() { return sjis<u8"更新されています！">(); }
// Ends in a comma because the sentence goes on in JarlCheckBuildHint: fetch the lists through the
// menu, then the .mas file can be built. Shown alone, either half is incomplete.
const std::string& JarlCheckMenuHint() {
    return sjis<u8"メニューの [ JCC と JCG リスト ]　よりＪＡＲＬのホームページより取得、">();
}
const std::string& JarlCheckBuildHint() { return sjis<u8"ＪＣＣ_ＪＣＧ．ｍａｓ　の作成が出来ます。">(); }
const std::string& JarlCheckNoChange() { return sjis<u8"ＪＣＣ、ＪＣＧ リストの更新はありません">(); }
// Neighbouring literals are joined into one before sjis<> gets them, so the break in the source
// puts no blank or line end into the text.
const std::string& JarlSeedInUse() {
    return sjis<u8"JCC_JCG.mas は同梱の最小版です (都道府県庁所在地と東京23区のみ)。"
                u8"JARL のリストをダウンロードして JCC_JCG.mas を作成して下さい">();
}
std::string JarlHttpStatus(long code) { return sjis<u8"サーバーの応答が HTTP ">() + std::to_string(code) + sjis<u8" でした">(); }
std::string JarlConnectFailed(const std::string& detail) {
    return sjis<u8"サーバーに接続できません (">() + detail + ")";
}
const std::string& JarlTimedOut() { return sjis<u8"サーバーの応答が時間内に終わりませんでした">(); }
// The limit is printed in bytes, unlike the MiB of LineTooLong: the default maxBytes of
// HttpGetOptions, 16u << 20, appears as 16777216.
std::string JarlTooLarge(long long maxBytes) {
    return sjis<u8"受信データが大きすぎます (上限 ">() + std::to_string(maxBytes) + sjis<u8" バイト)">();
}
std::string JarlNotTheList(const std::string& header) {
    return sjis<u8"受信した内容はリストではありません (列見出し「">() + header + sjis<u8"」がありません)">();
}
const std::string& JarlBadAddress() { return sjis<u8"サーバーのアドレスは https:// で始めて下さい">(); }
std::string JarlTransferFailed(const std::string& detail) { return sjis<u8"受信に失敗しました (">() + detail + ")"; }
// Takes the refused address, which HttpGet leaves in `location` when its status is
// RedirectNotHttps.
std::string JarlRedirectNotHttps(const std::string& address) {
    return sjis<u8"サーバーが https ではないアドレスへ転送しようとしたため、受信を止めました (">() + address + ")";
}
// The 5 is part of the literal and does not follow kHttpMaxRedirects, so the two must be changed
// together.
const std::string& JarlTooManyRedirects() { return sjis<u8"サーバーの転送が多すぎます (5 回まで)">(); }
// A negative `expected` means the server gave no length, as in HttpGetResult, so no numbers are
// shown. Otherwise the total is printed before the part received, the reverse of the parameters:
// 300 received of 1000 reads "1000 バイト中 300 バイト".
std::string JarlIncomplete(unsigned long long received, long long expected) {
    if (expected < 0) return sjis<u8"受信データが途中で切れました">();
    return sjis<u8"受信データが途中で切れました (">() + std::to_string(expected) + sjis<u8" バイト中 ">() +
           std::to_string(received) + sjis<u8" バイト)">();
}
// States the rule that the three lists are saved together or not at all, and that the earlier ones
// remain; it is true only if nothing was written before the failure.
const std::string& JarlNothingSaved() {
    return sjis<u8"リストは 3 つとも正しく受信できたときだけ保存します。前のリストはそのままです">();
}
std::string JarlListMissing(const std::string& fileName) {
    return fileName + sjis<u8" がありません。先にリストをダウンロードして下さい">();
}
std::string JarlNoColumnHeader(const std::string& fileName, const std::string& header) {
    return fileName + sjis<u8" に列見出し「">() + header + sjis<u8"」の行がありません">();
}
// Too few rows and too many are treated differently: this text reports a shortage and offers no
// result, while JarlManyPrefectures says that the first 47 rows were used.
std::string JarlTooFewPrefectures(int count) {
    return sjis<u8"JCC_DL.txt の都道府県の行が 47 に足りません (">() + std::to_string(count) +
           sjis<u8" 行)。リストの形式が変わっています">();
}
std::string JarlManyPrefectures(int count) {
    return sjis<u8"都道府県の行が 47 を超えています (">() + std::to_string(count) +
           sjis<u8" 行)。最初の 47 行を使いました。リストの形式が変わっています">();
}
std::string JarlNoEntries(const std::string& fileName) { return fileName + sjis<u8" に使えるエントリがありません">(); }
const std::string& JarlFewWords() { return sjis<u8"語が 3 つ未満の行です">(); }
const std::string& JarlHeadingWithoutNumber() { return sjis<u8"番号のない見出しです">(); }
// The 100 here and in JarlTooManyPrefectures is a fixed part of the text, so it must agree with
// the limits used by the code that reads the lists.
const std::string& JarlTooManyHeadings() { return sjis<u8"見出しが 100 を超えています">(); }
const std::string& JarlTooManyPrefectures() { return sjis<u8"都道府県の行が 100 を超えています">(); }
std::string JarlUnknownKey(const std::string& key) {
    return sjis<u8"番号の頭 ">() + key + sjis<u8" に当たる都道府県・見出しがありません">();
}
// A missing SAITAMA.txt does not stop the build; the sentence says the master was made without its
// additions.
const std::string& JarlSaitamaMissing() { return sjis<u8"SAITAMA.txt がないため、その追加分なしで作成しました">(); }
const std::string& JarlFewFields() { return sjis<u8"項目が 3 つ未満の行です">(); }
const std::string& JarlDatesNotSaved() { return sjis<u8"リストの日付を Tarnwick.ini に保存できませんでした">(); }

// --- desktop program texts shared with the core ------------------------------------
const std::string& NoInputPrompt() { return sjis<u8"ﾒﾆｭｰより入力ﾌｧｲﾙを指定して下さい。">(); }
const std::string& SavedOverwrite() { return sjis<u8"上書き保存完了！">(); }
const std::string& EditHelpTitle() { return sjis<u8"　　編集方法の説明">(); }
// One text made of several joined literals; the blank lines between the steps come from the
// doubled CR LF, not from the layout here.
const std::string& EditHelpText() {
    return sjis<u8"　　　　　　　「編集方法の説明」\r\n\r\n"
                u8"編集するセルにカーソルを合わせて 「 Ｅｎｔｅｒ 」 キーを押して下さい。\r\n\r\n"
                u8"セルが黄色に変わります。 空白欄なら文字を挿入して下さい。\r\n\r\n"
                u8"すでに入力されている欄の場合には、適宜、編集して下さい。\r\n\r\n"
                u8"「 Ｅｎｔｅｒ 」 キーを押せば確定します。\r\n\r\n">();
}
// Ends in a colon and a blank, ready for the reason the caller puts after it.
const std::string& ConversionFailed() { return sjis<u8"変換できませんでした: ">(); }
const std::string& N1mmChooseTimeOptionWindow() {
    return sjis<u8"Hamlog．csv への時刻変換を「ＪＡ局のみ ＪＳＴ　に変換する」「全てを ＪＳＴ　に変換する」"
                u8"「全て ＵＴＣ のままにする」から選んでください">();
}
const std::string& Check7Label() { return sjis<u8"/ を含むｺｰﾙ">(); }
std::string ReportDetails(long long entries) {
    return sjis<u8"詳細 (">() + std::to_string(entries) + sjis<u8" 件)">();
}
const std::string& ReportTitle() { return sjis<u8"処理の詳細">(); }
const std::string& ReportCopy() { return sjis<u8"コピー">(); }
const std::string& ReportSaveText() { return sjis<u8"テキストで保存…">(); }
// A label and a file pattern with '|' between them, the form of a Windows file dialog filter, so
// the label itself must not contain that sign.
const std::string& ReportSaveFilter() { return sjis<u8"テキスト ﾌｧｲﾙ(*.txt)|*.txt">(); }
const std::string& ReportColumnFile() { return sjis<u8"ファイル">(); }
const std::string& ReportColumnRecord() { return sjis<u8"レコード番号">(); }
const std::string& ReportColumnKind() { return sjis<u8"種類">(); }
const std::string& ReportColumnReason() { return sjis<u8"理由">(); }
const std::string& ReportKindSkipped() { return sjis<u8"読み飛ばし">(); }
const std::string& ReportKindWarning() { return sjis<u8"警告">(); }
const std::string& ReportKindNote() { return sjis<u8"お知らせ">(); }
const std::string& ReportWholeFile() { return sjis<u8"全体">(); }

// --- values other programs refuse, cuts, outputs that exist, command line ----------
std::string FreqBandOnlySummary(long long count) {
    return sjis<u8"周波数がバンドのみの記録: ">() + std::to_string(count) + sjis<u8" 件">();
}
// `mode` appears twice: first as the mode that was not recognised, then in the advice as the word
// to enter in the CSV column of the mode table. For "ABC" and 3 the text begins "ADIF にないモード ABC:
// 3 件".
std::string UnknownModeSummary(const std::string& mode, long long count) {
    return sjis<u8"ADIF にないモード ">() + mode + ": " + std::to_string(count) + sjis<u8" 件">() +
           sjis<u8"（そのまま書きました。モード表の CSV 欄に ">() + mode +
           sjis<u8" 、ADIF 欄に ADIF のモードを書いた行を加えると変換できます）">();
}
// Shows the value before and after the cut, so the user can see what was lost. `file` must not be
// null, and `width` is in bytes. The order of `from` and `to` matters, as the arrow points from
// the first to the second.
std::string ZlogFieldCut(const char* file, const std::string& field, int width, const std::string& from,
                         const std::string& to) {
    return std::string(file) + sjis<u8" の ">() + field + sjis<u8" を ">() + std::to_string(width) +
           sjis<u8" バイトに切り詰めました: ">() + from + sjis<u8" → ">() + to;
}
// This and the following names are bare nouns, so that one can stand as `field` inside the
// sentence of ZlogFieldCut.
const std::string& ZlogFieldCallsign() { return sjis<u8"コールサイン">(); }
const std::string& ZlogFieldNrSent() { return sjis<u8"送信ナンバー">(); }
const std::string& ZlogFieldNrRcvd() { return sjis<u8"受信ナンバー">(); }
const std::string& ZlogFieldMulti() { return sjis<u8"マルチ">(); }
const std::string& ZlogFieldOperator() { return sjis<u8"オペレータ">(); }
const std::string& ZlogFieldMemo() { return sjis<u8"メモ">(); }
const std::string& ZlogFieldRst() { return sjis<u8"レポート">(); }
const std::string& ZlogFieldMode() { return sjis<u8"モード">(); }
const std::string& ZlogFieldPoints() { return sjis<u8"得点">(); }
const std::string& ZlogFieldStation() { return sjis<u8"局のコールサイン">(); }
const std::string& ZlogFieldContest() { return sjis<u8"コンテスト名">(); }
// For the command line: it names the two options that allow the replacement. OutputExistsQuestion
// asks instead and needs an answer, and OutputExistsKept reports that the file was left alone.
std::string OutputExistsRefused(const std::string& path) {
    return sjis<u8"出力ファイルが既にあるので変換しません: ">() + path +
           sjis<u8"（置き換えるには -o で出力ファイルを指定するか --overwrite を付けてください）">();
}
// The path gets a line of its own, which keeps a long one apart from the question.
std::string OutputExistsQuestion(const std::string& path) {
    return sjis<u8"出力ファイルが既にあります。">() + "\r\n" + path + "\r\n" + sjis<u8"置き換えますか？">();
}
const std::string& OutputExistsKept() {
    return sjis<u8"出力ファイルが既にあるので変換しませんでした。ファイルはそのままです。">();
}
const std::string& Yes() { return sjis<u8"はい">(); }
const std::string& No() { return sjis<u8"いいえ">(); }
const std::string& UsageOneInput() { return sjis<u8"入力ファイル INPUT を 1 つ指定してください">(); }
std::string UsageNeedsValue(const std::string& option) { return option + sjis<u8" には値が必要です">(); }
std::string UsageUnknownOption(const std::string& option) { return sjis<u8"知らないオプションです: ">() + option; }
std::string UsageUnknownCommand(const std::string& name) { return sjis<u8"知らないコマンドです: ">() + name; }
std::string UsageUnknownSettingsKey(const std::string& key) { return sjis<u8"設定にないキーです: ">() + key; }
// Names the key but not the value, which may hold the line end itself. Such a value cannot be
// stored whole, because ProfileFile::Set cuts it at the first CR, LF or NUL.
std::string UsageValueHasLineEnd(const std::string& key) {
    return sjis<u8"設定の値に改行や NUL は使えません: ">() + key;
}
std::string UsageSetNeedsKeyValue(const std::string& text) {
    return sjis<u8"--set には KEY=VALUE の形で指定してください: ">() + text;
}
// `choices` is printed as given, so the caller joins the permitted words into one string first.
std::string UsageMustBeOneOf(const std::string& option, const std::string& choices) {
    return option + sjis<u8" には次のどれかを指定してください: ">() + choices;
}
// The four type names are written out here and must match the ones the --type option accepts.
const std::string& UsageInputTypeUnknown() {
    return sjis<u8"ファイル名から入力の種類が分かりません。--type csv|hdb|z_all|z_zlo で指定してください">();
}
// The list of fields is part of the text, so a field added to the option has to be added here too.
const std::string& UsageRcvdNeeded() {
    return sjis<u8"--rcvd が必要です: 受信したコンテストナンバーの入った項目 "
                u8"(STX, SRX, APP_N1MM_EXCHANGE1, CQZ, ITUZ, STATE, COMMENT のどれか)">();
}
const std::string& UsageCtyAtMostOne() { return sjis<u8"cty に指定できるファイルは 1 つまでです">(); }
const std::string& UsageCallNeedsCallsign() {
    return sjis<u8"call にはコールサインを 1 つ以上指定してください (標準入力からは -)">();
}
const std::string& UsageSeeHelp() { return sjis<u8"(tarnwick-cli --help を参照)">(); }

// Turns a Notice into one sentence. The id fixes how many entries `texts` must hold and in what
// order: one for UnknownMode, LeagueListsRefused and SettingsNotSaved, three for LeagueListFailed,
// none for the others. Whoever creates a notice must keep to this.
std::string NoticeText(const Notice& n) {
    switch (n.id) {
        case NoticeId::Utf8InputConverted: return Utf8InputConverted();
        case NoticeId::DeletedRecordsSkipped: return DeletedRecordsSkipped(n.count);
        case NoticeId::BandOnlyFrequencies: return FreqBandOnlySummary(n.count);
        // at() checks the index, so a notice made without its mode fails with an exception instead
        // of reading past the end.
        case NoticeId::UnknownMode: return UnknownModeSummary(n.texts.at(0), n.count);
        case NoticeId::NoQsoFound: return L2hNoQso();
        case NoticeId::SeedLeagueMaster: return JarlSeedInUse();
        // The three texts "a", "b" and "c" give "a: b (c)".
        case NoticeId::LeagueListFailed: return n.texts.at(0) + ": " + n.texts.at(1) + " (" + n.texts.at(2) + ")";
        // The text is passed through unchanged, so it must already be a complete sentence.
        case NoticeId::LeagueListsRefused: return n.texts.at(0);
        case NoticeId::LeagueListsNotSaved: return JarlNothingSaved();
        case NoticeId::SettingsNotSaved: return SettingsNotWritable() + ": " + n.texts.at(0);
    }
    // Reached only for an id that no case handles, and gives an empty string. A new NoticeId
    // therefore needs a case above, or its notice has no words.
    return {};
}

}  // namespace tw::msg
