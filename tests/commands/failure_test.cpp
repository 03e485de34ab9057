// The text a front end shows for a command that ended with an exception.
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "app/codec.h"
#include "app/error.h"
#include "app/messages.h"
#include "commands/failure.h"

TEST(FailureText, EveryExceptionIsToldInTheCatalogueWords) {
    const tw::Error error(tw::msg::CannotOpenFile(), "log.csv");
    EXPECT_EQ(tw::FailureText(error), error.Describe());
    EXPECT_EQ(tw::FailureText(std::runtime_error("bad byte")), tw::msg::ConversionFailed() + "bad byte");
    EXPECT_EQ(tw::FailureText(std::bad_alloc(), "log.csv"), "log.csv: " + tw::msg::OutOfMemory());
    EXPECT_EQ(tw::FailureText(std::bad_alloc()), tw::msg::OutOfMemory());
}
