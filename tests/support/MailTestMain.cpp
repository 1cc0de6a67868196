// Mail tests run inside a QApplication, with the user's data folder (where the
// password key lives) moved into a temporary folder.
#include "platform/ProcessEnd.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

int runTests(int argc, char** argv)
{
    useTestEnvironment();
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

} // namespace

int main(int argc, char** argv)
{
    endProcess(runTests(argc, argv));
}
