// The list download against a real HTTP server on 127.0.0.1 started by the test.
#include "refdata/jarl_download.h"

#include <gtest/gtest.h>

#include "app/conv_report.h"
#include "app/settings.h"
#include "commands/league.h"
#include "app/workspace.h"
#include "jarl/local_server.h"
#include "refdata/jarl_build.h"
#include "support/test_support.h"

using namespace tw;
namespace fs = std::filesystem;

namespace {

const fs::path kRoot = twtest::FixturePath("jarl/server");
const fs::path kLists = kRoot / "Japanese/A_Shiryo/A-2_jcc-jcg";

twtest::LocalListServer& Server() {
    static twtest::LocalListServer server(kRoot);
    return server;
}

JarlDownloadJob Job(const fs::path& folder, const std::string& mode = "") {
    JarlDownloadJob job;
    job.folder = folder;
    job.baseUrl = Server().url(mode);
    job.http.allowLoopbackHttp = true;
    job.http.connectTimeoutMs = 5000;
    job.http.totalTimeoutMs = 10000;
    return job;
}

// What the user had before: three older lists.
void WriteOldLists(const fs::path& folder) {
    for (const auto& l : LeagueLists()) twtest::WriteBytes(folder / l.downloadName, std::string("old ") + l.downloadName);
}

std::vector<std::string> Reasons(const JarlDownloadResult& r) {
    std::vector<std::string> out;
    for (const auto& f : r.files) out.push_back(f.ok ? "ok" : Cp932ToUtf8(f.reason));
    return out;
}

std::size_t FileCount(const fs::path& dir) {
    std::size_t n = 0;
    for ([[maybe_unused]] auto& e : fs::directory_iterator(dir)) ++n;
    return n;
}

}  // namespace

TEST(JarlDownload, FetchesTheThreeListsAndTheBuildGivesTheGoldenMaster) {
    twtest::TempDir dir;
    WriteOldLists(dir.path());
    const JarlDownloadResult r = DownloadLeagueLists(Job(dir.path()));
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(Cp932ToUtf8(r.Label()), "ダウンロード 完 了");
    EXPECT_EQ(r.LabelColor(), 9);
    ASSERT_EQ(r.files.size(), 3u);
    EXPECT_EQ(r.files[0].url, Server().url() + "/Japanese/A_Shiryo/A-2_jcc-jcg/jcc-list.txt");
    EXPECT_EQ(twtest::ReadBytes(dir / "JCC_DL.txt"), twtest::ReadBytes(kLists / "jcc-list.txt"));
    EXPECT_EQ(twtest::ReadBytes(dir / "JCG_DL.txt"), twtest::ReadBytes(kLists / "jcg-list.txt"));
    EXPECT_EQ(twtest::ReadBytes(dir / "KU_DL.txt"), twtest::ReadBytes(kLists / "ku-list.txt"));
    EXPECT_EQ(FileCount(dir.path()), 3u);

    struct FixedClock final : Clock {
        LocalDateTime Now() const override { return {2026, 12, 18, 0, 0, 0}; }
    } clock;
    Workspace ws(dir.path());
    ws.clock = &clock;
    fs::copy_file(twtest::FixturePath("jarl/SAITAMA.txt"), dir / "SAITAMA.txt");
    JarlBuildReport report;
    BuildLeagueMaster(ws, report);
    EXPECT_EQ(twtest::ReadBytes(dir / "JCC_JCG.mas"), twtest::ReadBytes(twtest::FixturePath("jarl/JCC_JCG.mas.golden")));
}

TEST(JarlDownload, RedirectsOnThisMachineAreFollowed) {
    twtest::TempDir dir;
    const JarlDownloadResult r = DownloadLeagueLists(Job(dir.path(), "redirect"));
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(twtest::ReadBytes(dir / "KU_DL.txt"), twtest::ReadBytes(kLists / "ku-list.txt"));
}

