// EXPECT_THROW_MSG: the statement throws a tw::Error whose message is the
// expected CP932 text (compared, and shown on failure, as UTF-8).
#pragma once

#include <gtest/gtest.h>

#include "app/codec.h"
#include "app/error.h"

#define EXPECT_THROW_MSG(statement, expected)                                                    \
    do {                                                                                         \
        try {                                                                                    \
            statement;                                                                           \
            ADD_FAILURE() << "no tw::Error from " #statement;                                    \
        } catch (const tw::Error& twtestError) {                                                 \
            EXPECT_EQ(tw::Cp932ToUtf8(twtestError.message()), tw::Cp932ToUtf8(expected)) << #statement; \
        }                                                                                        \
    } while (0)
