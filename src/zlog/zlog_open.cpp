/*
 * Checks a chosen zLog file and, when it fits, sets the workspace up for its conversion. Both open
 * functions read the file before they touch the state, so an exception leaves the workspace
 * unchanged. A refused file is still entered as the input, but with InCheck 2 and a message. An
 * accepted one first gets the common settings and then the zone the file itself names.
 */
#include "zlog/zlog_open.h"

#include "app/ansi.h"
#include "app/error.h"
#include "app/messages.h"
#include "app/platform.h"
#include "app/text_file.h"
#include "app/workspace.h"
#include "zlog/zlo_format.h"
#include "zlog/zlog_input.h"

namespace tw {

namespace {

std::string UpperExtension(const std::filesystem::path& file) {
    return UCase(PathToUtf8(file.extension()));
}

// The zone text and the option stay in step: "UTC" is Op_3 0, anything else 1.
void SetZone(Workspace& ws, const std::string& zone) {
    ws.state.ZlogZone = zone;
    ws.settings.Op_3 = zone == "UTC" ? 0 : 1;
}

// Call this before SetZone and before setting ZlogZoneFixed: it clears that flag, so an earlier
// zlo file's fixed zone does not linger. A ZlogZone already set is kept; an empty one is filled
// from Op_3.
void Accept(Workspace& ws, const std::filesystem::path& file, const char* type) {
    auto& st = ws.state;
    st.InPath = file;
    st.OutPath = DeriveOutputPath(file, "adi");
    st.InType = type;
    st.InCheck = 0;
    ws.settings.Op_1 = 2;
    st.TimeMode = "ALL_U";
    st.ZlogZoneFixed = false;
    if (st.ZlogZone.empty()) st.ZlogZone = ws.settings.Op_3 == 1 ? "JST" : "UTC";
}

}  // namespace

ZlogOpenResult OpenZLogAll(Workspace& ws, const std::filesystem::path& file) {
    EnsureRereadableInput(file);
    ZlogOpenResult r;
    const std::string ext = UpperExtension(file);
    // The size test keeps substr in range for a short or missing extension.
    if (ext.size() < 3 || ext.substr(ext.size() - 3) != "ALL") {
        r.message = msg::ZLogWrongExtension();
        r.inFileLabel = msg::ZLogAllWrongFormat();
        ws.state.InPath = file;
        ws.state.InType = "z_all";
        ws.state.InCheck = 2;
        return r;
    }
    const ZLogAllCheck c = CheckZLogAllFormat(file);
    if (!c.ok) {
        auto& st = ws.state;
        st.InPath = file;
        st.OutPath = DeriveOutputPath(file, "adi");
        st.InType = "z_all";
        st.InCheck = 2;
        r.inFileLabel = msg::ZLogAllWrongFormat();
        r.message = c.zlogTxt ? msg::ZLogAllWrongFormatTxt() : msg::ZLogAllWrongFormatHamlog();
        return r;
    }
    // This has to stay ahead of Accept, the first change to the state on this path.
    if (c.count == 0) throw Error(msg::ZLogAllNoQso(), file);
    Accept(ws, file, "z_all");
    ws.state.InCount = c.count;
    if (c.zone != ZLogAllHeaderZone::None) {
        SetZone(ws, c.zone == ZLogAllHeaderZone::Jst ? "JST" : "UTC");
        r.zoneChosen = true;
    }
    r.accepted = true;
    r.message = msg::ZLogConvText("all");
    return r;
}

std::string ZlogInputTypeOf(const std::filesystem::path& file) {
    const std::string ext = UpperExtension(file);
    if (ext == ".ALL") return "z_all";
    if (ext == ".ZLO" || ext == ".ZLOX") return "z_zlo";
    return {};
}

ZlogOpenResult OpenZLogZlo(Workspace& ws, const std::filesystem::path& file) {
    EnsureRereadableInput(file);
    ZlogOpenResult r;
    // The contents are read before the name is judged, because a ZLOX file is accepted under any
    // extension.
    const ZloZoneChoice z = SelectZoneFromContest(file);
    const std::string ext = UpperExtension(file);
    if (ext != ".ZLO" && ext != ".ZLOX" && !z.extended) {
        r.message = msg::ZLogWrongExtension();
        r.inFileLabel = msg::ZLogAllWrongFormat();
        ws.state.InPath = file;
        ws.state.InType = "z_zlo";
        ws.state.InCheck = 2;
        return r;
    }
    if (z.count == 0) throw Error(msg::ZLogAllNoQso(), file);
    Accept(ws, file, "z_zlo");
    ws.state.InCount = static_cast<std::int32_t>(z.count);
    SetZone(ws, z.zone);
    r.zoneChosen = true;
    // A zone taken from the contest name counts as chosen but not as fixed.
    r.zoneFixed = z.byZoneWord;
    ws.state.ZlogZoneFixed = z.byZoneWord;
    r.contestName = z.contestName;
    r.accepted = true;
    r.message = msg::ZLogConvText("zlo");
    return r;
}

}  // namespace tw
