// eqsl: a HAMLOG log (Hamlog.hdb or HAMLOG CSV) to an ADIF file for the eQSL.cc upload.
#include "adif_out/field_mapping.h"
#include "cli.h"

namespace cli {

int RunHamlogToAdifCommand(Context& ctx, tw::AdifLayout layout);  // cmd_h2l.cpp

namespace {
int RunEqsl(Context& ctx) { return RunHamlogToAdifCommand(ctx, tw::AdifLayout::Eqsl); }
}  // namespace

}  // namespace cli

TW_CLI_COMMAND("eqsl", "[--type csv|hdb|z_all|z_zlo] [-o OUT] [--overwrite] [--set KEY=VALUE ...] INPUT",
               "HAMLOG log (Hamlog.hdb or HAMLOG CSV) or zLog log (.all, .zlo, .zlox) to ADIF for the eQSL.cc upload", cli::RunEqsl);
