// Component tests measure and draw text, which needs a QGuiApplication.
#include "platform/ProcessEnd.h"
#include "tests/support/TestEnvironment.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

namespace {

int runTests(int argc, char** argv)
{
    useTestEnvironment();
    QGuiApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

} // namespace

int main(int argc, char** argv)
{
    endProcess(runTests(argc, argv));
}
