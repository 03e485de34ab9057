// The option rules the window and the CLI share: the zone option of a zLog
// input and the choice of the N1MM received number.
#include <gtest/gtest.h>

#include "app/workspace.h"
#include "commands/conversion.h"
#include "commands/n1mm.h"

TEST(OptionRules, ZoneOptionUnlessAZoneWordFixedIt) {
    tw::Workspace ws(".");
    ws.settings.Op_3 = 1;
    tw::ApplyZoneOption(ws);  // no input yet
    EXPECT_EQ(ws.state.ZlogZone, "JST");

    ws.state.InType = "z_zlo";
    ws.state.ZlogZone = "UTC";
    ws.state.ZlogZoneFixed = true;
    tw::ApplyZoneOption(ws);
    EXPECT_EQ(ws.state.ZlogZone, "UTC");
    EXPECT_EQ(ws.settings.Op_3, 0);  // the option follows the file

    ws.state.ZlogZoneFixed = false;  // a contest name or our ALL header chose it
    ws.settings.Op_3 = 1;
    tw::ApplyZoneOption(ws);
    EXPECT_EQ(ws.state.ZlogZone, "JST");

    ws.state.InType = "csv";  // a stale flag of an earlier zlo does not count
    ws.state.ZlogZoneFixed = true;
    ws.settings.Op_3 = 0;
    tw::ApplyZoneOption(ws);
    EXPECT_EQ(ws.state.ZlogZone, "UTC");
}

TEST(OptionRules, Exchange1AsReceivedNumberIsTheCodeWithoutPowerLetters) {
    tw::Settings s;
    s.del_power_flag = "not_delete";
    tw::N1mmChoices c;
    EXPECT_FALSE(tw::SelectRcvdSource(s, c, tw::RcvdSource::SRX));
    EXPECT_EQ(c.rcvd, tw::RcvdSource::SRX);
    EXPECT_FALSE(c.exchangeToCode);
    EXPECT_EQ(s.del_power_flag, "not_delete");

    EXPECT_TRUE(tw::SelectRcvdSource(s, c, tw::RcvdSource::APP_N1MM_EXCHANGE1));
    const tw::N1mmJob job = tw::N1mmJobFor(s, "log.adi", c);
    EXPECT_EQ(job.rcvd, tw::RcvdSource::APP_N1MM_EXCHANGE1);
    EXPECT_TRUE(job.parse.exchangeToCode);
    EXPECT_TRUE(job.parse.deletePowerLetters);
}
