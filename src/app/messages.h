// Every text the user sees, in one place, so the desktop program and the
// command line say the same thing in the same words. Each function returns the
// text in CP932. Subsystems add their texts in their own section below.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/platform.h"

namespace tw {

// A notice in a command's result: which message of the catalogue, with its
// arguments. The front ends show msg::NoticeText of it, so the window and the
// command line say the same words, and tests can ask which notice came.
enum class NoticeId : std::uint8_t {
    Utf8InputConverted,     // a UTF-8 input was read as Shift-JIS
    DeletedRecordsSkipped,  // count: deleted database records left out
    BandOnlyFrequencies,    // count: records whose frequency names only a band
    UnknownMode,            // texts[0] the mode, count: how many records have it
    NoQsoFound,             // L->H found no QSO in its input
    SeedLeagueMaster,       // the shipped minimal league master is in use
    LeagueListFailed,       // texts: the list's file name, why, the address asked
    LeagueListsRefused,     // texts[0]: why the three received lists were not saved
    LeagueListsNotSaved,    // no list was replaced
    SettingsNotSaved,       // texts[0]: the settings file that could not be written
};

struct Notice {
    NoticeId id;
    long long count = 0;
    std::vector<std::string> texts{};  // CP932
    bool operator==(const Notice&) const = default;
};

}  // namespace tw

