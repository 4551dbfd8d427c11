/*
 * Runs every Google Test case of this suite under the test locale.
 */
#include "tests/support/TestLocale.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    useTestLocale();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