// Every failure keeps all three lists the user had, byte for byte, and
// leaves no work file: the lists are saved together or not at all.
TEST(JarlDownload, FailuresKeepThePreviousLists) {
    struct Case {
        std::string mode;
        std::uint64_t maxBytes;
        long totalMs;
        long stallMs;
        std::vector<std::string> reasons;
        std::string setReason;
    };
    const std::string tooLarge = "受信データが大きすぎます (上限 65536 バイト)";
    const std::string notList = "受信した内容はリストではありません (列見出し「";
    const std::string timedOut = "サーバーの応答が時間内に終わりませんでした";
    const std::string cut = "受信データが途中で切れました (";
    const Case cases[] = {
        {"nojcg", 16u << 20, 10000, 30000, {"ok", "サーバーの応答が HTTP 404 でした", "ok"}, ""},
        {"slow", 16u << 20, 500, 30000, std::vector<std::string>(3, timedOut), ""},
        // Stalled halfway for 20 s: the stall limit ends it long before the total limit.
        {"stall", 16u << 20, 120000, 1000, std::vector<std::string>(3, timedOut), ""},
        {"big", 65536, 10000, 30000, std::vector<std::string>(3, tooLarge), ""},
        {"bigstream", 65536, 10000, 30000, std::vector<std::string>(3, tooLarge), ""},
        {"short", 16u << 20, 10000, 30000,
         {cut + "1143 バイト中 571 バイト)", cut + "492 バイト中 246 バイト)", cut + "280 バイト中 140 バイト)"}, ""},
        {"chunkcut", 16u << 20, 10000, 30000, std::vector<std::string>(3, "受信データが途中で切れました"), ""},
        {"html", 16u << 20, 10000, 30000,
         {notList + "市名(ﾛｰﾏ字)」がありません)", notList + "郡名(ﾛｰﾏ字)」がありません)",
          notList + "区名(ﾛｰﾏ字)」がありません)"},
         ""},
        // Each list arrived, but the city list fails the build's check.
        {"fewpref", 16u << 20, 10000, 30000, {"ok", "ok", "ok"},
         "JCC_DL.txt の都道府県の行が 47 に足りません (17 行)。リストの形式が変わっています"},
    };
    for (const auto& c : cases) {
        twtest::TempDir dir;
        WriteOldLists(dir.path());
        JarlDownloadJob job = Job(dir.path(), c.mode);
        job.http.maxBytes = c.maxBytes;
        job.http.totalTimeoutMs = c.totalMs;
        job.http.stallTimeoutMs = c.stallMs;
        const JarlDownloadResult r = DownloadLeagueLists(job);
        EXPECT_FALSE(r.ok()) << c.mode;
        EXPECT_EQ(Cp932ToUtf8(r.Label()), "ダウンロード 失 敗");
        EXPECT_EQ(r.LabelColor(), 12);
#ifdef _WIN32
        // Wine's WinHTTP now and then takes a connection reset after a chunk for
        // the body's end, so lists of this case may read as received; the set
        // still fails as a whole (the list check refuses the half lists) and the
        // old lists stay.
        const bool exactReasons = c.mode != "chunkcut";
#else
        const bool exactReasons = true;
#endif
        if (exactReasons) {
            EXPECT_EQ(Reasons(r), c.reasons) << c.mode;
            EXPECT_EQ(Cp932ToUtf8(r.reason), c.setReason) << c.mode;
        }
        for (const auto& l : LeagueLists())
            EXPECT_EQ(twtest::ReadBytes(dir / l.downloadName), std::string("old ") + l.downloadName) << c.mode;
        EXPECT_EQ(FileCount(dir.path()), 3u) << c.mode;
    }
}

// What the window's report and the command line show of a failed download:
// the list that failed, why and from where, and that nothing was saved.
TEST(JarlDownload, TheCommandReportsWhyEachListFailed) {
    twtest::TempDir dir;
    WriteOldLists(dir.path());
    Workspace ws(dir.path());
    ConvReport report;
    const JarlDownloadResult r = RunLeagueDownload(ws, report, {Server().url("nojcg"), true});
    EXPECT_FALSE(r.ok());
    ASSERT_EQ(r.files.size(), 3u);
    std::vector<std::string> lines;
    for (const auto& l : report.Lines()) lines.push_back(Cp932ToUtf8(l));
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "JCG_DL.txt: サーバーの応答が HTTP 404 でした (" + r.files[1].url + ")",
                         "リストは 3 つとも正しく受信できたときだけ保存します。前のリストはそのままです"}));
    EXPECT_EQ(report.notices().front(),
              (Notice{NoticeId::LeagueListFailed, 0, {"JCG_DL.txt", r.files[1].reason, r.files[1].url}}));
    EXPECT_EQ(twtest::ReadBytes(dir / "JCG_DL.txt"), "old JCG_DL.txt");
}

TEST(JarlDownload, RedirectsOnlyToHttpsAndAtMostFive) {
    twtest::TempDir dir;
    WriteOldLists(dir.path());
    EXPECT_TRUE(DownloadLeagueLists(Job(dir.path(), "hops/5")).ok());
    EXPECT_EQ(twtest::ReadBytes(dir / "JCG_DL.txt"), twtest::ReadBytes(kLists / "jcg-list.txt"));

    twtest::TempDir dir2;
    WriteOldLists(dir2.path());
    EXPECT_EQ(Reasons(DownloadLeagueLists(Job(dir2.path(), "hops/6"))),
              std::vector<std::string>(3, "サーバーの転送が多すぎます (5 回まで)"));
    const JarlDownloadResult r = DownloadLeagueLists(Job(dir2.path(), "redirect-http"));
    ASSERT_EQ(r.files.size(), 3u);
    for (const auto& f : r.files)
        EXPECT_EQ(Cp932ToUtf8(f.reason), "サーバーが https ではないアドレスへ転送しようとしたため、受信を止めました (http://192.0.2.1" +
                                             std::string(f.list->serverPath) + ")");
    EXPECT_EQ(twtest::ReadBytes(dir2 / "KU_DL.txt"), "old KU_DL.txt");
}

