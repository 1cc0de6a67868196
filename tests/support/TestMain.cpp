// The suites' main: the program ends as Dovrel's programs do, so that a suite under Wine
// never hangs unloading its libraries after its last case.
#include "platform/ProcessEnd.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    useTestEnvironment();
    testing::InitGoogleTest(&argc, argv);
    endProcess(RUN_ALL_TESTS());
}
