/*
 * Opens the chosen file with the function for its kind and brings the HAMLOG and zLog results into
 * one InputOpened. A caller can go from a file name to InputTypeOf, InputKindOfType and then
 * OpenInput.
 */
#include "commands/open.h"

#include "hamlog/input_open.h"
#include "zlog/zlog_open.h"

namespace tw {

std::optional<InputKind> InputKindOfType(std::string_view inType) {
    if (inType == "hdb") return InputKind::HamlogDb;
    if (inType == "csv") return InputKind::HamlogCsv;
    if (inType == "z_all") return InputKind::ZlogAll;
    if (inType == "z_zlo") return InputKind::ZlogZlo;
    return std::nullopt;
}

std::string InputTypeOf(const std::filesystem::path& file) {
    const std::string hamlog = HamlogInputTypeOf(file);
    // The zLog test is made only for a name the HAMLOG test does not claim.
    return hamlog.empty() ? ZlogInputTypeOf(file) : hamlog;
}

bool IsZlogKind(InputKind kind) { return kind == InputKind::ZlogAll || kind == InputKind::ZlogZlo; }

InputOpened OpenInput(Workspace& ws, InputKind kind, const std::filesystem::path& file) {
    InputOpened r;
    if (!IsZlogKind(kind)) {
        // Whatever is neither zLog nor HamlogDb is opened as CSV, so a new InputKind needs its own
        // case here. The label, contest name and zoneChosen keep their defaults.
        const InputOpenResult h = kind == InputKind::HamlogDb ? OpenHamlogDb(ws, file) : OpenHamlogCsv(ws, file);
        r.accepted = h.accepted;
        r.message = h.message;
        return r;
    }
    const ZlogOpenResult z = kind == InputKind::ZlogAll ? OpenZLogAll(ws, file) : OpenZLogZlo(ws, file);
    r.accepted = z.accepted;
    r.message = z.message;
    r.inFileLabel = z.inFileLabel;
    r.contestName = z.contestName;
    r.zoneChosen = z.zoneChosen;
    return r;
}

AdifOpenResult OpenL2hInput(Workspace& ws, const std::filesystem::path& file) { return OpenAdif(ws, file); }

}  // namespace tw