// A list that cannot be replaced (here a folder in its place) stops the
// save before any list is replaced.
TEST(JarlDownload, AWriteFailureReplacesNoList) {
    twtest::TempDir dir;
    WriteOldLists(dir.path());
    fs::remove(dir / "KU_DL.txt");
    fs::create_directory(dir / "KU_DL.txt");
    const JarlDownloadResult r = DownloadLeagueLists(Job(dir.path()));
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.reason.find("KU_DL.txt"), std::string::npos) << Cp932ToUtf8(r.reason);
    EXPECT_EQ(twtest::ReadBytes(dir / "JCC_DL.txt"), "old JCC_DL.txt");
    EXPECT_EQ(twtest::ReadBytes(dir / "JCG_DL.txt"), "old JCG_DL.txt");
    EXPECT_EQ(FileCount(dir.path()), 3u);
}

TEST(JarlDownload, RefusedConnectionAndAddressesOtherThanHttps) {
    twtest::TempDir dir;
    WriteOldLists(dir.path());
    JarlDownloadJob job = Job(dir.path());
    job.baseUrl = "http://127.0.0.1:1";  // nothing listens there
    JarlDownloadResult r = DownloadLeagueLists(job);
    ASSERT_EQ(r.files.size(), 3u);
    EXPECT_EQ(Cp932ToUtf8(r.files[0].reason).rfind("サーバーに接続できません (", 0), 0u);
    EXPECT_EQ(twtest::ReadBytes(dir / "JCC_DL.txt"), "old JCC_DL.txt");

    // Plain http is refused without the test option, and with it for any
    // host but this machine; no request is made.
    const std::string bad = "サーバーのアドレスは https:// で始めて下さい";
    for (const auto& [url, loopback] : std::vector<std::pair<std::string, bool>>{
             {Server().url(), false}, {"http://192.0.2.1", true}, {"http://127.0.0.1@192.0.2.1", true},
             {"ftp://127.0.0.1", true}, {"", false}}) {
        job.baseUrl = url;
        job.http.allowLoopbackHttp = loopback;
        r = DownloadLeagueLists(job);
        EXPECT_EQ(Reasons(r), std::vector<std::string>(3, bad)) << url;
    }
    EXPECT_EQ(twtest::ReadBytes(dir / "KU_DL.txt"), "old KU_DL.txt");
}

TEST(JarlDownload, LoopbackAddresses) {
    struct Case {
        const char* url;
        bool loopback;
    } cases[] = {
        {"http://127.0.0.1:8080/x", true}, {"HTTP://LOCALHOST/x", true},  {"http://[::1]:80", true},
        {"http://127.0.0.1", true},        {"http://127.0.0.10/", false}, {"http://127.0.0.1.example/", false},
        {"http://user@127.0.0.1/", false}, {"https://127.0.0.1/", false}, {"http://[::1]x/", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsLoopbackHttpUrl(c.url), c.loopback) << c.url;
}

TEST(JarlDownload, JobComesFromTheSettings) {
    twtest::TempDir dir;
    Workspace ws(dir.path());
    ws.settings.jarl_url = "";
    ws.settings.jarl_proxy = " http://proxy.invalid:3128 ";
    JarlDownloadJob job = MakeJarlDownloadJob(ws);
    EXPECT_EQ(job.baseUrl, "https://www.jarl.org");
    EXPECT_EQ(job.http.proxy, "http://proxy.invalid:3128");
    EXPECT_FALSE(job.http.allowLoopbackHttp);
    EXPECT_EQ(job.folder, dir.path());
}

// The test option opens plain http to this machine only; https keeps its
// certificate check: a self-signed certificate on 127.0.0.1 is refused.
TEST(JarlDownload, HttpsCertificateCheckStaysOnForLoopback) {
    twtest::LocalListServer tls(kRoot, twtest::LocalListServer::Kind::Https);
    if (!tls.started()) GTEST_SKIP() << "openssl is not available";

    twtest::TempDir dir;
    WriteOldLists(dir.path());
    JarlDownloadJob job = Job(dir.path());
    job.baseUrl = "https://127.0.0.1:" + std::to_string(tls.port());
    const JarlDownloadResult r = DownloadLeagueLists(job);
    ASSERT_EQ(r.files.size(), 3u);
    for (const auto& f : r.files) {
        EXPECT_FALSE(f.ok);
        EXPECT_EQ(Cp932ToUtf8(f.reason).rfind("受信に失敗しました (", 0), 0u) << Cp932ToUtf8(f.reason);
#ifdef _WIN32
        // Wine's WinHTTP refuses the self-signed certificate as a failed secure channel.
        EXPECT_NE(f.reason.find("SSL"), std::string::npos) << Cp932ToUtf8(f.reason);
#else
        EXPECT_NE(f.reason.find("certificate"), std::string::npos) << Cp932ToUtf8(f.reason);
#endif
    }
    EXPECT_EQ(twtest::ReadBytes(dir / "JCC_DL.txt"), "old JCC_DL.txt");
}