namespace tw::msg {

// The text of a notice (CP932).
std::string NoticeText(const Notice& notice);

// --- files -------------------------------------------------------------------
const std::string& CannotOpenFile();    // "ファイルを開けません"
const std::string& CannotReadFile();    // "ファイルを読めません"
const std::string& CannotWriteFile();   // "ファイルを書き込めません"
const std::string& OutputIsInput();     // output path equals the input path
const std::string& FileMissing();       // "ﾌｧｲﾙがありません"
const std::string& FileEmpty();         // "ファイルが空です"
// "ファイルを書き込めません" with the reason in brackets when one is known.
std::string CannotWriteFileBecause(FileFault why);
const std::string& OutputNotRegularFile();  // an output that is a folder, FIFO, device or socket
const std::string& InputNotRereadable();    // a pipe or device as the input
std::string LineTooLong(long long capMiB);  // a line or record over the cap, skipped
std::string EndlessLine(long long capMiB);  // a file that is one line over the cap
const std::string& OutOfMemory();           // the memory ran out while working on the file
const std::string& DerivedFilesNotWritten();  // the DXCC reference files could not be written
const std::string& SettingsNotWritable();   // check: Tarnwick.ini cannot be created or written
const std::string& AdifLengthInCharacters();  // values whose length counts characters, not bytes

// --- start-up ----------------------------------------------------------------
const std::string& MissingFilesSentence();  // "一旦、終了しますので、…"
const std::string& MissingFilesTitle();     // "　　必要なファイルがありません！　 Tarnwick.exe　5.29"

// --- conversions (shared) ------------------------------------------------------
const std::string& Finished();          // "処理終了"
const std::string& InputCountPrefix();  // "入力数: "
const std::string& ConvCountPrefix();   // "変換数: "
const std::string& CountSuffix();       // " 件"

// --- HAMLOG inputs, H->L and eQSL (hamlog/, adif_out/) -----------------------
const std::string& NotHamlogDatabase();   // the file is not a Hamlog.hdb database
const std::string& HamlogDbTruncated();   // the database ends before its last record
const std::string& CsvOldFormat();        // "ﾌｧｲﾙ形式が [ 旧 ] なので不適切です。"
const std::string& CsvNoRows();           // the CSV file holds no row
const std::string& HdbDescription();      // what the database open shows
const std::string& CsvDescription();      // what the CSV open shows
std::string RowTooFewValues(long long count);  // a row with fewer than 14 values
const std::string& RowEmpty();            // an empty line
std::string RowTooManyValues(long long count);  // a row with more than 15 values
std::string InvalidDateTime(const std::string& date, const std::string& time);  // not a valid moment
std::string DeletedRecordsSkipped(long long count);  // deleted database records
const std::string& Utf8InputConverted();  // a UTF-8 input was read as Shift-JIS
std::string UnmappableChars(long long count);  // characters without a Shift-JIS form
const std::string& CsvQuoteReplaced();    // a double quote written as ' in a HAMLOG CSV value
const std::string& SkippedCountPrefix();  // "読み飛ばし: "
const std::string& WarningCountPrefix();  // "警告: "
const std::string& NotAHamlogInput();     // H->L / eQSL asked for an input of another kind

// --- ADIF reader and L->H (adif_in/) -------------------------------------------
const std::string& AdifNoCall();          // "CALL がありません"
const std::string& AdifNoDate();          // "QSO_DATE がありません"
const std::string& AdifNoTime();          // "TIME_ON がありません"
std::string AdifBadDate(const std::string& value);  // "QSO_DATE が日付ではありません: …"
std::string AdifBadTime(const std::string& value);  // "TIME_ON が時刻ではありません: …"
std::string AdifUnmappable(long long count);        // characters without a CP932 form
const std::string& AdifOpenDescription();  // "Logger32の ADIF形式のファイルから" CR LF "Hamlog にて…"
const std::string& L2hNoQso();             // no QSO found in the input
std::string L2hCodeNotListed(const std::string& code);   // JA code not in the league list, kept
std::string L2hCodeNotACode(const std::string& value);   // JCC/JCG/exchange that is no code
std::string L2hFieldCut(const char* column, int width);  // value cut to the column's byte width
const std::string& L2hQuoteReplaced();     // '"' inside a value written as "'"
const std::string& L2hRowWithoutDate();    // row without a date left out of the output

// --- zLog (zlog/) ----------------------------------------------------------------
const std::string& ZLogAllWrongFormat();      // "入力ファイル形式が違います"
const std::string& ZLogAllWrongFormatTxt();   // "指定したファイル形式と…" + "ｚＬｏｇのＴＸＴ形式"
const std::string& ZLogAllWrongFormatHamlog();  // "指定したファイル形式と…" + "ＨａｍｌｏｇのＴＸＴ形式"
const std::string& ZLogAllNoQso();            // ALL file with the header line only
const std::string& ZLogWrongExtension();      // file chosen for the ALL / zlo open without that extension
std::string ZLogConvText(const std::string& kind);  // "zLog の " + kind + " 形式ファイルから…"
const std::string& ZLogLineTooShort();        // ALL line shorter than 16 bytes
const std::string& ZloBadDateTime();          // date-time bytes that are no date
const std::string& ZloNoBand();               // no zlo band code: no zlo record
const std::string& ZloPointsStoredZero();     // points with no byte value
const std::string& ZloTxStoredZero();         // radio number with no byte value
const std::string& ZloPartialRecord();        // bytes after the last whole record
std::string ZloxCountMismatch(long long declared, long long present);  // ZLOX count word vs file size
const std::string& N1mmChooseTimeOption();    // utc_jst_str empty

// --- reference data: DXCC, cty.dat (refdata/) -----------------------------------
const std::string& CtyHeaderTooFewFields();  // header line with fewer than 8 fields
const std::string& CtyPrefixBeforeHeader();  // prefix line before any entity header
const std::string& CtyTooFewEntities();      // fewer than 100 entities
const std::string& DxccEndLineMissing();     // dxcc_hl.dat without "end of file dxcc_hl.dat"
const std::string& DxccEntityNotEnded();     // an entity's prefix list without ";"

// --- league lists: download, build, check (refdata/jarl_*) ---------------------
const std::string& JarlDownloadDone();    // "ダウンロード 完 了"
const std::string& JarlDownloadFailed();  // "ダウンロード 失 敗"
const std::string& JarlBuildDone();       // "作 成 完 了"
std::string JarlMasterBuilt(long long entries);  // "JCC_JCG.mas を作成しました。" CR LF "件数: N"
std::string CtyImported(long long entities);     // "dxcc_hl.dat を作成しました。" CR LF "エンティティ数: N"
const std::string& JarlNoHistory();       // "受信履歴無し"
const std::string& JarlCheckTitle();      // "　　ＪＣＣ　、ＪＣＧ　リストが更新されています"
const std::string& JarlCheckJccPrefix();  // "ＪＣＣリスト更新　新：　"
const std::string& JarlCheckJcgPrefix();  // "ＪＣＧリスト更新　新：　"
const std::string& JarlCheckOld();        // "　　旧：　"
const std::string& JarlCheckUpdated();    // "更新されています！"
const std::string& JarlCheckMenuHint();   // "メニューの [ JCC と JCG リスト ]　より…取得、"
const std::string& JarlCheckBuildHint();  // "ＪＣＣ_ＪＣＧ．ｍａｓ　の作成が出来ます。"
const std::string& JarlCheckNoChange();   // no list changed (command line)
const std::string& JarlSeedInUse();       // the shipped minimal master is in use
// Why one list download failed.
std::string JarlHttpStatus(long code);
std::string JarlConnectFailed(const std::string& detail);
const std::string& JarlTimedOut();
std::string JarlTooLarge(long long maxBytes);
std::string JarlNotTheList(const std::string& header);
const std::string& JarlBadAddress();
std::string JarlTransferFailed(const std::string& detail);
std::string JarlRedirectNotHttps(const std::string& address);  // a redirect to an address that is not https
const std::string& JarlTooManyRedirects();
// The body ended early: `expected` is its Content-Length, -1 when it had none.
std::string JarlIncomplete(unsigned long long received, long long expected);
const std::string& JarlNothingSaved();  // no list was replaced
// The build of JCC_JCG.mas.
std::string JarlListMissing(const std::string& fileName);
std::string JarlNoColumnHeader(const std::string& fileName, const std::string& header);
std::string JarlTooFewPrefectures(int count);
std::string JarlManyPrefectures(int count);
std::string JarlNoEntries(const std::string& fileName);
const std::string& JarlFewWords();
const std::string& JarlHeadingWithoutNumber();
const std::string& JarlTooManyHeadings();
const std::string& JarlTooManyPrefectures();
std::string JarlUnknownKey(const std::string& key);
const std::string& JarlSaitamaMissing();
const std::string& JarlFewFields();
const std::string& JarlDatesNotSaved();

// --- desktop program texts shared with the core ------------------------------------
const std::string& NoInputPrompt();      // "ﾒﾆｭｰより入力ﾌｧｲﾙを指定して下さい。"
const std::string& SavedOverwrite();     // "上書き保存完了！"
const std::string& EditHelpTitle();      // "　　編集方法の説明"
const std::string& EditHelpText();       // the grid editing help, lines ended by CR LF
const std::string& ConversionFailed();   // prefix of a failed conversion in the status label
const std::string& N1mmChooseTimeOptionWindow();  // the window's prompt, naming its three captions
const std::string& Check7Label();        // the short caption of the "/" call option
// The report window: what a run skipped or changed, entry by entry.
std::string ReportDetails(long long entries);  // "詳細 (N 件)"
const std::string& ReportTitle();        // window caption
const std::string& ReportCopy();         // "コピー"
const std::string& ReportSaveText();     // "テキストで保存…"
const std::string& ReportSaveFilter();   // file-dialog filter of the saved text
const std::string& ReportColumnFile();   // "ファイル"
const std::string& ReportColumnRecord(); // "レコード番号"
const std::string& ReportColumnKind();   // "種類"
const std::string& ReportColumnReason(); // "理由"
const std::string& ReportKindSkipped();  // "読み飛ばし"
const std::string& ReportKindWarning();  // "警告"
const std::string& ReportKindNote();     // "お知らせ"
const std::string& ReportWholeFile();    // record column of an entry about the whole file

// --- values other programs refuse, cuts, outputs that exist, command line ----------
std::string FreqBandOnlySummary(long long count);  // "周波数がバンドのみの記録: N 件"
std::string UnknownModeSummary(const std::string& mode, long long count);  // a MODE ADIF does not know
// A value cut to a fixed field of the zLog outputs ("zlo" or "ALL").
std::string ZlogFieldCut(const char* file, const std::string& field, int width, const std::string& from,
                         const std::string& to);
const std::string& ZlogFieldCallsign();      // "コールサイン"
const std::string& ZlogFieldNrSent();        // "送信ナンバー"
const std::string& ZlogFieldNrRcvd();        // "受信ナンバー"
const std::string& ZlogFieldMulti();         // "マルチ"
const std::string& ZlogFieldOperator();      // "オペレータ"
const std::string& ZlogFieldMemo();          // "メモ"
const std::string& ZlogFieldRst();           // "レポート"
const std::string& ZlogFieldMode();          // "モード"
const std::string& ZlogFieldPoints();        // "得点"
const std::string& ZlogFieldStation();       // "局のコールサイン" (zlo header)
const std::string& ZlogFieldContest();       // "コンテスト名" (zlo header)
std::string OutputExistsRefused(const std::string& path);   // command line: derived output exists
std::string OutputExistsQuestion(const std::string& path);  // window: replace the existing output?
const std::string& OutputExistsKept();                       // window: the answer was no
const std::string& Yes();                                    // "はい"
const std::string& No();                                     // "いいえ"
// Command-line usage errors (the command syntax in them stays English).
const std::string& UsageOneInput();                       // one INPUT file is needed
std::string UsageNeedsValue(const std::string& option);   // an option without its value
std::string UsageUnknownOption(const std::string& option);
std::string UsageUnknownCommand(const std::string& name);
std::string UsageUnknownSettingsKey(const std::string& key);
std::string UsageSetNeedsKeyValue(const std::string& text);
std::string UsageValueHasLineEnd(const std::string& key);  // a settings value with CR, LF or NUL
std::string UsageMustBeOneOf(const std::string& option, const std::string& choices);
const std::string& UsageInputTypeUnknown();               // h2l/eqsl: give --type
const std::string& UsageRcvdNeeded();                     // n1mm without --rcvd
const std::string& UsageCtyAtMostOne();
const std::string& UsageCallNeedsCallsign();
const std::string& UsageSeeHelp();                        // "(tarnwick-cli --help を参照)"

}  // namespace tw::msg
